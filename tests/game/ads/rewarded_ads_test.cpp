// Rewarded videos end to end inside the engine: the facade and its development service, the SDK
// service over the Java bridge answered by the engine's desktop stand-in, the pending slot with its
// time-out, scene reports, and the menu's video request with its notices.
#include "AppProbe.h"
#include "GameTestSupport.h"
#include "MainSceneSupport.h"
#include "ads/TrelixQvAds.h"
#include "ads/TrelixRewardedAds.h"
#include "app/TrelixApp.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/SceneManager.h"
#include "engine/standin/AdSdkStandIn.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/TrelixUI.h"

#include <optional>

using TrelixPort::AdOutcome;
using TrelixPort::QvAdsStageReceiver;
using TrelixPort::TrelixApp;
using TrelixPort::TrelixQvAds;
using TrelixPort::TrelixRewardedAds;
namespace Paths = TrelixPort::ScenePaths::Start;

namespace {

// The game started as the executable starts it, on the real start scene, with the platform's
// subsystem: the Java bridge's backend is the stand-in, answering as `--ads` says.
class RewardedAds : public ::testing::Test {
protected:
    void Start(const char* ads = "complete") {
        _root.Write("Trelix/Data/levels.json", TrelixTest::OneLevel);
        // Added before the harness is made, the order StartGameOn keeps too.
        engine::Application::AddSubsystem(
            std::make_unique<engine::PlatformServices>(engine::AdSdkStandIn::Make));
        _h = TrelixTest::StartGame(
            {.resourceRoot = _root.Root(), .args = {"--ads", ads}, .firstScene = "start"});
        // The first frame brings up the start scene; the tests begin from there.
        _h->Frames(1);
    }

    // Asks for a video through the facade; the answer lands in `answer`.
    void Ask(std::optional<AdOutcome>& answer, const char* placement = "tool_feidie") {
        // The callback keeps a reference, so the caller's optional must outlive the request. An
        // empty optional means no answer yet, which the tests tell apart from NotWatched, the
        // answer to a refusal or a failure.
        TrelixRewardedAds::Show(placement, [&answer](AdOutcome outcome) { answer = outcome; });
    }
    // The answer message the SDK sends, delivered at the start of the next frame.
    void Answer(const std::string& result) {
        engine::JavaBridge::SendMessage(TrelixQvAds::BridgeObjectName, TrelixQvAds::ResultMethod, result);
        // Without this frame the message would still be waiting and the test would look at the
        // state before it.
        _h->Frames(1);
    }
    // Presses the start screen's video button of the placement as a click would: the limited
    // offer's inside its popup (opened by its own button), the daily reward's inside the popup that
    // nothing on the start screen opens (shown here as authored).
    void PressVideo(std::string_view placement) {
        engine::Node* screen = TrelixTest::AppScreenRoot();
        ASSERT_TRUE(screen);
        // Calls the button directly instead of going through the pointer path. The assertion
        // inside leaves only this lambda, so after a missing button PressVideo goes on, with the
        // failure recorded.
        auto press = [screen](std::string_view path) {
            engine::Node* node = screen->FindPath(path);
            ASSERT_TRUE(node && node->GetComponent<engine::Button>()) << path;
            node->GetComponent<engine::Button>()->Press();
        };
        if (placement == "start_reward") {
            // The popup may still be open from an earlier press; its opening button is pressed
            // only while it is closed.
            if (!screen->FindPath(Paths::LimitPopup)->ActiveSelf()) press(Paths::LimitButton);
            press(Paths::LimitReward);
        } else {
            ASSERT_EQ(placement, "daily_reward");
            screen->FindPath(Paths::LoginRewardPopup)->SetActive(true);
            press(Paths::LoginRewardVideo);
        }
    }
    // Gives a marker text when no notice is shown, so that a missing notice differs from one with
    // an empty message.
    std::string NoticeText() {
        auto* notice = TrelixPort::TrelixAppProbe::Notice(*TrelixPort::TrelixAppProbe::Instance());
        auto* text = notice ? notice->Find("Message")->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<no notice>";
    }

