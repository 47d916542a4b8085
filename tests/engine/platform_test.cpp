// The Java bridge's message path, the desktop ad SDK stand-in and the small device services.

#include "engine/app/UiSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/PlatformServices.h"
#include "engine/standin/AdSdkStandIn.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScreenDrawing.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <array>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

// Harness options that carry nothing but command-line arguments.
engine::testing::HarnessOptions WithArgs(std::vector<std::string> args) {
    engine::testing::HarnessOptions options;
    options.args = std::move(args);
    return options;
}

// Records each message it receives, with the frame and thread it arrived on and whether the
// node's Update of that frame had run yet.
struct Receiver : Component {
    struct Received {
        std::string method;
        std::string argument;
        std::int64_t frame;
        std::thread::id thread;
        bool beforeUpdate;
    };
    std::vector<Received> received;
    // Starts below any frame number, so a message arriving before the first Update still counts as
    // early.
    std::int64_t lastUpdateFrame{-1};

    void Listen(const std::string& method) {
        // The handler is registered for this component and captures it, so it must not outlive it;
        // a test below checks that destroying the component also removes the handler.
        JavaBridge::AddMessageHandler(*this, method, [this, method](const std::string& argument) {
            // The last field is true while this node's Update has yet to run in the current frame.
            // In frame 5, for example, lastUpdateFrame is still 4 before Update and becomes 5
            // after it.
            received.push_back({method, argument, Time::FrameCount(), std::this_thread::get_id(),
                                lastUpdateFrame < Time::FrameCount()});
        });
    }
    void Update() override { lastUpdateFrame = Time::FrameCount(); }
};

// Made-up names in place of a real SDK's. The tests report scenes to the entry class and request
// videos from the listener class, and answers arrive at the result node and method.
AdSdkNames GameNames() {
    AdSdkNames names;
    names.entryClass = "com.example.ads.Entry";
    names.listenerClass = "com.example.ads.Listener";
    names.resultNode = "TrelixQvAdsBridge";
    names.resultMethod = "OnRewardedAdResult";
    return names;
}

// An engine with the platform subsystem.
struct PlatformHarness {
    // The subsystem has to be added before the harness starts the engine, so it is done while
    // initialising a member. The comma expression discards AddSubsystem's result and yields the 0
    // that is stored.
    explicit PlatformHarness(std::vector<std::string> args = {})
        : services((Application::AddSubsystem(std::make_unique<PlatformServices>(AdSdkStandIn::Make)), 0)),
          h(WithArgs(std::move(args))) {}
    // Gives null when there is no backend or it is of another kind, so tests assert on it before
    // relying on it.
    std::shared_ptr<AdSdkStandIn> StandIn() const {
        return std::dynamic_pointer_cast<AdSdkStandIn>(JavaBridge::Backend());
    }

    // Holds no useful value. It must stay declared above h, because members are initialised in
    // declaration order and that is what puts AddSubsystem ahead of the engine's start.
    int services;
    engine::testing::Harness h;
};

// The platform as the game starts it, with the game's names and its result receiver.
struct AdHarness : PlatformHarness {
    // By the time this body runs the base has started the engine, so nodes can be created, and no
    // test has made a Java call yet that would need the names.
    explicit AdHarness(std::vector<std::string> args = {}) : PlatformHarness(std::move(args)) {
        AdSdkStandIn::Configure(GameNames());
        receiver = Node::Create("TrelixQvAdsBridge")->AddComponent<Receiver>();
        receiver->Listen("OnRewardedAdResult");
    }
    Receiver* receiver{};
};

} // namespace

