// How a phase is laid out on the board: the fit and spacing of easy and difficult phases, the
// shift that keeps a difficult phase on screen, the per-animal appearance of level "2", the low
// animation mode of crowded phases, the entrance and the idle guides (on time over a resting board).

#include "BoardTestSupport.h"
#include "data/TrelixScenePaths.h"
#include "data/TrelixSpineLibrary.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "ui/TrelixAmbientMotion.h"

#include <cmath>

namespace TrelixTest {
namespace {

namespace Main = TrelixPort::ScenePaths::Main;
using TrelixPort::Prop;

using engine::Vec2;
using engine::Vec3;
using TrelixPort::AdOutcome;

class BoardLayout : public BoardTest {};

struct FitCase {
    const char* what;
    LevelDefinition level;
    float scale;          // of the phase node (times scaleX / scaleY)
    float spacing;        // factor on the animals' positions
    Vec2 correction;      // shift of the phase node
    float visualScale;    // of the sprite
    bool easyCaptionLamp; // the easy lamp is lit
};

LevelDefinition At(LevelDefinition level, float gameX, float gameY, float gameAngle = 0) {
    level.gameX = gameX;
    level.gameY = gameY;
    level.gameAngle = gameAngle;
    return level;
}

TEST_F(BoardLayout, FitTable) {
    // Animals spread 380 wide and 530 high: 570 / (380 + 190) = 720 / (530 + 190) = 1.
    auto spread = Phase({Animal(-190, -265, 0), Animal(190, 265, 0)});
    // A difficult phase whose spread is 1208 wide: 604 / (1.2 × 1208).
    auto wide = Phase({Animal(-604, 0, 0), Animal(604, 0, 0)}, "Difficult");
    // A difficult phase centred at x = -330 falls off the left edge and is shifted right: its
    // left animal, plus the margin of 48, ends at -350.
    auto left = Phase({Animal(-100, 0, 0), Animal(100, 0, 0)}, "Difficult");
    float leftK = 1.0f * 1.2f;
    const FitCase cases[] = {
        {"easy, spread 380 x 530", Level({spread}), 1, 1, {}, 0.8f, true},
        {"easy, one animal: both ranges count as 200",
         Level({Phase({Animal(0, 0, 0)})}),
         1.08f,
         1,
         {},
         0.8f,
         true},
        {"difficult, 1208 wide", Level({wide}), 604 / (1.2f * 1208), 1.2f, {}, 0.95f, true},
        {"difficult at x = -330, shifted back inside",
         At(Level({left}), -330, 0),
         1,
         1.2f,
         {-350 - (-330 - 100 * leftK - 48), 0},
         0.95f,
         true},
        {"a first phase named difficult in any case",
         Level({Phase({Animal(0, 0, 0), Animal(100, 0, 0)}, "dIfFiCuLt")}),
         1,
         1.2f,
         {},
         0.95f,
         true},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TrelixGameController* game = Play(c.level);
        engine::Node* phase = game->Board().PhaseRoot();
        ASSERT_NE(phase, nullptr);
        EXPECT_NEAR(phase->LocalScale().x, c.scale, 1e-4f);
        EXPECT_NEAR(phase->LocalScale().y, c.scale, 1e-4f);
        EXPECT_NEAR(game->Board().AnimalSpacingScale(), c.spacing, 1e-6f);
        EXPECT_NEAR(phase->AnchoredPosition().x, c.correction.x, 1e-3f);
        EXPECT_NEAR(phase->AnchoredPosition().y, c.correction.y, 1e-3f);
        const AnimalDefinition& first = c.level.phases[0].animals[0];
        EXPECT_EQ(game->AnimalAt(0)->Position(), Vec2(first.x, first.y) * c.spacing);
        EXPECT_NEAR(game->AnimalAt(0)->Visual()->GetNode().LocalScale().x, c.visualScale, 1e-6f);
        EXPECT_EQ(Find(Main::EasyLight)->ActiveSelf(), c.easyCaptionLamp);
    }
}

TEST_F(BoardLayout, ThePhaseNodeSitsInTheBoardAtItsPlaceAndTurn) {
    PhaseDefinition p = Phase({Animal(0, 0, 0), Animal(100, 0, 90)});
    p.x = 20;
    p.groupX = 5;
    p.y = -40;
    p.angle = 90;
    p.scaleX = 0.5f;
    LevelDefinition level = At(Level({p}), 10, 30, 180);
    TrelixGameController* game = Play(level);
    EXPECT_EQ(game->Board().Root()->Name(), "RuntimeLevel");
    EXPECT_EQ(game->Board().Root()->Parent(), Find(Main::LevelArea));
    EXPECT_EQ(game->Board().Root()->AnchoredPosition(), Vec2(10, 30));
    EXPECT_FLOAT_EQ(game->Board().Root()->LocalRotation(), 180);
    engine::Node* phase = game->Board().PhaseRoot();
    EXPECT_EQ(phase->Name(), "Phase_Easy");
    EXPECT_EQ(phase->AnchoredPosition(), Vec2(25, -40));
    EXPECT_FLOAT_EQ(phase->LocalRotation(), 90);
    // The easy fit: x spread 100 + 190 = 290 at scaleX 0.5 gives 570 / 145; y 200 gives 3.6: 1.08.
    EXPECT_NEAR(phase->LocalScale().x, 1.08f * 0.5f, 1e-5f);
    EXPECT_NEAR(phase->LocalScale().y, 1.08f, 1e-5f);
    EXPECT_EQ(game->AnimalAt(1)->Rect()->Name(), "Animal_1_zhu");
    EXPECT_FLOAT_EQ(game->AnimalAt(1)->Rect()->LocalRotation(), 90);
}

TEST_F(BoardLayout, LevelTwoDressesItsPigsAlternately) {
    EXPECT_EQ(TrelixPort::TrelixGameBoard::ResolveCocosRuntimeSkin("2", "ZHU", 1), "niu");
    EXPECT_EQ(TrelixPort::TrelixGameBoard::ResolveCocosRuntimeSkin("12", "zhu", 1), "");
    EXPECT_EQ(TrelixPort::TrelixGameBoard::ResolveCocosRuntimeSkin("2", "niu", 0), "");

    auto pigs = Phase({Animal(-150, 0, 0), Animal(-50, 0, 0), Animal(50, 0, 0), Animal(150, 0, 0, "gou")});
    TrelixGameController* game = Play(Level({pigs}, "2"));
    const char* expected[] = {"zhu_red", "niu", "zhu_red", "gou"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(game->AnimalAt(i)->SpineBinding(), nullptr) << i;
        EXPECT_EQ(game->AnimalAt(i)->SpineBinding()->key, expected[i]) << i;
    }
    game = Play(Level({pigs}, "12"));
    EXPECT_EQ(game->AnimalAt(1)->SpineBinding()->key, "zhu");
}

TEST_F(BoardLayout, PhasesOfTwentyAnimalsOrMoreUseTheLowAnimationMode) {
    for (int count : {19, 20}) {
        std::vector<AnimalDefinition> animals;
        for (int i = 0; i < count; ++i)
            animals.push_back(Animal(100.0f * (i % 5), 180.0f * (i / 5), 180));
        TrelixGameController* game = Play(Level({Phase(animals)}));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(game->AnimalAt(i)->LowAnimationMode(), count >= 20) << count;
    }
}

TEST_F(BoardLayout, TheEntranceGrowsAndFadesThePhaseInThenPointsAtAFreeAnimal) {
    TrelixGameController* game =
        Play(Level({Phase({Animal(0, -200, 180), Animal(0, 200, 0)})}), Entrance::Stay);
    engine::Node* phase = game->Board().PhaseRoot();
    Vec3 target{1.08f, 1.08f, 1};
    auto* group = phase->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(game->Transitioning());
    EXPECT_NEAR(phase->LocalScale().x, target.x * 0.7f, 0.02f);
    EXPECT_LT(group->Alpha(), 0.1f);
    Seconds(0.16);
    EXPECT_GT(group->Alpha(), 0.3f);
    EXPECT_LT(group->Alpha(), 0.7f);
    Seconds(0.18);
    EXPECT_FALSE(game->Transitioning());
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_NEAR(phase->LocalScale().x, target.x, 1e-5f);
    // Then the hint: these two face each other, so no animal is free, the board is lost and it
    // points at the shuffle tool.
    WaitForHint(*game);
    EXPECT_EQ(game->CurrentGuide(), TrelixGameController::GuideKind::Shuffle);

    game = Play(Level({Phase({Animal(0, -200, 180), Animal(200, 200, 0)})}));
    EXPECT_EQ(game->CurrentGuide(), TrelixGameController::GuideKind::Target);
    EXPECT_EQ(game->GuideTarget(), game->AnimalAt(0));
}

TEST_F(BoardLayout, IdleGuidesAfterFourAndTwentySecondsButNotWhileAToolWaits) {
    using Guide = TrelixGameController::GuideKind;
    TrelixGameController* game = Play(Level({Phase({Animal(0, -200, 180), Animal(200, 200, 0)})}));
    Seconds(3.5); // the entrance's hint has run out
    EXPECT_EQ(game->CurrentGuide(), Guide::None);
    Seconds(0.5); // 4 s without input since the phase loaded
    EXPECT_EQ(game->CurrentGuide(), Guide::Shuffle);
    EXPECT_TRUE(game->IdleBubbleShown());
    Seconds(4);
    EXPECT_EQ(game->CurrentGuide(), Guide::None); // shown once per idle period
    Seconds(11);
    EXPECT_TRUE(TrelixPort::TrelixAmbientMotion::Resting())
        << "its loops rest, and the guides keep their time";
    Seconds(1);
    EXPECT_EQ(game->CurrentGuide(), Guide::Target); // 20 s: the hint, and the idle period restarts
    EXPECT_FALSE(TrelixPort::TrelixAmbientMotion::Resting()) << "a guide appearing wakes the screen";
    EXPECT_NEAR(game->LastInteractionTime(), engine::Time::UnscaledTime(), 0.5);

    game->SetToolMode(TrelixPort::ToolMode::Rotate);
    Seconds(25);
    EXPECT_EQ(game->CurrentGuide(), Guide::None);
}

TEST_F(BoardLayout, PlayTimeCountsUnscaledAndStopsForVideosAndAtTheEnd) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)})}));
    float t0 = game->ElapsedSeconds();
    Seconds(1);
    EXPECT_NEAR(game->ElapsedSeconds() - t0, 1, 0.02);
    HeldVideos& videos = HoldVideos();
    TapNode(Main::PropButton(Prop::Ufo)); // the UFO's video
    ASSERT_TRUE(game->Tools().RewardAdPlaying());
    Seconds(1);
    EXPECT_NEAR(game->ElapsedSeconds() - t0, 1, 0.03); // the tap's frame, then nothing
    videos.Answer(AdOutcome::NotWatched);
    Tap(*game->AnimalAt(0));
    Seconds(2);
    ASSERT_TRUE(game->Ended());
    float atEnd = game->ElapsedSeconds();
    Seconds(1);
    EXPECT_EQ(game->ElapsedSeconds(), atEnd);
}

} // namespace
} // namespace TrelixTest
