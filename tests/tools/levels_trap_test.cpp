// The trap families the level tool reads from a board: at the sensible player's first losing
// decision, what kind of move loses, how the ring it ends on closes, its size, and whether the
// loss is sealed at once.
#include "HandMadeBoards.h"
#include "rules/LevelStats.h"
#include "rules/TrapFamily.h"

#include <gtest/gtest.h>

namespace TrelixPort::LevelTool {
namespace {

using namespace HandMade;

TEST(TrapFamily, BoardsNoChoiceLosesHaveNoFamily) {
    // A ring that any bump opens, and a column.
    for (const TrelixBoard& board : {Ring(), Board({{{0, 285}, 0}, {{0, 95}, 0}, {{0, -95}, 0}})}) {
        TrapReading reading = ReadTrap(board);
        EXPECT_TRUE(reading.decided);
        EXPECT_FALSE(reading.Losable());
        EXPECT_EQ(reading.Family(), "");
    }
}

TEST(TrapFamily, AnUnclearableBoardHasNoDecisionToLose) {
    EXPECT_FALSE(ReadTrap(HeadOn()).Losable());
}

TEST(TrapFamily, TheOutsideTailIntoARingIsReadAsSuch) {
    // Animals 2, 3, 4, 1 block each other in a ring; 0 hangs on it from outside. Its bump runs
    // 137 into the ring and takes 1's place: a ring of four that never opens again.
    TrelixBoard board = RingWithWrongBumps();
    TrapReading reading = ReadTrap(board);
    ASSERT_TRUE(reading.decided);
    ASSERT_EQ(reading.losing.size(), 1u);
    const LosingMove& move = reading.losing.front();
    EXPECT_EQ(move.animal, 0);
    EXPECT_EQ(move.kind, TapKind::Bump);
    EXPECT_EQ(move.travel, 137);
    EXPECT_EQ(move.side, RingSide::Outside);
    EXPECT_EQ(move.ringSize, 4);
    EXPECT_TRUE(move.atOnce);
    EXPECT_EQ(reading.Family(), "bump outside 4");
    EXPECT_TRUE(reading.path.empty()); // the first board is the decision
}

TEST(TrapFamily, StatsCountTheFamiliesAndTheFatalBumpsOfATenth) {
    // Ten levels, one a tenth: a column (nothing to lose) and the ring hung with a tail, whose
    // fatal bump and failure rate then make up the whole set's.
    auto phase = [](std::vector<AnimalDefinition> animals) {
        PhaseDefinition p;
        p.scaleX = p.scaleY = p.spineScale = 1;
        p.animals = std::move(animals);
        return p;
    };
    LevelDatabase database;
    for (int i = 0; i < 10; ++i) {
        LevelDefinition level;
        level.id = std::to_string(i + 1);
        level.phases.push_back(phase({{0, 190, 0, "zhu"}, {0, 0, 0, "niu"}}));
        if (i % 2 == 0) {
            level.phases.push_back(phase({{75, 12.5f, 270, "zhu"},
                                          {12.5f, -75, 270, "niu"},
                                          {-150, -50, 180, "yang"},
                                          {-175, 150, 90, "gou"},
                                          {-37.5f, 137.5f, 0, "tu"}}));
        }
        database.levels.push_back(level);
        database.order.push_back(level.id);
    }
    std::vector<PhaseStats> stats = ComputeStats(database, {.trapRuns = 50});
    std::vector<TenthStats> tenths = SummarizeByTenth(database, stats);
    for (int t = 0; t < 10; ++t) {
        SCOPED_TRACE(t);
        if (t % 2 == 0) {
            EXPECT_EQ(tenths[t].losable, 1);
            ASSERT_EQ(tenths[t].families.size(), 1u);
            EXPECT_EQ(tenths[t].families.front(), (std::pair<std::string, int>{"bump outside 4", 1}));
            EXPECT_EQ(tenths[t].topKindShare, 0.2);
        } else {
            EXPECT_EQ(tenths[t].losable, 0);
            EXPECT_TRUE(tenths[t].families.empty());
        }
    }
    SetStats set = SummarizeSet(database, stats);
    EXPECT_EQ(set.fatalBumps, 5);
    EXPECT_EQ(set.losableHard, 5);
    EXPECT_DOUBLE_EQ(set.commonFailureShare, 1);
    EXPECT_DOUBLE_EQ(set.commonFailure, 0.333);
    EXPECT_DOUBLE_EQ(set.commonTravelShare, 1);
    EXPECT_EQ(set.firstAlwaysLost, "");
}

} // namespace
} // namespace TrelixPort::LevelTool