// Four messages leave another thread: two that can be delivered, one with no matching handler and
// one for a node that does not exist. The undeliverable ones must be logged without holding up the
// rest.
TEST(JavaBridge, MessagesFromAnyThreadReachTheNamedNodeOnTheMainThreadAtTheStartOfAFrame) {
    PlatformHarness p;
    auto& h = p.h;
    Node* parent = Node::Create("parent");
    // Placed under a parent to show that the lookup by name also reaches nodes below the top
    // level.
    auto* nested = Node::Create("inbox", parent)->AddComponent<Receiver>();
    nested->Listen("OnResult");
    auto* survivor = Node::Create("keeper")->AddComponent<Receiver>();
    survivor->Listen("OnResult");
    // A node kept across scene loads must be found by name like any other.
    survivor->GetNode().DontDestroyOnLoad();
    h.Frames(1);

    std::thread sender([] {
        JavaBridge::SendMessage("inbox", "OnResult", "1");
        JavaBridge::SendMessage("inbox", "OnOther", "ignored"); // no handler for this method
        JavaBridge::SendMessage("keeper", "OnResult", "猪🐷");
        JavaBridge::SendMessage("nobody", "OnResult", "lost");
    });
    sender.join();
    // All four are waiting, since the name and method are looked up only at delivery and not when
    // a message is sent. Joining the sender first makes the count settled.
    EXPECT_EQ(JavaBridge::PendingMessages(), 4);
    EXPECT_TRUE(nested->received.empty()); // nothing before a frame runs

    h.Frames(1);
    ASSERT_EQ(nested->received.size(), 1u);
    EXPECT_EQ(nested->received[0].argument, "1");
    EXPECT_EQ(nested->received[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(nested->received[0].beforeUpdate);
    ASSERT_EQ(survivor->received.size(), 1u);
    EXPECT_EQ(survivor->received[0].argument, "猪🐷");
    EXPECT_TRUE(h.Log().Contains("no handler for OnOther"));
    EXPECT_TRUE(h.Log().Contains("no active node \"nobody\""));
    EXPECT_EQ(JavaBridge::PendingMessages(), 0);
}

// Takes the receivers away step by step: first an active namesake stands beside an inactive node,
// then it loses its component, then it is gone itself. The two log texts tell the last two states
// apart.
TEST(JavaBridge, InactiveNodesAndDestroyedComponentsReceiveNothing) {
    PlatformHarness p;
    auto& h = p.h;
    auto* asleep = Node::Create("inbox")->AddComponent<Receiver>();
    asleep->Listen("OnResult");
    asleep->GetNode().SetActive(false);
    auto* awake = Node::Create("inbox")->AddComponent<Receiver>(); // same name, active
    awake->Listen("OnResult");
    JavaBridge::SendMessage("inbox", "OnResult", "a");
    h.Frames(1);
    EXPECT_TRUE(asleep->received.empty());
    ASSERT_EQ(awake->received.size(), 1u);

    // Fetched now, because awake must not be used once it has been destroyed.
    Node* awakeNode = &awake->GetNode();
    Destroy(awake);
    // Gives the removal a frame to take effect before the next message goes out.
    h.Frames(1);
    JavaBridge::SendMessage("inbox", "OnResult", "b");
    h.Frames(1); // the handler went with its component
    EXPECT_TRUE(h.Log().Contains("node \"inbox\" has no handler for OnResult"));
    Destroy(awakeNode);
    h.Frames(1);
    JavaBridge::SendMessage("inbox", "OnResult", "c");
    h.Frames(1); // only the inactive namesake is left
    EXPECT_TRUE(h.Log().Contains("no active node \"inbox\""));
    EXPECT_TRUE(asleep->received.empty());
}

TEST(JavaBridge, AHandlerThatThrowsIsLoggedAndAMessageSentDuringDeliveryWaitsAFrame) {
    PlatformHarness p;
    auto& h = p.h;
    auto* receiver = Node::Create("inbox")->AddComponent<Receiver>();
    receiver->Listen("OnLater");
    // Sends first and throws afterwards, so one delivery covers both rules: the exception must not
    // end the frame, and the message already sent must not be lost with it.
    JavaBridge::AddMessageHandler(*receiver, "OnResult", [](const std::string& argument) {
        JavaBridge::SendMessage("inbox", "OnLater", argument);
        throw std::runtime_error("handler broke on " + argument);
    });
    JavaBridge::SendMessage("inbox", "OnResult", "x");
    h.Frames(1);
    EXPECT_TRUE(h.Log().Contains("handler broke on x"));
    // If messages sent during delivery were handled in the same pass, a handler that answers
    // itself could keep a frame from ever ending.
    EXPECT_TRUE(receiver->received.empty());
    h.Frames(1);
    ASSERT_EQ(receiver->received.size(), 1u);
    EXPECT_EQ(receiver->received[0].argument, "x");
}

// A bare harness has no PlatformServices and so no backend. The call must come back as a failed
// result that names the class and method, not as an exception.
TEST(JavaBridge, WithoutABackendACallFailsWithAnError) {
    engine::testing::Harness h;
    JavaResult result = JavaBridge::CallStatic("com.example.Sdk", "triggerScene", {"9"});
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("com.example.Sdk.triggerScene"), std::string::npos);
    EXPECT_NE(result.error.find("no Java bridge"), std::string::npos);
}

// With no argument the video completes as with "complete". "silent" plays the video to its end and
// then never answers, which lets a game's handling of a missing callback be tried.
TEST(AdSdkStandIn, EachAdsModeAnswersTheVideoRequestAfterTheVideo) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {{}, {"1"}},
        {{"--ads", "complete"}, {"1"}},
        {{"--ads=fail"}, {"0"}},
        {{"--ads", "silent"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "default" : c.args.back());
        // The mode comes from the command line, so each case needs an engine of its own.
        AdHarness p(c.args);
        ASSERT_TRUE(p.StandIn());
        EXPECT_TRUE(JavaBridge::CallStatic("com.example.ads.Listener", "showRewardVideoFromStage"));
        EXPECT_TRUE(p.StandIn()->IsPlaying());
        // Stops 0.1 s before the end; the next 0.2 s go 0.1 s past it, leaving room for the answer
        // to be delivered.
        p.h.Seconds(AdSdkStandIn::VideoSeconds - 0.1);
        EXPECT_TRUE(p.receiver->received.empty()); // still playing
        p.h.Seconds(0.2);
        EXPECT_FALSE(p.StandIn()->IsPlaying());
        std::vector<std::string> answers;
        for (auto& r : p.receiver->received)
            answers.push_back(r.argument);
        EXPECT_EQ(answers, c.expected);
        p.h.Seconds(3); // and nothing more later
        EXPECT_EQ(p.receiver->received.size(), c.expected.size());
    }
}

