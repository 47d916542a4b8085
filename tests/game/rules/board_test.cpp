// The board model: taps applied as the game applies them, and its cached obstacles held against
// the plain obstacle search.
#include "rules/TrelixBoardRules.h"

#include <gtest/gtest.h>
#include <random>

namespace TrelixPort {
namespace {

using engine::Vec2;
using R = TrelixBoardRules;

TrelixBoard Board(std::vector<BoardAnimal> animals) {
    return TrelixBoard(std::move(animals), engine::Matrix2D::Identity());
}

TEST(RulesBoard, CachedObstaclesMatchThePlainSearchThroughRandomPlay) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-330, 330);
    std::uniform_int_distribution<int> quarter(0, 3), odd(0, 359), pick(0, 11), chance(0, 3);
    for (int round = 0; round < 300; ++round) {
        std::vector<BoardAnimal> animals;
        for (int i = 0; i < 12; ++i) {
            // Mostly axis-aligned, some turned by any whole angle; boxes may overlap.
            float angle = chance(rng) == 0 ? static_cast<float>(odd(rng)) : 90.0f * quarter(rng);
            animals.push_back({{std::round(coord(rng)), std::round(coord(rng))}, angle});
        }
        TrelixBoard board = Board(animals);
        for (int step = 0; step < 40 && board.Remaining() > 0; ++step) {
            for (int i = 0; i < board.Count(); ++i) {
                if (!board.IsActive(i)) continue;
                float cached = -1, plain = -1;
                int a = board.Obstacle(i, &cached);
                int b = R::FindNearestObstacle(board.Animals(), i, plain);
                ASSERT_EQ(a, b) << "round " << round << " step " << step << " animal " << i;
                ASSERT_EQ(cached, plain) << "round " << round << " step " << step << " animal " << i;
            }
            board.Tap(pick(rng));
        }
    }
}

TEST(RulesBoard, TapsEscapeBumpAndTakeOffAnimalsThatStopOutside) {
    // 0 faces right towards 1, which faces up and is free.
    TrelixBoard board = Board({{{0, 0}, 90}, {{300, 0}, 180}});
    EXPECT_FALSE(board.IsFree(0));
    TapOutcome bump = board.Tap(0);
    EXPECT_EQ(bump.result, TapResult::Stopped);
    EXPECT_FLOAT_EQ(bump.plan.hitDistance, 255);
    EXPECT_EQ(board.Animal(0).position, (Vec2{167, 0}));
    EXPECT_EQ(board.Tap(0).plan.travel, 0); // now 88 short: a further tap does not move it
    EXPECT_EQ(board.Tap(1).result, TapResult::Escaped);
    EXPECT_EQ(board.Tap(0).result, TapResult::Escaped);
    EXPECT_EQ(board.Remaining(), 0);
    EXPECT_EQ(board.Tap(0).result, TapResult::Ignored);

    // A run that ends beyond x = 365 of the screen rectangle takes the animal off.
    TrelixBoard edge = Board({{{200, 0}, 90}, {{600, 0}, 180}});
    EXPECT_EQ(edge.Tap(0).result, TapResult::RemovedOutside);
    EXPECT_EQ(edge.Remaining(), 1);
    // Resting outside is enough for the periodic check.
    EXPECT_EQ(edge.RecycleStrandedAnimals(), 1);
    EXPECT_EQ(edge.Remaining(), 0);
}

TEST(RulesBoard, StuckMeansEveryAnimalLeftIsBlocked) {
    TrelixBoard board = Board({{{-200, 0}, 90}, {{200, 0}, 270}, {{0, 300}, 180}});
    EXPECT_FALSE(board.IsStuck()); // the third one can leave
    board.Tap(2);
    EXPECT_TRUE(board.IsStuck()); // two animals face each other
    board.Tap(0);
    EXPECT_TRUE(board.IsStuck());
    EXPECT_EQ(board.Remaining(), 2);
}

TEST(RulesBoard, ForPhaseBuildsThePhaseAsLoadPhaseDoes) {
    LevelDefinition level;
    level.gameX = 20;
    PhaseDefinition phase;
    phase.scaleX = phase.scaleY = 1;
    phase.animals = {{100, 0, -90, ""}, {-100, 50, 89.5f, "niu"}};
    level.phases = {phase, phase};

    TrelixBoard easy = TrelixBoard::ForPhase(level, 0);
    TrelixBoard difficult = TrelixBoard::ForPhase(level, 1);
    EXPECT_EQ(easy.Animal(0).position, (Vec2{100, 0}));
    EXPECT_EQ(difficult.Animal(0).position, (Vec2{100 * 1.2f, 0})); // spacing 1.2
    EXPECT_EQ(difficult.Animal(0).angle, 270);
    EXPECT_EQ(difficult.Animal(1).angle, 90);

    PhaseFit fit = R::CalculateFit(level, level.phases[1], true);
    Vec2 expected = R::PhaseToLevelArea(level, level.phases[1], fit).TransformPoint({120, 0});
    EXPECT_EQ(difficult.LevelAreaPosition(0), expected);
    EXPECT_EQ(TrelixBoard::ForPhase(level, 2).Count(), 0);
}

TEST(RulesBoard, StateHashDependsOnWhoIsLeftAndWhereNotOnTheOrderOfTaps) {
    std::vector<BoardAnimal> animals = {{{-200, 0}, 270}, {{200, 0}, 90}, {{0, 0}, 0}, {{0, -400}, 90}};
    TrelixBoard a = Board(animals), b = Board(animals);
    a.Tap(0);
    a.Tap(1);
    b.Tap(1);
    b.Tap(0);
    EXPECT_EQ(a.StateHash(), b.StateHash());
    TrelixBoard c = a;
    c.Tap(2); // bumps towards animal 3
    EXPECT_EQ(c.Remaining(), a.Remaining());
    EXPECT_NE(c.StateHash(), a.StateHash());
}

} // namespace
} // namespace TrelixPort
