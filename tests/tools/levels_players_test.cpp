// The three players of the level tool measured on hand-made boards whose answers are known: the
// careless player's trap rate, the sensible player's failure rate and the shortest solution.
#include "LevelStats.h"
#include "PlayerModels.h"

#include <gtest/gtest.h>

namespace TrelixPort::LevelTool {
namespace {

TrelixBoard Board(std::vector<BoardAnimal> animals) {
    return TrelixBoard(std::move(animals), engine::Matrix2D::Identity());
}

// A column facing down: one escape order, nothing to think about.
TrelixBoard Column() {
    return Board({{{0, 285}, 0}, {{0, 95}, 0}, {{0, -95}, 0}, {{0, -285}, 0}});
}

// Four animals each blocking the next in a ring: nothing is free, and whichever of the four is
// bumped leaves its neighbour's line, after which the ring unwinds. One deliberate bump, and no
// wrong one to make.
TrelixBoard RingEveryBumpOpens() {
    return Board({{{-150, 200}, 90}, {{150, 200}, 0}, {{150, -200}, 270}, {{-150, -200}, 180}});
}

// Nothing is free and each of the five animals can be bumped: bumps of 2 or 4 open the board, a
// bump of 0 closes it for good, bumps of 1 or 3 leave a board where one bump in three is fatal.
// A sensible player fails (1 + 1/3 + 0 + 1/3 + 0) / 5 = 1/3 of the time.
TrelixBoard RingWithWrongBumps() {
    return Board({{{90, 15}, 270}, {{15, -90}, 270}, {{-180, -60}, 180}, {{-210, 180}, 90}, {{-45, 165}, 0}});
}

// Escapes clear it (1, 2, 3, 0), but the one bump available at the start, animal 0's, freezes all
// four: a trap for the careless player only.
TrelixBoard AnyFirstBumpIsFatal() {
    return Board({{{-130, 30}, 90}, {{1, -70}, 180}, {{132, -70}, 270}, {{92, 61}, 0}});
}

// Animal 2 runs into animal 0's path before it can leave, and nothing else moves.
TrelixBoard HeadOn() {
    return Board({{{-200, 0}, 90}, {{200, 0}, 270}, {{0, 300}, 180}});
}

bool Clears(TrelixBoard board, const std::vector<int>& taps) {
    for (int tap : taps) {
        if (board.Tap(tap).result == TapResult::Ignored) return false;
    }
    return board.Remaining() == 0;
}

TEST(LevelPlayers, EachPlayerIsMeasuredOnBoardsWithKnownAnswers) {
    struct Case {
        const char* what;
        TrelixBoard board;
        double sensible; // exact
        int bumps;       // deliberate bumps of the shortest solution
        std::uint64_t orders;
        double trapAtLeast, trapAtMost;
    };
    const Case cases[] = {
        {"a column", Column(), 0, 0, 1, 0, 0},
        {"a ring every bump opens", RingEveryBumpOpens(), 0, 1, 4, 1, 1},
        {"a ring with wrong bumps", RingWithWrongBumps(), 1.0 / 3, 1, 2, 1, 1},
        {"a board whose only bump is fatal", AnyFirstBumpIsFatal(), 0, 0, 1, 0.3, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SensibleResult sensible = SensibleFailure(c.board);
        EXPECT_TRUE(sensible.exact);
        EXPECT_NEAR(sensible.failure, c.sensible, 1e-9);
        ShortestSolution shortest = FindShortestSolution(c.board);
        ASSERT_EQ(shortest.status, SolveStatus::Solved);
        EXPECT_TRUE(shortest.exact);
        EXPECT_EQ(shortest.bumps, c.bumps);
        EXPECT_TRUE(Clears(c.board, shortest.taps));
        EXPECT_EQ(shortest.orders.count, c.orders);
        EXPECT_TRUE(shortest.orders.exact);
        double trap = TrapRate(c.board, 400, 9);
        EXPECT_GE(trap, c.trapAtLeast);
        EXPECT_LE(trap, c.trapAtMost);
    }
}

TEST(LevelPlayers, TheSensiblePlayerAlwaysLosesWhereNothingCanWin) {
    SensibleResult sensible = SensibleFailure(HeadOn());
    EXPECT_TRUE(sensible.exact);
    EXPECT_EQ(sensible.failure, 1);
    EXPECT_EQ(FindShortestSolution(HeadOn()).status, SolveStatus::Unsolvable);
}

TEST(LevelPlayers, RingsLeftOnceEscapesAreExhaustedBoundTheBumps) {
    EXPECT_EQ(StuckRings(Column()), 0);
    EXPECT_EQ(StuckRings(RingEveryBumpOpens()), 1);
    // Two rings apart: each needs a bump of its own.
    const TrelixBoard ring = RingEveryBumpOpens();
    std::vector<BoardAnimal> two(ring.Animals().begin(), ring.Animals().end());
    for (BoardAnimal a : ring.Animals()) {
        a.position.x += 700;
        two.push_back(a);
    }
    TrelixBoard board = Board(two);
    EXPECT_EQ(StuckRings(board), 2);
    ShortestSolution shortest = FindShortestSolution(board);
    EXPECT_EQ(shortest.bumps, 2);
    EXPECT_TRUE(shortest.exact);
    EXPECT_EQ(SensibleFailure(board).failure, 0);
}

} // namespace
} // namespace TrelixPort::LevelTool
