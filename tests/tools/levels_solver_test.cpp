// The level tool's solver: it finds a clearing tap order exactly when one exists, bumps included.
#include "HandMadeBoards.h"
#include "LevelValidator.h"
#include "rules/LevelStats.h"
#include "rules/TrelixSolver.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace TrelixPort::LevelTool {
namespace {

using engine::Vec2;
using namespace HandMade;

bool HasBump(TrelixBoard board, const std::vector<int>& taps) {
    bool bump = false;
    for (int tap : taps)
        bump = bump || !board.Tap(tap).plan.escape;
    return bump;
}

TEST(LevelSolver, HandMadeBoards) {
    struct Case {
        const char* what;
        TrelixBoard board;
        SolveStatus status;
        bool escapesAlone;
    };
    const Case cases[] = {
        {"a column", Column(), SolveStatus::Solved, true},
        {"a ring that only a bump opens", Ring(), SolveStatus::Solved, false},
        {"a board where any first bump is fatal", AnyFirstBumpIsFatal(), SolveStatus::Solved, true},
        {"two animals facing each other", HeadOn(), SolveStatus::Unsolvable, false},
    };
    for (const Case& c : cases) {
        SolveResult result = Solve(c.board);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(EscapeWaves(c.board).cleared, c.escapesAlone) << c.what;
        if (result.status == SolveStatus::Solved) {
            EXPECT_TRUE(Clears(c.board, result.taps)) << c.what;
            EXPECT_EQ(HasBump(c.board, result.taps), !c.escapesAlone) << c.what;
        }
    }
}

TEST(LevelSolver, OnlyADeliberateBumpOpensTheRing) {
    TrelixBoard board = Ring();
    EXPECT_TRUE(board.IsStuck()); // the game would point at the shuffle tool
    for (int i = 0; i < board.Count(); ++i)
        EXPECT_FALSE(board.IsFree(i));
    TrelixBoard bumped = board;
    bumped.Tap(0); // animal 0 leaves animal 3's column
    EXPECT_TRUE(bumped.IsFree(3));
    EXPECT_EQ(Solve(bumped).status, SolveStatus::Solved);
}

TEST(LevelSolver, EveryFirstBumpOfTheFatalBoardLeavesItUnsolvable) {
    TrelixBoard board = AnyFirstBumpIsFatal();
    int bumps = 0;
    for (int i = 0; i < board.Count(); ++i) {
        TapPlan plan = board.Plan(i);
        if (plan.escape || plan.travel < MinUsefulTravel) continue;
        ++bumps;
        TrelixBoard after = board;
        after.Tap(i);
        EXPECT_EQ(Solve(after).status, SolveStatus::Unsolvable) << "first bump of animal " << i;
        EXPECT_TRUE(after.IsStuck()) << "first bump of animal " << i;
        EXPECT_TRUE(UsefulTaps(after).empty()) << "first bump of animal " << i;
    }
    EXPECT_EQ(bumps, 1);
    EXPECT_GT(TrapRate(board, 400, 9), 0.3);
    EXPECT_EQ(TrapRate(Column(), 400, 9), 0);
}

// An exhaustive search with no pruning at all: every useful tap from every state, states told
// apart by their exact contents.
bool BruteForceSolvable(const TrelixBoard& board, std::set<std::vector<float>>& seen) {
    if (board.Remaining() == 0) return true;
    std::vector<float> key;
    for (const BoardAnimal& a : board.Animals())
        key.insert(key.end(), {a.active ? 1.0f : 0.0f, a.position.x, a.position.y});
    if (!seen.insert(key).second) return false;
    for (int tap : UsefulTaps(board)) {
        TrelixBoard next = board;
        next.Tap(tap);
        if (BruteForceSolvable(next, seen)) return true;
    }
    return false;
}

// Random boards: half of them scattered animals, half the ring above with its corners jittered
// and two animals added, where bumps often decide.
TEST(LevelSolver, AgreesWithExhaustiveSearchOnRandomSmallBoards) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> cell(-5, 5), quarter(0, 3), jitter(-60, 60);
    auto fits = [](const std::vector<BoardAnimal>& animals, const BoardAnimal& a) {
        for (const BoardAnimal& b : animals) {
            if (BoxesOverlap(a.position, a.angle, b.position, b.angle)) return false;
        }
        return true;
    };
    int solvable = 0, unsolvable = 0, needBumps = 0;
    for (int round = 0; round < 600; ++round) {
        std::vector<BoardAnimal> animals;
        if (round % 2 == 1) {
            const TrelixBoard ring = Ring();
            for (BoardAnimal a : ring.Animals()) {
                a.position += Vec2{static_cast<float>(jitter(rng)), static_cast<float>(jitter(rng))};
                if (fits(animals, a)) animals.push_back(a);
            }
        }
        const size_t count = animals.size() + (round % 2 == 1 ? 2 : 6);
        while (animals.size() < count) {
            BoardAnimal a{{cell(rng) * 60.0f, cell(rng) * 70.0f}, 90.0f * quarter(rng)};
            if (fits(animals, a)) animals.push_back(a);
        }
        TrelixBoard board = Board(animals);
        std::set<std::vector<float>> seen;
        bool expected = BruteForceSolvable(board, seen);
        SolveResult result = Solve(board);
        ASSERT_NE(result.status, SolveStatus::Unknown) << "round " << round;
        ASSERT_EQ(result.status == SolveStatus::Solved, expected) << "round " << round;
        if (expected) {
            EXPECT_TRUE(Clears(board, result.taps)) << "round " << round;
        }
        (expected ? solvable : unsolvable)++;
        needBumps += expected && !EscapeWaves(board).cleared;
    }
    // The sample must hold every kind of board, or the agreement proves little.
    EXPECT_GT(solvable, 40) << unsolvable << " unsolvable, " << needBumps << " needing bumps";
    EXPECT_GT(unsolvable, 40) << solvable << " solvable, " << needBumps << " needing bumps";
    EXPECT_GT(needBumps, 40) << solvable << " solvable, " << unsolvable << " unsolvable";
}

