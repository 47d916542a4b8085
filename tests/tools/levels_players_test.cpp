// The three players of the level tool measured on hand-made boards whose answers are known: the
// careless player's trap rate, the sensible player's failure rate and the shortest solution.
#include "HandMadeBoards.h"
#include "rules/LevelStats.h"
#include "rules/PlayerModels.h"

#include <gtest/gtest.h>

namespace TrelixPort::LevelTool {
namespace {

using namespace HandMade;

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
        {"a ring every bump opens", Ring(), 0, 1, 4, 1, 1},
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
    EXPECT_EQ(StuckRings(Ring()), 1);
    // Two rings apart: each needs a bump of its own.
    const TrelixBoard ring = Ring();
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
