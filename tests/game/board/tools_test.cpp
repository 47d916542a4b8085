// The board's tools as a player uses them: each through its HUD button, its video answered by the
// test, what it does to the board, the prop counts in the HUD and in the store, and the toasts.

#include "BoardTestSupport.h"
#include "ads/TrelixQvAds.h"
#include "data/TrelixScenePaths.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "guidance/TrelixGuidanceView.h"

#include <limits>

namespace TrelixTest {
namespace {

namespace Main = TrelixPort::ScenePaths::Main;

using TrelixPort::AdOutcome;
using TrelixPort::Prop;
using TrelixPort::ToolMode;
using TrelixPort::TrelixQvAds;
using TrelixPort::TrelixSave;
using Guide = TrelixPort::TrelixGuidanceView::Guide;

class BoardTools : public BoardTest {
protected:
    std::string ToastText() const {
        engine::Node* toast = Game() ? Game()->Hud().ToastObject() : nullptr;
        engine::Node* message = toast ? toast->Find("Message") : nullptr;
        return message ? message->GetComponent<engine::Text>()->GetText() : "";
    }
    std::string Label(std::string_view path) const {
        return Find(path)->GetComponent<engine::Text>()->GetText();
    }
    static int Count(Prop prop) { return TrelixPort::TrelixSave::PropCount(prop); }
    // Three animals in a column facing down: only the lowest can leave; plus one free to the side.
    static LevelDefinition Board4() {
        return Level({Phase({Animal(0, -250, 0), Animal(0, -50, 0), Animal(0, 150, 0), Animal(250, 0, 90)})});
    }
};

TEST_F(BoardTools, FlipThroughItsVideoTurnsTheChosenAnimalAndCancelKeepsTheGrantedProp) {
    TrelixGameController* game = Play(Board4());
    HeldVideos& videos = HoldVideos();
    float topAlpha = Find(Main::TopBar)->GetOrAddComponent<engine::CanvasGroup>()->Alpha();
    TapNode(Main::PropButton(Prop::Rotate));
    ASSERT_EQ(videos.Asked(), std::vector<std::string>{"tool_fanzhuan"});
    EXPECT_EQ(game->CurrentGuide(), Guide::None); // the video cleared the entrance's hint
    videos.Answer(AdOutcome::Watched);
    EXPECT_EQ(Count(Prop::Rotate), 4);
    EXPECT_EQ(Label(Main::PropLabel(Prop::Rotate)), "4");
    EXPECT_EQ(Played("right"), 1);
    EXPECT_EQ(game->CurrentToolMode(), ToolMode::Rotate);
    EXPECT_EQ(game->CurrentGuide(), Guide::Selection);
    EXPECT_EQ(Find(Main::TopBar)->GetComponent<engine::CanvasGroup>()->Alpha(), 0);

    // The tap spends it: the animal turns about, the HUD comes back as it was.
    TrelixAnimal* animal = AnimalAt(1);
    Tap(*animal);
    EXPECT_EQ(Count(Prop::Rotate), 3);
    EXPECT_EQ(Label(Main::PropLabel(Prop::Rotate)), "3");
    EXPECT_EQ(game->CurrentToolMode(), ToolMode::None);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(animal->Angle(), 180);
    EXPECT_FALSE(animal->IsMoving()); // turned, not sent running
    EXPECT_EQ(Find(Main::TopBar)->GetComponent<engine::CanvasGroup>()->Alpha(), topAlpha);

    // Cancel instead of a tap: the granted prop stays.
    TapNode(Main::PropButton(Prop::Rotate));
    videos.Answer(AdOutcome::Watched);
    ASSERT_EQ(game->CurrentGuide(), Guide::Selection);
    TapNode("TargetSelectionGuide/Cancel");
    EXPECT_EQ(game->CurrentToolMode(), ToolMode::None);
    EXPECT_EQ(game->CurrentGuide(), Guide::None);
    EXPECT_EQ(Count(Prop::Rotate), 4);
    EXPECT_EQ(Find(Main::TopBar)->GetComponent<engine::CanvasGroup>()->Alpha(), topAlpha);
    EXPECT_TRUE(Find(Main::TopBar)->GetComponent<engine::CanvasGroup>()->BlocksRaycasts());
}

TEST_F(BoardTools, AVideoThatDoesNotCompleteGrantsNothingAndOneAtATimeIsAsked) {
    struct Case {
        const char* placement;
        Prop prop;
        std::string_view button = Main::PropButton(prop);
    };
    const Case cases[] = {
        {"tool_fanzhuan", Prop::Rotate}, {"tool_feidie", Prop::Ufo}, {"tool_xipai", Prop::Shuffle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TrelixGameController* game = Play(Board4());
        HeldVideos& videos = HoldVideos();
        TapNode(c.button);
        ASSERT_EQ(videos.Asked(), std::vector<std::string>{c.placement});
        // A second video while it plays is refused with a word.
        TapNode(c.button);
        EXPECT_EQ(ToastText(), "广告正在播放，请稍候");
        EXPECT_EQ(videos.Asked().size(), 1u);
        videos.Answer(AdOutcome::NotWatched);
        EXPECT_EQ(ToastText(), "广告未完整播放，未获得道具使用权");
        EXPECT_EQ(Count(c.prop), 3);
        EXPECT_EQ(game->CurrentToolMode(), ToolMode::None);
        EXPECT_EQ(game->Remaining(), 4);
        EXPECT_FALSE(game->Tools().RewardAdPlaying());
    }
}

TEST_F(BoardTools, RemoveWithNoneLeftAsksForItsVideoAndTheGrantedOneIsUsedOnTheNextPress) {
    TrelixSave::SetProp(Prop::Remove, 0);
    TrelixGameController* game = Play(Board4());
    HeldVideos& videos = HoldVideos();
    TapNode(Main::PropButton(Prop::Remove));
    EXPECT_EQ(game->CurrentGuide(), Guide::None); // no selection without a prop
    ASSERT_EQ(videos.Asked(), std::vector<std::string>{"prop_remove"});
    videos.Answer(AdOutcome::NotWatched);
    EXPECT_EQ(ToastText(), "广告未完整播放，未获得奖励");
    EXPECT_EQ(Count(Prop::Remove), 0);

    TapNode(Main::PropButton(Prop::Remove));
    videos.Answer(AdOutcome::Watched);
    EXPECT_EQ(ToastText(), "成功播放广告获取奖励");
    EXPECT_EQ(Count(Prop::Remove), 1);
    EXPECT_EQ(Label(Main::PropLabel(Prop::Remove)), "1");
    EXPECT_EQ(game->CurrentToolMode(), ToolMode::None); // the interrupted tool does not resume

    TapNode(Main::PropButton(Prop::Remove)); // no video for remove
    EXPECT_EQ(videos.Asked().size(), 2u);
    ASSERT_EQ(game->CurrentToolMode(), ToolMode::Remove);
    TrelixAnimal* blocked = AnimalAt(2); // a tap would only bump it: the tool takes it off
    Tap(*blocked);
    EXPECT_EQ(Count(Prop::Remove), 0);
    EXPECT_NE(Find("Atom0"), nullptr);
    Seconds(0.35);
    EXPECT_FALSE(blocked->IsActive());
    EXPECT_EQ(game->Remaining(), 3);
}

TEST_F(BoardTools, AGrantedVideoRaisesACountBelowZeroToOneAndTheLargestCountStaysPut) {
    const int Max = std::numeric_limits<int>::max();
    for (auto [stored, granted] : {std::pair{-3, 1}, std::pair{Max, Max}}) {
        SCOPED_TRACE(stored);
        TrelixSave::SetProp(Prop::Rotate, 3);
        engine::Prefs::SetInt("TrelixStage.Prop.rotate", stored); // as another writer may store it
        TrelixGameController* game = Play(Board4());
        HeldVideos& videos = HoldVideos();
        TapNode(Main::PropButton(Prop::Rotate));
        videos.Answer(AdOutcome::Watched); // the tool's video grants one, which the flip then holds ready
        EXPECT_EQ(Count(Prop::Rotate), granted);
        EXPECT_EQ(game->CurrentToolMode(), ToolMode::Rotate) << "one was granted, so no second video";
        EXPECT_EQ(videos.Asked().size(), 1u);
    }
}

TEST_F(BoardTools, AVideoResultThatComesAfterItsTimeOutIsNeverTakenForTheNextTool) {
    // The SDK's stand-in, silent: the test sends its result messages itself, late.
    Start({"--ads", "silent"}, "main", Subsystems::AsTheExecutable);
    TrelixGameController* game = Play(Board4());
    auto answer = [&](const char* result) {
        engine::JavaBridge::SendMessage(TrelixQvAds::BridgeObjectName, TrelixQvAds::ResultMethod, result);
        Frames(1);
    };
    TapNode(Main::PropButton(Prop::Shuffle));
    ASSERT_TRUE(H().Log().Contains("QV Ads rewarded video requested: tool_xipai"));
    Seconds(TrelixQvAds::RewardTimeoutSeconds + 0.1);
    EXPECT_EQ(ToastText(), "广告未完整播放，未获得道具使用权");

    // The SDK may still be playing the shuffle's video: the UFO waits for its result.
    TapNode(Main::PropButton(Prop::Ufo));
    EXPECT_EQ(ToastText(), "广告正在播放，请稍候");
    EXPECT_FALSE(H().Log().Contains("placement=tool_feidie"));
    answer("1"); // the shuffle's result, late: ignored
    Seconds(0.5);
    EXPECT_EQ(game->Remaining(), 4);
    EXPECT_EQ(Count(Prop::Ufo), 3);
    EXPECT_EQ(Count(Prop::Shuffle), 3);

    // Now the UFO asks for its own video, and its own result starts it.
    TapNode(Main::PropButton(Prop::Ufo));
    EXPECT_TRUE(H().Log().Contains("QV Ads rewarded video requested: tool_feidie"));
    answer("1");
    Seconds(0.7);
    EXPECT_EQ(game->Remaining(), 1);
}

TEST_F(BoardTools, TheUfoTakesUpToThreeRestingAnimalsAtItsTimes) {
    // Four animals: three go, at 0, 0.16 and 0.32 s.
    TrelixPort::TrelixRewardedAds::SetService(nullptr); // videos granted at once
    TrelixGameController* game = Play(Board4());
    TapNode(Main::PropButton(Prop::Ufo));
    EXPECT_EQ(Count(Prop::Ufo), 3); // +1 from the video, -1 spent
    EXPECT_EQ(Played("feidie"), 1);
    auto moving = [&] { // on their way up, or gone
        int n = 0;
        for (const auto& a : game->Board().Animals())
            n += a->IsMoving() || !a->IsActive();
        return n;
    };
    Frames(1);
    EXPECT_EQ(moving(), 1);
    Seconds(0.12);
    EXPECT_EQ(moving(), 1);
    Seconds(0.06); // 0.19 s
    EXPECT_EQ(moving(), 2);
    Seconds(0.16); // 0.35 s
    EXPECT_EQ(moving(), 3);
    Seconds(0.4);
    EXPECT_EQ(game->Remaining(), 1);

    // Two resting animals: both; none: the prop is still spent and the sound plays.
    game = Play(Level({Phase({Animal(0, 0, 0), Animal(200, 0, 0)})}));
    TapNode(Main::PropButton(Prop::Ufo));
    Seconds(0.5);
    EXPECT_EQ(game->Remaining(), 0);
    game = Play(Level({Phase({Animal(0, 0, 180)})}));
    Tap(*AnimalAt(0)); // on its way out: not resting
    ClearSounds();
    int before = Count(Prop::Ufo);
    game->Tools().UseUfo();
    EXPECT_EQ(Count(Prop::Ufo), before);
    EXPECT_EQ(Played("feidie"), 1);
}

TEST_F(BoardTools, TheShuffleTurnsRestingAnimalsOnlyAndLetsABumpFinish) {
    // One resting animal always turns.
    TrelixPort::TrelixRewardedAds::SetService(nullptr); // videos granted at once
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 0)})}));
    TapNode(Main::PropButton(Prop::Shuffle));
    EXPECT_EQ(ToastText(), "已重新调整朝向");
    EXPECT_EQ(Count(Prop::Shuffle), 3);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(AnimalAt(0)->Angle(), 180);

    // A bumping animal is left to its bump: it comes back to its full size and rests.
    game = Play(Level({Phase({Animal(0, -100, 180), Animal(0, 100, 0)})}));
    TrelixAnimal* bumping = AnimalAt(0);
    engine::Vec3 rest = bumping->GetNode().LocalScale();
    Tap(*bumping);
    Seconds(0.12); // past its run, in its squash
    ASSERT_TRUE(bumping->IsMoving());
    game->Tools().UseShuffle();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(bumping->Angle(), 180);
    EXPECT_FALSE(bumping->IsMoving());
    EXPECT_EQ(bumping->GetNode().LocalScale().x, rest.x);
    EXPECT_FLOAT_EQ(AnimalAt(1)->Angle(), 180); // the resting one, first of the list, turned
}