    // Declared before the harness, so it is destroyed after it: the resource folder outlives the
    // game that reads from it.
    TrelixTest::ResourceCopy _root;
    std::unique_ptr<engine::testing::Harness> _h;
};

// Uses a bare harness without the platform services, so the facade answers from its development
// service: the callback runs inside Show, with no frame in between.
TEST(RewardedAdsFacade, TheDevelopmentServiceGrantsAtOnceAndIsPutBackForNone) {
    engine::testing::Harness h;
    std::optional<AdOutcome> answer;
    TrelixRewardedAds::Show("prop_ufo", [&](AdOutcome outcome) { answer = outcome; });
    EXPECT_EQ(answer, AdOutcome::Watched) << "answered before Show returned";
    TrelixRewardedAds::Show("prop_ufo", nullptr); // nothing asked, nothing happens

    // Puts another service in first, so that the null on the next line has something to replace.
    // The cast then tells by type which service is in place.
    TrelixRewardedAds::SetService(std::make_shared<TrelixPort::QvAdsRewardedAdService>());
    TrelixRewardedAds::SetService(nullptr);
    EXPECT_TRUE(
        dynamic_cast<TrelixRewardedAds::DevelopmentRewardedAdService*>(&TrelixRewardedAds::Service()));
}

TEST_F(RewardedAds, TheBridgeIsInstalledOnceBeforeTheFirstSceneAndSurvivesSceneLoads) {
    Start();
    EXPECT_EQ(_h->Log().Count("QV Ads Stage bridge installed"), 1);
    const auto& lines = _h->Log().Lines();
    // Both searches match whole lines. Were the bridge's line missing, the search would give the
    // end of the log and the comparison below would fail as well.
    auto installed = std::find(lines.begin(), lines.end(), "QV Ads Stage bridge installed");
    auto entered = std::find(lines.begin(), lines.end(), "TRELIX_SCENE_FLOW start");
    EXPECT_LT(installed, entered);
    EXPECT_TRUE(dynamic_cast<TrelixPort::QvAdsRewardedAdService*>(&TrelixRewardedAds::Service()));

    // Both calls repeat what the start has already done and must change nothing: the checks after
    // the scene load still find one receiver and one line in the log.
    TrelixQvAds::Install();
    TrelixQvAds::EnsureReceiver();
    engine::SceneManager::LoadScene("main");
    _h->Frames(2);
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<QvAdsStageReceiver>().size(), 1u);
    EXPECT_EQ(_h->Log().Count("QV Ads Stage bridge installed"), 1);
    std::optional<AdOutcome> answer;
    Ask(answer);
    _h->Seconds(engine::AdSdkStandIn::VideoSeconds + 0.1);
    EXPECT_EQ(answer, AdOutcome::Watched) << "the receiver still answers after the scene load";
}

// Sends the results by hand. Each request is settled within its own turn of the loop; one left
// pending would make the next Ask refused, and refusals also read as NotWatched.
TEST_F(RewardedAds, OnlyOneAndTrueInAnyCaseGrantTheReward) {
    Start("silent");
    constexpr AdOutcome Watched = AdOutcome::Watched, NotWatched = AdOutcome::NotWatched;
    // The mixed-case "tRuE" rules out a comparison with a few fixed spellings, and "11" rules out
    // a look at the first character alone.
    const std::pair<const char*, AdOutcome> cases[] = {
        {"1", Watched},        {"true", Watched}, {"TRUE", Watched},   {"tRuE", Watched}, {"0", NotWatched},
        {"false", NotWatched}, {"", NotWatched},  {"yes", NotWatched}, {"11", NotWatched}};
    for (auto [result, granted] : cases) {
        std::optional<AdOutcome> answer;
        Ask(answer);
        Answer(result);
        EXPECT_EQ(answer, granted) << '"' << result << '"';
    }
}

// There is one slot for a pending request. The refusal has to reach the second caller at once and
// leave the first caller's request waiting, which the empty `first` shows.
TEST_F(RewardedAds, ASecondRequestIsRefusedAtOnceWhileTheFirstWaitsForItsResult) {
    Start("silent");
    std::optional<AdOutcome> first, second;
    Ask(first, "tool_xipai");
    EXPECT_TRUE(
        _h->Log().Contains("QV Ads invoking trelix.qvads.QvAdsSdk.showRewardVideo placement=tool_xipai"));
    EXPECT_TRUE(_h->Log().Contains("QV Ads rewarded video requested: tool_xipai"));
    Ask(second, "skip_level");
    EXPECT_EQ(second, AdOutcome::NotWatched);
    EXPECT_FALSE(first);
    EXPECT_FALSE(_h->Log().Contains("placement=skip_level")) << "a refused request never reaches the SDK";

    Answer("1");
    EXPECT_EQ(first, AdOutcome::Watched);
    // A result with nothing pending changes nothing.
    Answer("1");
    EXPECT_EQ(first, AdOutcome::Watched);
    EXPECT_FALSE(TrelixQvAds::HasPendingReward());
}