TEST(AdSdkStandIn, SceneReportsAreLoggedAndOtherCallsFail) {
    AdHarness p;
    EXPECT_TRUE(JavaBridge::CallStatic("com.example.ads.Entry", "triggerScene", {"9"}));
    EXPECT_TRUE(p.h.Log().Contains("Ad SDK stand-in: scene 9"));
    // Each row departs from a valid call in one way: an unknown class, a missing argument, a wrong
    // method name, and a valid method on the wrong class.
    for (auto [cls, method, args] :
         std::vector<std::tuple<std::string, std::string, std::vector<std::string>>>{
             {"com.example.ads.Other", "triggerScene", {"9"}},
             {"com.example.ads.Entry", "triggerScene", {}},
             {"com.example.ads.Listener", "showRewardVideo", {}},
             {"com.example.ads.Entry", "showRewardVideoFromStage", {}},
         }) {
        SCOPED_TRACE(cls + "." + method);
        JavaResult r = JavaBridge::CallStatic(cls, method, args);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(cls + "." + method), std::string::npos);
    }
    EXPECT_FALSE(p.StandIn()->IsPlaying());
}

namespace {
// Stands in for the drawn overlay and notes what is asked of it. The notes live in a shared Seen
// because the overlay itself is handed over as a unique_ptr, and the test must still read them
// after it is gone.
struct FakeOverlay : AdVideoOverlay {
    struct Seen {
        int shows = 0, hides = 0;
        std::vector<float> secondsLeft;
        std::function<void()> close;
    };
    explicit FakeOverlay(std::shared_ptr<Seen> s) : seen(std::move(s)) {}
    void Show(std::function<void()> onClose) override {
        ++seen->shows;
        // Kept so that the test can press the close button, even after the video has ended.
        seen->close = std::move(onClose);
    }
    void SetSecondsLeft(float s) override { seen->secondsLeft.push_back(s); }
    void Hide() override { ++seen->hides; }
    std::shared_ptr<Seen> seen;
};
} // namespace

