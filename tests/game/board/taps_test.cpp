// The board's rules as a player meets them: every tap below is a screen point that goes through
// the raycast, the animals' raycast filters and the press handler into OnAnimalTapped.

#include "BoardTestSupport.h"
#include "engine/platform/Device.h"
#include "engine/ui/Image.h"

#include <cmath>

using TrelixPort::Prop;
namespace TrelixTest {
namespace {

using engine::Vec2;

class BoardTaps : public BoardTest {};

// ---- Which animal a tap belongs to ---------------------------------------------------------------

TEST_F(BoardTaps, OverlappingTouchAreasGoToTheAnimalWhoseVisibleRectangleIsNearest) {
    // B lies to the right of A and is drawn on top of it; their touch areas overlap.
    Play(Level({Phase({Animal(0, 0, 0), Animal(60, 0, 0)})}));
    TrelixAnimal* a = AnimalAt(0);
    TrelixAnimal* b = AnimalAt(1);
    ASSERT_TRUE(a && b);
    ASSERT_GT(b->Rect()->SiblingIndex(), a->Rect()->SiblingIndex());

    // Inside A's picture but also inside B's touch area: A takes it, not the one on top.
    Vec2 insideA = a->Rect()->LocalToScreen({a->VisualBounds().x + a->VisualBounds().width - 2, 0});
    ASSERT_TRUE(b->HitArea()->GetNode().ContainsScreenPoint(insideA));
    EXPECT_EQ(Game()->Board().FindTapTarget(insideA), a);
    TapAt(insideA);
    EXPECT_TRUE(a->IsMoving());
    EXPECT_FALSE(b->IsMoving());

    // Between the two pictures, nearer B's: B.
    Seconds(1);
    Vec2 nearB = b->Rect()->LocalToScreen({b->VisualBounds().x - 3, 0});
    EXPECT_EQ(Game()->Board().FindTapTarget(nearB), b);
    TapAt(nearB);
    EXPECT_TRUE(b->IsMoving());
}

TEST_F(BoardTaps, ExactTiesGoToTheLaterAnimalAndTransitionsTakeNoTaps) {
    // Two animals on the same spot: the later one in the list wins an exact tie.
    Play(Level({Phase({Animal(0, 0, 0), Animal(0, 0, 0)})}));
    EXPECT_EQ(Game()->Board().FindTapTarget(ScreenOf(*AnimalAt(0))), AnimalAt(1));

    Play(Level({Phase({Animal(0, 0, 0)})}), Entrance::Stay);
    EXPECT_TRUE(Game()->Transitioning());
    TapAt(ScreenOf(*AnimalAt(0)));
    EXPECT_FALSE(AnimalAt(0)->IsMoving());
    EXPECT_EQ(Played("click"), 0);
}

// ---- Escapes, bumps and stop distances -------------------------------------------------------------

struct BumpCase {
    const char* what;
    std::vector<AnimalDefinition> others; // the tapped animal is at (0, -500) facing up
    int obstacle;                         // index in the phase, or -1 for a free path
    float travel;                         // how far the tapped animal runs
    float seconds;                        // how long that takes
};

TEST_F(BoardTaps, EscapeAndBumpTable) {
    const float Y = -500;
    const BumpCase cases[] = {
        {"obstacle box 1000 ahead: stops 912 ahead after 0.55 s", {Animal(0, Y + 1085, 0)}, 1, 912, 0.55f},
        {"obstacle 100 ahead: runs 12 in 0.1 s", {Animal(0, Y + 185, 0)}, 1, 12, 0.1f},
        {"obstacle 60 ahead: stays put", {Animal(0, Y + 145, 0)}, 1, 0, 0.1f},
        {"inside another box: blocked where the ray leaves it", {Animal(0, Y + 50, 0)}, 1, 135 - 88, 0.1f},
        {"an animal behind never blocks", {Animal(0, Y - 300, 180)}, -1, 1700, 0.72f},
        {"equal distances: the earlier animal",
         {Animal(-30, Y + 300, 0), Animal(30, Y + 300, 0)},
         1,
         127,
         127 / 1150.0f},
        {"a ray along a box edge is inside that slab", {Animal(45, Y + 300, 0)}, 1, 127, 127 / 1150.0f},
        {"just past the edge it misses", {Animal(45.5f, Y + 300, 0)}, -1, 1700, 0.72f},
        {"a target turned by 45 degrees is a turned box",
         {Animal(0, Y + 300, 45)},
         1,
         300 - 45 / std::sqrt(0.5f) - 88,
         (300 - 45 / std::sqrt(0.5f) - 88) / 1150},
    };
    for (const BumpCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<AnimalDefinition> animals{Animal(0, Y, 180)};
        animals.insert(animals.end(), c.others.begin(), c.others.end());
        // Squeezed vertically on screen, so every case stays inside the playable area; the rules
        // work in the phase's own units.
        PhaseDefinition phase = Phase(animals);
        phase.scaleY = 0.5f;
        TrelixGameController* game = Play(Level({phase}));
        TrelixAnimal* tapped = game->AnimalAt(0);
        float hit = 0;
        TrelixAnimal* obstacle = game->Board().FindNearestObstacle(tapped, hit);
        EXPECT_EQ(obstacle, c.obstacle < 0 ? nullptr : game->AnimalAt(c.obstacle));

        Vec2 start = tapped->Position();
        ClearSounds();
        int vibrations = engine::Vibration::Count();
        Tap(*tapped);
        ASSERT_TRUE(tapped->IsMoving());
        EXPECT_EQ(Played(c.obstacle < 0 ? "click" : "tan"), 1);
        EXPECT_EQ(Played(c.obstacle < 0 ? "tan" : "click"), 0);
        EXPECT_EQ(engine::Vibration::Count(), vibrations + (c.obstacle >= 0 ? 1 : 0)); // the setting is on

        // Still on its way shortly before the end, at the target right after it.
        double ran = 1.0 / 60; // the tap's frame
        Seconds(c.seconds - ran - 0.03);
        if (c.travel > 0) {
            EXPECT_LT(tapped->Position().y - start.y, c.travel - 0.01f);
        }
        Seconds(0.05);
        if (c.obstacle < 0) {
            EXPECT_NEAR(tapped->Position().y - start.y, 1700, 0.01f);
            EXPECT_FALSE(tapped->IsActive());
        } else {
            EXPECT_NEAR(tapped->Position().y - start.y, c.travel, 0.05f);
            EXPECT_TRUE(tapped->IsActive());
        }
    }
}

TEST_F(BoardTaps, AStopSquashesForAMomentAndTheAnimalRestsWhereItStopped) {
    Play(Level({Phase({Animal(0, -100, 180), Animal(0, 45, 0)})})); // 60 ahead: it stays put
    TrelixAnimal* tapped = AnimalAt(0);
    engine::Vec3 rest = tapped->Rect()->LocalScale();
    Tap(*tapped);
    Seconds(0.12); // the run of 0 units takes its shortest time, 0.1 s; then 0.08 s squashed
    EXPECT_NEAR(tapped->Rect()->LocalScale().x, rest.x * 0.86f, 1e-4f);
    EXPECT_TRUE(tapped->IsMoving());
    Seconds(0.1);
    EXPECT_EQ(tapped->Rect()->LocalScale(), rest);
    EXPECT_FALSE(tapped->IsMoving());
    EXPECT_TRUE(tapped->PressButton()->Interactable());
    EXPECT_EQ(tapped->Position(), Vec2(0, -100));
}

TEST_F(BoardTaps, ABlockedAnimalRunsOnWhenItsObstacleLeftMeanwhile) {
    // The obstacle faces right, across the tapped animal's path, 955 units ahead.
    TrelixGameController* game = Play(Level({Phase({Animal(0, -500, 180), Animal(0, 500, 90)})}));
    TrelixAnimal* blocked = game->AnimalAt(0);
    TrelixAnimal* obstacle = game->AnimalAt(1);
    Tap(*blocked);
    Seconds(0.1);
    Tap(*obstacle); // free to the right: it escapes while the other still runs
    EXPECT_TRUE(obstacle->IsEscaping());
    Seconds(0.6);
    // The stop found the way free, so the blocked animal went on off the board, without a sound.
    EXPECT_TRUE(blocked->IsEscaping());
    Seconds(1);
    EXPECT_FALSE(blocked->IsActive());
    EXPECT_FALSE(obstacle->IsActive());
    EXPECT_EQ(Played("tan"), 1);
    EXPECT_EQ(Played("click"), 1);
    EXPECT_EQ(game->Remaining(), 0);
}

TEST_F(BoardTaps, ATurningAnimalIsStillAnObstacleAnEscapingOneIsNot) {
    TrelixGameController* game =
        Play(Level({Phase({Animal(0, -500, 180), Animal(0, 0, 270), Animal(0, 400, 90)})}));
    TrelixAnimal* bottom = game->AnimalAt(0);
    TrelixAnimal* top = game->AnimalAt(2);
    Tap(*game->AnimalAt(1)); // the middle one escapes to the left, across the path
    float hit = 0;
    EXPECT_EQ(game->Board().FindNearestObstacle(bottom, hit), top);
    EXPECT_NEAR(hit, 900 - 45, 0.01f);
    // A turning animal counts where it is, with the angle it turns to.
    top->SetAngle(0, TrelixAnimal::Turn::Animated);
    EXPECT_TRUE(top->IsMoving());
    EXPECT_EQ(game->Board().FindNearestObstacle(bottom, hit), top);
    EXPECT_NEAR(hit, 900 - 85, 0.01f);
}

// ---- Tools that change what a tap does -------------------------------------------------------------

TEST_F(BoardTaps, TheFlipToolSpendsAPropAndTurnsTheTappedAnimalAround) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 0), Animal(200, 0, 0)})}));
    int before = TrelixPort::TrelixSave::PropCount(Prop::Rotate);
    game->SetToolMode(TrelixPort::ToolMode::Rotate);
    TrelixAnimal* animal = game->AnimalAt(0);
    Tap(*animal);
    EXPECT_EQ(TrelixPort::TrelixSave::PropCount(Prop::Rotate), before - 1);
    EXPECT_EQ(game->CurrentToolMode(), TrelixPort::ToolMode::None);
    EXPECT_EQ(animal->Angle(), 180);
    EXPECT_EQ(Played("button"), 1);
    EXPECT_TRUE(animal->IsMoving());
    Seconds(0.25);
    EXPECT_TRUE(animal->IsMoving());
    Seconds(0.05);
    EXPECT_FALSE(animal->IsMoving());
    EXPECT_FLOAT_EQ(animal->Rect()->LocalRotation(), 180);
    EXPECT_TRUE(animal->IsActive()); // turned, not sent off

    // With no prop left the tap does nothing to the board.
    TrelixPort::TrelixSave::SetProp(Prop::Rotate, 0);
    game->SetToolMode(TrelixPort::ToolMode::Rotate);
    Tap(*game->AnimalAt(1));
    EXPECT_EQ(game->AnimalAt(1)->Angle(), 0);
    EXPECT_FALSE(game->AnimalAt(1)->IsMoving());
}