// Follows one request through its stages: pending, timed out with its result still owed, then
// settled by the late result. New requests are refused in the first two stages and accepted after
// the third.
TEST_F(RewardedAds, ASilentSdkIsTimedOutOnceAndItsLateResultIsIgnored) {
    Start("silent");
    int calls = 0;
    // Starts as the opposite of what is expected, so NotWatched further down can only have come
    // from the callback.
    AdOutcome last = AdOutcome::Watched;
    TrelixRewardedAds::Show("prop_rotate", [&](AdOutcome outcome) { ++calls, last = outcome; });
    // With the 60 s the log line names, 59.5 s have passed here and 60.5 s after the next wait, so
    // the time-out falls between the two checks.
    _h->Seconds(TrelixQvAds::RewardTimeoutSeconds - 0.5);
    EXPECT_EQ(calls, 0);
    std::optional<AdOutcome> refused;
    Ask(refused);
    EXPECT_EQ(refused, AdOutcome::NotWatched) << "still pending until the time-out";

    _h->Seconds(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last, AdOutcome::NotWatched);
    EXPECT_EQ(_h->Log().Count("QV Ads rewarded video: no result within 60 s; reported as not completed"), 1);

    // Its result is still owed: a request now could be answered by it, so none is made.
    std::optional<AdOutcome> waiting;
    Ask(waiting, "prop_ufo");
    EXPECT_EQ(waiting, AdOutcome::NotWatched);
    EXPECT_FALSE(_h->Log().Contains("placement=prop_ufo"));

    Answer("1"); // the SDK's answer to the timed-out request, late
    // The late "1" would have meant a reward; the count staying at one shows that the caller is
    // not called a second time.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(_h->Log().Contains(
        "QV Ads rewarded video result \"1\" came after its request had timed out; ignored"));

    // The next request is accepted and answered normally; its own time-out never fires.
    std::optional<AdOutcome> next;
    Ask(next);
    Answer("true");
    EXPECT_EQ(next, AdOutcome::Watched);
    // Runs past the time at which the answered request would have expired. The one "no result
    // within" line is still that of the first request.
    _h->Seconds(TrelixQvAds::RewardTimeoutSeconds + 1);
    EXPECT_EQ(_h->Log().Count("no result within"), 1);
    EXPECT_EQ(calls, 1);
}

// With 60 s for each wait, as the log lines say, the time-out falls at 60 s and the giving up at
// 120 s. The test looks at 60.1 s, at 119.6 s, when the result is still owed, and at 120.2 s, when
// a new request is accepted.
TEST_F(RewardedAds, AnOwedResultThatNeverComesIsGivenUpAndVideosAreAskedForAgain) {
    Start("silent");
    std::optional<AdOutcome> first, refused, next;
    Ask(first);
    _h->Seconds(TrelixQvAds::RewardTimeoutSeconds + 0.1);
    EXPECT_EQ(first, AdOutcome::NotWatched);
    _h->Seconds(TrelixQvAds::LateResultSeconds - 0.5);
    Ask(refused);
    EXPECT_EQ(refused, AdOutcome::NotWatched) << "still owed";
    _h->Seconds(0.6);
    EXPECT_EQ(_h->Log().Count("result did not come within 60 s more; given up"), 1);
    Ask(next);
    // A refusal would have filled the optional with NotWatched before Ask returned, so an empty
    // one proves that the request was taken.
    EXPECT_FALSE(next) << "accepted: it waits for its own result";
    Answer("1");
    EXPECT_EQ(next, AdOutcome::Watched);
}

TEST_F(RewardedAds, EachStandInAnswerReachesTheCallerAfterTheVideo) {
    for (auto [mode, granted] :
         {std::pair{"complete", AdOutcome::Watched}, std::pair{"fail", AdOutcome::NotWatched}}) {
        Start(mode);
        std::optional<AdOutcome> answer;
        Ask(answer);
        // Looks 0.2 s before the end of the video and 0.2 s after it: the answer must come with
        // the end, not with the request.
        _h->Seconds(engine::AdSdkStandIn::VideoSeconds - 0.2);
        EXPECT_FALSE(answer) << mode;
        _h->Seconds(0.4);
        EXPECT_EQ(answer, granted) << mode;
        // The old game has to be gone before Start sets up the next one.
        _h.reset();
    }
}