TEST(AdSdkStandIn, TheOverlayCountsDownAndClosingEarlyForfeitsTheReward) {
    AdHarness p;
    auto seen = std::make_shared<FakeOverlay::Seen>();
    AdSdkStandIn::SetOverlayFactory([seen] { return std::make_unique<FakeOverlay>(seen); });

    ASSERT_TRUE(JavaBridge::CallStatic("com.example.ads.Listener", "showRewardVideoFromStage"));
    EXPECT_EQ(seen->shows, 1);
    p.h.Seconds(1.0);
    ASSERT_FALSE(seen->secondsLeft.empty());
    EXPECT_EQ(seen->secondsLeft.front(), AdSdkStandIn::VideoSeconds);
    // One second into the video about one second is left, which puts the whole length at about 2
    // s. The tolerance allows for time moving in frame steps.
    EXPECT_NEAR(seen->secondsLeft.back(), 1.0f, 0.02f);
    // Read from back to front the values must not fall, which means that the countdown never goes
    // up.
    EXPECT_TRUE(std::is_sorted(seen->secondsLeft.rbegin(), seen->secondsLeft.rend()));

    // A second request while the video plays is dropped; the first one still gets its answer.
    ASSERT_TRUE(JavaBridge::CallStatic("com.example.ads.Listener", "showRewardVideoFromStage"));
    EXPECT_EQ(seen->shows, 1);

    seen->close(); // the close button, pressed from the overlay's own handler
    // The overlay is hidden within the close call itself, while the answer travels as a message
    // and needs the next frame.
    EXPECT_EQ(seen->hides, 1);
    p.h.Frames(1);
    ASSERT_EQ(p.receiver->received.size(), 1u);
    EXPECT_EQ(p.receiver->received[0].argument, "0");
    // The test still holds the callback of the finished video; calling it must neither hide
    // anything again nor send a second answer.
    seen->close(); // a second press after the end does nothing
    p.h.Seconds(3);
    EXPECT_EQ(p.receiver->received.size(), 1u);

    // A video watched to the end hides its overlay and answers "1".
    ASSERT_TRUE(JavaBridge::CallStatic("com.example.ads.Listener", "showRewardVideoFromStage"));
    p.h.Seconds(AdSdkStandIn::VideoSeconds + 0.05);
    // Three requests but two videos, as the one made during playback was dropped. Each video shown
    // was hidden exactly once.
    EXPECT_EQ(seen->shows, 2);
    EXPECT_EQ(seen->hides, 2);
    ASSERT_EQ(p.receiver->received.size(), 2u);
    EXPECT_EQ(p.receiver->received[1].argument, "1");
}

TEST(AdSdkStandIn, AnUnknownAdsModeIsReportedAndCompleteIsUsed) {
    AdHarness p({"--ads", "maybe"});
    EXPECT_TRUE(p.h.Log().Contains("--ads: expected complete, fail or silent, got \"maybe\""));
    ASSERT_TRUE(p.StandIn());
    EXPECT_EQ(p.StandIn()->Mode(), AdsMode::Complete);
}

TEST(Device, TheDateComesFromTheTestThenTheCommandLineThenTheClock) {
    {
        // The block ends this engine before the next one starts. The date set inside it must not
        // leak into the second harness, which expects its own.
        engine::testing::Harness h;
        std::string today = Calendar::Today();
        ASSERT_EQ(today.size(), 8u);
        EXPECT_EQ(today.find_first_not_of("0123456789"), std::string::npos);
        // Holds for the years 2000 to 2099.
        EXPECT_EQ(today.substr(0, 2), "20");
        Calendar::SetToday("20240229");
        EXPECT_EQ(Calendar::Today(), "20240229");
    }
    engine::testing::Harness h(WithArgs({"--date", "20231231"}));
    EXPECT_EQ(Calendar::Today(), "20231231");
    Calendar::SetToday("20240101");
    EXPECT_EQ(Calendar::Today(), "20240101");
    Calendar::SetToday("");
    EXPECT_EQ(Calendar::Today(), "20231231");
}

TEST(Device, DesktopVibrationIsLoggedAndCounted) {
    engine::testing::Harness h;
    EXPECT_EQ(Vibration::Count(), 0);
    Vibration::Vibrate();
    Vibration::Vibrate();
    EXPECT_EQ(Vibration::Count(), 2);
    EXPECT_EQ(h.Log().Count("Vibration:"), 2);
}