TEST_F(BoardTools, RemoveLeavesAMovingAnimalAlone) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, -100, 180), Animal(0, 100, 0)})}));
    Tap(*AnimalAt(0)); // bumps into animal 1
    ASSERT_TRUE(AnimalAt(0)->IsMoving());
    game->Tools().RemoveWithEffect(AnimalAt(0));
    EXPECT_EQ(Find("Atom0"), nullptr);
    Seconds(0.5);
    EXPECT_TRUE(AnimalAt(0)->IsActive());
    EXPECT_EQ(game->Remaining(), 2);
}

TEST_F(BoardTools, SkipLevelFromThePausePopupOpensTheNextLevelOnlyForACompletedVideo) {
    TrelixSave::SetLevel(1);
    Host()->ShowGame();
    Frames(2);
    HeldVideos& videos = HoldVideos();
    Game()->ShowCocosPause();
    TapAt(ScreenOf(*Game()->Hud().PausePopup()->FindPath(Main::PauseSkip)));
    ASSERT_EQ(videos.Asked(), std::vector<std::string>{"skip_level"});
    TapAt(ScreenOf(*Game()->Hud().PausePopup()->FindPath(Main::PauseSkip)));
    EXPECT_EQ(videos.Asked().size(), 1u); // refused while it plays, with a word
    EXPECT_EQ(ToastText(), "广告正在播放，请稍候");
    videos.Answer(AdOutcome::NotWatched);
    Frames(2);
    EXPECT_EQ(TrelixSave::Level(), 1);
    EXPECT_EQ(ToastText(), "广告未完整播放，未获得奖励"); // said as the other videos say it

    TapAt(ScreenOf(*Game()->Hud().PausePopup()->FindPath(Main::PauseSkip)));
    videos.Answer(AdOutcome::Watched);
    Frames(3);
    EXPECT_EQ(TrelixSave::Level(), 2);
    EXPECT_EQ(Find(Main::LevelLabel)->GetComponent<engine::Text>()->GetText(), "第 2 关");
}

TEST_F(BoardTools, SkipAtTheLargestLevelStaysThere) {
    const int Max = std::numeric_limits<int>::max();
    TrelixSave::SetLevel(Max);
    Host()->ShowGame();
    Frames(2);
    HeldVideos& videos = HoldVideos();
    Game()->ShowCocosPause();
    TapAt(ScreenOf(*Game()->Hud().PausePopup()->FindPath(Main::PauseSkip)));
    videos.Answer(AdOutcome::Watched);
    Frames(3);
    EXPECT_EQ(TrelixSave::Level(), Max);
}

} // namespace
} // namespace TrelixTest