TEST_F(RewardedAds, AFailingJavaCallIsLoggedAndAnsweredNotCompleted) {
    Start();
    engine::JavaBridge::SetBackend(nullptr);
    std::optional<AdOutcome> answer;
    Ask(answer, "prop_remove");
    EXPECT_EQ(answer, AdOutcome::NotWatched);
    EXPECT_TRUE(
        _h->Log().Contains("QV Ads invoking trelix.qvads.QvAdsSdk.showRewardVideo placement=prop_remove"));
    EXPECT_FALSE(_h->Log().Contains("QV Ads rewarded video requested: prop_remove"));
    // The failed request must not keep the slot, or the next ones would be refused until a
    // time-out.
    EXPECT_FALSE(TrelixQvAds::HasPendingReward());
    const auto& lines = _h->Log().Lines();
    auto invoking = std::find_if(lines.begin(), lines.end(),
                                 [](auto& l) { return l.find("placement=prop_remove") != l.npos; });
    ASSERT_NE(invoking, lines.end());
    // The line after the invoking one is read below, so it has to exist first.
    ASSERT_NE(invoking + 1, lines.end());
    // The error must follow its call directly, and it names the listener class handed to Java.
    EXPECT_NE((invoking + 1)->find("trelix.qvads.QvAdsStageListener"), std::string::npos) << *(invoking + 1);

    // A scene report that fails is only logged.
    _h->Log().Clear();
    TrelixQvAds::TriggerScene("4");
    // Exactly one line: the failure is reported once and nothing else follows from it.
    EXPECT_EQ(_h->Log().Lines().size(), 1u);
}

TEST_F(RewardedAds, SceneReportsReachTheSdkAndAnEmptyCodeReportsNothing) {
    Start();
    // Drops the lines of the start-up, so an empty log below means that the empty code caused
    // nothing.
    _h->Log().Clear();
    TrelixQvAds::TriggerScene("");
    EXPECT_TRUE(_h->Log().Lines().empty());
    TrelixQvAds::TriggerScene("9");
    EXPECT_TRUE(_h->Log().Contains("Ad SDK stand-in: scene 9"));
}

// Uses the overload of Show that ties the callback to a component. The video plays to its end
// after the owner has gone; its answer must skip the callback, which may refer to dead objects,
// and still release the slot.
TEST_F(RewardedAds, AnAnswerForAComponentThatIsGoneIsDroppedAndFreesTheSlot) {
    Start();
    struct Owner : engine::Component {};
    // The reference turns null once the node is destroyed, which is checked below.
    engine::Ref<engine::Node> owner = engine::Node::Create("owner");
    auto* component = owner->AddComponent<Owner>();
    bool reached = false;
    TrelixRewardedAds::Show("tool_fanzhuan", *component, [&](AdOutcome) { reached = true; });
    engine::Destroy(owner.Get());
    _h->Seconds(engine::AdSdkStandIn::VideoSeconds + 0.1);
    EXPECT_FALSE(owner);
    EXPECT_FALSE(reached);
    EXPECT_FALSE(TrelixQvAds::HasPendingReward());
}

TEST(AdVideoStandIn, DrawsItsCaptionsInTheGameFont) {
    // The shipped root: the game font is there, as in the executable.
    engine::Application::AddSubsystem(std::make_unique<engine::PlatformServices>(engine::AdSdkStandIn::Make));
    auto h = TrelixTest::StartGame({.resourceRoot = TRELIX_RESOURCE_DIR, .firstScene = "start"});
    h->Frames(1);
    TrelixRewardedAds::Show("tool_feidie", [](AdOutcome) {});
    h->Frames(2);
    engine::Node* overlay = h->Find("AdSdkVideoOverlay");
    ASSERT_TRUE(overlay);
    const auto texts = overlay->GetComponentsInChildren<engine::Text>(engine::Inactive::Include);
    ASSERT_GE(texts.size(), 3u); // title, countdown, the close button's label
    // Compares addresses: each text must resolve to the very font object the game uses, not to a
    // fallback that looks alike.
    for (const engine::Text* text : texts)
        EXPECT_EQ(&text->ResolvedFont(), TrelixPort::TrelixUI::Font().get()) << text->GetText();
    EXPECT_FALSE(h->Log().Contains("no glyph"));
}