// Runs the real overlay rather than the fake, checking its nodes, its pixels and a tap. UiSystem
// is installed before the harness starts the engine, like the platform subsystem.
TEST(RenderGlAdVideo, TheStandInDrawsTheVideoAndItsCloseButtonAnswersNotCompleted) {
    UiSystem::Install();
    AdHarness p;
    ASSERT_TRUE(JavaBridge::CallStatic("com.example.ads.Listener", "showRewardVideoFromStage"));
    p.h.Seconds(0.6);
    Node* overlay = p.h.Find("AdSdkVideoOverlay");
    ASSERT_TRUE(overlay);
    Node* countdown = overlay->Find("Countdown");
    ASSERT_TRUE(countdown);
    // After 0.6 s of a video of about 2 s some 1.4 s are left, and the text shows 2, so seconds
    // are rounded up.
    EXPECT_EQ(countdown->GetComponent<Text>()->GetText(), "2 秒");

    std::string error;
    const std::string shot = std::string(TRELIX_BINARY_DIR) + "/ad_video_overlay.png";
    ASSERT_TRUE(ScreenDrawing::Get()->SaveScreenshot(shot, &error)) << error;
    int width = 0, height = 0;
    auto pixels = ScreenDrawing::Get()->CaptureFrame(width, height, &error);
    ASSERT_FALSE(pixels.empty()) << error;
    // Takes a position as fractions of the frame, each below 1, and returns the first three of the
    // four bytes of that pixel. In a frame 100 wide and 200 high, at(0.5, 0.5) is column 50 of row
    // 100, so its offset is (100 * 100 + 50) * 4 = 40200.
    auto at = [&](float fx, float fy) {
        const std::uint8_t* px = &pixels[(size_t(fy * height) * width + size_t(fx * width)) * 4];
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    auto corner = at(0.02f, 0.02f);
    auto video = at(0.5f, 0.52f);
    // The three channels add up to between 0 and 765, so the wide gap between the two limits lets
    // shades vary without failing the test.
    EXPECT_LT(corner[0] + corner[1] + corner[2], 30); // the backdrop
    EXPECT_GT(video[0] + video[1] + video[2], 150);   // the "video"

    // A tap on the close button ends the video without the reward.
    Vec2 close = overlay->FindPath("Close")->WorldPosition();
    Input::TapNow(close);
    // Leaves time for the tap to be handled and for the answer, itself a message, to be delivered.
    p.h.Frames(2);
    ASSERT_EQ(p.receiver->received.size(), 1u);
    EXPECT_EQ(p.receiver->received[0].argument, "0");
    EXPECT_FALSE(p.h.Find("AdSdkVideoOverlay"));
}

TEST(RenderGlAdVideo, TheBackKeyClosesTheVideoWithoutTheRewardAndNeverReachesTheGame) {
    UiSystem::Install();
    AdHarness p;
    int gameBacks = 0;
    int listener = Input::AddBackListener([&] { ++gameBacks; });
    ASSERT_TRUE(JavaBridge::CallStatic("com.example.ads.Listener", "showRewardVideoFromStage"));
    p.h.Seconds(0.5);
    ASSERT_TRUE(p.h.Find("AdSdkVideoOverlay"));

    Input::RaiseBack();
    p.h.Frames(2);
    // The game's listener was added before the video began and is still registered, so the overlay
    // must take the key ahead of it.
    EXPECT_EQ(gameBacks, 0);
    ASSERT_EQ(p.receiver->received.size(), 1u);
    EXPECT_EQ(p.receiver->received[0].argument, "0");
    EXPECT_FALSE(p.h.Find("AdSdkVideoOverlay"));

    // With the video gone the key is the game's again.
    Input::RaiseBack();
    EXPECT_EQ(gameBacks, 1);
    // The listener refers to the local gameBacks, so it has to go before this function returns.
    Input::RemoveBackListener(listener);
}

TEST(Device, TheScreenSleepSettingReachesTheDisplay) {
    // SDL counts its subsystem starts, so this keeps video running for the whole test whatever the
    // engine does with it, and the quit at the end gives back this one start.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The block destroys the engine before the video subsystem is released.
        PlatformHarness p;
        Application::SetScreenNeverSleeps(true);
        // The setting is checked after a frame has run, giving the engine the chance to pass it on
        // to SDL.
        p.h.Frames(1);
        EXPECT_FALSE(SDL_IsScreenSaverEnabled());
        Application::SetScreenNeverSleeps(false);
        p.h.Frames(1);
        EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