TEST(LevelSolver, EscapeOrdersAreCountedUpToTheCap) {
    EXPECT_EQ(CountEscapeOrders(Column(), 1000, 10000).count, 1u);
    TrelixBoard apart = Board({{{-300, 0}, 270}, {{300, 0}, 90}, {{0, 300}, 180}, {{0, -300}, 0}});
    EXPECT_EQ(CountEscapeOrders(apart, 1000, 10000).count, 24u);
    CountResult capped = CountEscapeOrders(apart, 10, 10000);
    EXPECT_TRUE(capped.capped);
    EXPECT_EQ(capped.count, 10u);
    EXPECT_EQ(CountEscapeOrders(HeadOn(), 1000, 10000).count, 0u);
}

TEST(LevelSolver, RunningOutOfStatesSaysUnknown) {
    // Two rings apart: a board that takes more than one state to search (the head-on pair is
    // refused at once, its ring being one where nothing can ever move).
    std::vector<BoardAnimal> animals;
    const TrelixBoard ring = Ring(); // a range-for over a temporary's member would outlive it
    for (float dx : {0.0f, 700.0f}) {
        for (BoardAnimal a : ring.Animals()) {
            a.position.x += dx;
            animals.push_back(a);
        }
    }
    SolveResult result = Solve(Board(animals), {1});
    EXPECT_EQ(result.status, SolveStatus::Unknown);
    EXPECT_TRUE(result.taps.empty());
    EXPECT_EQ(Solve(Board(animals)).status, SolveStatus::Solved);
    EXPECT_EQ(Solve(HeadOn(), {1}).status, SolveStatus::Unsolvable);
}

} // namespace
} // namespace TrelixPort::LevelTool