TEST_F(BoardTaps, TheRemoveToolTakesTheTappedAnimalOffAndCountsIt) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 0), Animal(0, 300, 0)})}));
    game->SetToolMode(TrelixPort::ToolMode::Remove);
    TrelixAnimal* animal = game->AnimalAt(1); // blocked by nothing it would need: removal ignores paths
    Tap(*animal);
    EXPECT_EQ(TrelixPort::TrelixSave::PropCount(Prop::Remove), 2);
    EXPECT_TRUE(animal->IsEscaping());
    Seconds(0.4);
    EXPECT_FALSE(animal->IsActive());
    EXPECT_EQ(game->Remaining(), 1);
}

// ---- Stranded animals ----------------------------------------------------------------------------

TEST_F(BoardTaps, AnAnimalRestingOutsideThePlayableAreaIsTakenOffWithinAFifthOfASecond) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 0), Animal(100, 0, 0)})}));
    TrelixAnimal* animal = game->AnimalAt(1);
    // Put it at x = 366 of the screen rectangle's space, just past the edge at 365.
    engine::Node* screen = Screen();
    Vec2 world = screen->LocalToWorld({366, 0});
    animal->Rect()->SetAnchoredPosition(animal->Rect()->Parent()->WorldToLocal(world));
    ASSERT_TRUE(game->Board().IsOutsidePlayableArea(*animal));

    // Not while the board is held (the pause popup here).
    game->ShowCocosPause();
    Seconds(0.5);
    EXPECT_TRUE(animal->IsActive());
    game->CloseCocosPause(game->Hud().PausePopup());

    Seconds(0.21);
    EXPECT_FALSE(animal->IsActive());
    EXPECT_EQ(game->Remaining(), 1);
    EXPECT_TRUE(game->AnimalAt(0)->IsActive());

    // x = 364 stays.
    game = Play(Level({Phase({Animal(0, 0, 0), Animal(100, 0, 0)})}));
    animal = game->AnimalAt(1);
    animal->Rect()->SetAnchoredPosition(
        animal->Rect()->Parent()->WorldToLocal(Screen()->LocalToWorld({364, 0})));
    Seconds(0.5);
    EXPECT_TRUE(animal->IsActive());
}

} // namespace
} // namespace TrelixTest