TEST_F(RewardedAds, TheMenuVideoShowsItsNoticeAndRefusesASecondPressWhileItPlays) {
    struct Case {
        const char* ads;
        double wait;
        const char* notice;
    };
    // The silent case waits for the time-out instead of the video's end and shows the same notice
    // as a failed video.
    const Case cases[] = {
        {"complete", engine::AdSdkStandIn::VideoSeconds + 0.1, "激励视频播放完成"},
        {"fail", engine::AdSdkStandIn::VideoSeconds + 0.1, "激励视频播放失败"},
        {"silent", TrelixQvAds::RewardTimeoutSeconds + 0.1, "激励视频播放失败"},
    };
    for (const auto& c : cases) {
        Start(c.ads);
        // Fetched anew in each case, because each Start brings up another app.
        TrelixApp* app = TrelixPort::TrelixAppProbe::Instance();
        PressVideo("start_reward");
        EXPECT_TRUE(TrelixPort::TrelixAppProbe::RewardAdPlaying(*app)) << c.ads;
        // The second press uses a different placement, so the log can tell the two apart: one
        // click line in all, and it names start_reward.
        PressVideo("daily_reward");
        EXPECT_EQ(_h->Log().Count("TRELIX_REWARDED_CLICK "), 1) << c.ads;
        EXPECT_TRUE(_h->Log().Contains("TRELIX_REWARDED_CLICK start_reward")) << c.ads;
        EXPECT_EQ(NoticeText(), "<no notice>") << c.ads;

        _h->Seconds(c.wait);
        EXPECT_EQ(NoticeText(), c.notice) << c.ads;
        EXPECT_FALSE(TrelixPort::TrelixAppProbe::RewardAdPlaying(*app)) << c.ads;
        // Only the click is checked here. In the silent case the first result is still owed, so
        // the menu takes the press again although the SDK service would refuse the request.
        PressVideo("daily_reward");
        EXPECT_TRUE(_h->Log().Contains("TRELIX_REWARDED_CLICK daily_reward")) << c.ads;
        _h.reset();
    }
}

} // namespace

// --- Through a real JVM and the Java stand-in of the SDK -------------------------------------------

#ifdef TRELIX_QVADS_JAVA_CLASSPATH

#include <chrono>
#include <thread>

namespace {

// Runs the same start screen and helpers against a Java virtual machine. Tests start it with
// StartJvm in place of Start, whose arguments have no class path.
class JniRewardedAds : public RewardedAds {
protected:
    void StartJvm(const char* ads) {
        _root.Write("Trelix/Data/levels.json", TrelixTest::OneLevel);
        engine::Application::AddSubsystem(
            std::make_unique<engine::PlatformServices>(engine::AdSdkStandIn::Make));
        _h = TrelixTest::StartGame({.resourceRoot = _root.Root(),
                                    .args = {"--jvm-classpath", TRELIX_QVADS_JAVA_CLASSPATH, "--ads", ads},
                                    .firstScene = "start"});
        ASSERT_TRUE(engine::JavaBridge::Backend());
        ASSERT_EQ(engine::JavaBridge::Backend()->Name(), "desktop JVM");
    }
    // Runs frames while real time passes (the Java video plays on the wall clock).
    bool RunFor(double seconds, const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            // Answers sent from Java's thread are delivered in frames, so the frames have to keep
            // running while the test waits.
            _h->Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asks once more, so an answer that arrived in the very last frame before the limit still
        // counts.
        return done();
    }
};

TEST_F(JniRewardedAds, JniJavaAnswersEachVideoFromItsOwnThreadAndTheCallbackRunsOnTheMainThread) {
    for (auto [mode, granted] :
         {std::pair{"complete", AdOutcome::Watched}, std::pair{"fail", AdOutcome::NotWatched}}) {
        StartJvm(mode);
        std::optional<AdOutcome> answer;
        // A default id stands for no thread, so the comparison below cannot hold unless the
        // callback has set it.
        std::thread::id thread;
        TrelixRewardedAds::Show("start_reward", [&](AdOutcome outcome) {
            answer = outcome;
            thread = std::this_thread::get_id();
        });
        EXPECT_TRUE(_h->Log().Contains("QV Ads rewarded video requested: start_reward")) << mode;
        // The 10 s are an upper limit in real time; the wait ends with the frame that brings the
        // answer.
        ASSERT_TRUE(RunFor(10, [&] { return answer.has_value(); })) << mode;
        EXPECT_EQ(answer, granted) << mode;
        EXPECT_EQ(thread, std::this_thread::get_id()) << mode;
        _h->Log().Clear();
        TrelixQvAds::TriggerScene("9"); // reaches Java: no error is logged
        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // stray lines.
        EXPECT_EQ(_h->Log().Lines(), std::vector<std::string>{}) << mode;
        _h.reset();
    }
}

TEST_F(JniRewardedAds, JniASilentJavaSdkIsTimedOut) {
    StartJvm("silent");
    PressVideo("daily_reward");
    // The time-out counts the game's own time, which the harness steps through, so RunFor is not
    // needed here.
    _h->Seconds(TrelixQvAds::RewardTimeoutSeconds + 0.1);
    EXPECT_EQ(NoticeText(), "激励视频播放失败");
}

} // namespace

#endif
