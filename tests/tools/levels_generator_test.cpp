// The level tool's generator: reproducible files whose levels pass the validator and follow the
// sizes and the rise in difficulty the level sequence asks for.
#include "LevelFile.h"
#include "LevelGenerator.h"
#include "LevelStats.h"
#include "LevelValidator.h"

#include <gtest/gtest.h>

namespace TrelixPort::LevelTool {
namespace {

TEST(LevelGenerator, TheSameSeedGivesTheSameBytes) {
    GenerateOptions options;
    options.count = 8;
    options.seed = 3;
    options.candidates = 3;
    options.trapRuns = 16;
    std::string first = WriteLevelText(GenerateLevels(options));
    EXPECT_EQ(WriteLevelText(GenerateLevels(options)), first);
    options.seed = 4;
    EXPECT_NE(WriteLevelText(GenerateLevels(options)), first);
}

TEST(LevelGenerator, GeneratedLevelsValidateAndKeepTheirSizes) {
    GenerateOptions options;
    options.count = 40;
    options.seed = 11;
    options.candidates = 3;
    options.trapRuns = 24;
    LevelDatabase db = GenerateLevels(options);
    ValidationReport report = Validate(db);
    for (const Issue& issue : report.issues)
        ADD_FAILURE() << issue.ToString();
    ASSERT_EQ(db.levels.size(), 40u);
    ASSERT_EQ(db.order.size(), 40u);
    for (const LevelDefinition& level : db.levels) {
        ASSERT_FALSE(level.phases.empty()) << level.id;
        int easy = static_cast<int>(level.phases[0].animals.size());
        EXPECT_GE(easy, 4) << level.id;
        EXPECT_LE(easy, 12) << level.id;
        for (size_t p = 1; p < level.phases.size(); ++p) {
            int hard = static_cast<int>(level.phases[p].animals.size());
            EXPECT_GE(hard, 14) << level.id << " phase " << p;
            EXPECT_LE(hard, 48) << level.id << " phase " << p;
        }
    }
    // The first level teaches the rule: one obvious order.
    TrelixBoard first = TrelixBoard::ForPhase(db.levels[0], 0);
    EXPECT_EQ(CountEscapeOrders(first, 1000, 10000).count, 1u);
}

TEST(LevelGenerator, LaterPhasesAreHarderThanEarlyOnes) {
    GenerateOptions options;
    options.count = 60;
    options.seed = 5;
    options.candidates = 4;
    options.trapRuns = 32;
    LevelDatabase db = GenerateLevels(options);
    StatsOptions stats;
    stats.trapRuns = 100;
    auto mean = [&](size_t from, size_t to, auto figure) {
        double sum = 0;
        int n = 0;
        for (size_t i = from; i < to; ++i) {
            for (size_t p = 1; p < db.levels[i].phases.size(); ++p) {
                sum += figure(ComputePhaseStats(db.levels[i], static_cast<int>(p), stats));
                ++n;
            }
        }
        return sum / std::max(1, n);
    };
    auto trap = [](const PhaseStats& s) { return s.trapRate; };
    auto animals = [](const PhaseStats& s) { return static_cast<double>(s.animals); };
    EXPECT_LT(mean(2, 12, trap) + 0.15, mean(48, 60, trap));
    EXPECT_LT(mean(2, 12, animals) + 10, mean(48, 60, animals));
}

TEST(LevelGenerator, PhasesHitTheirTargetTrapRate) {
    LevelRandom random(21);
    // A gadget's rate depends on the board around it, so the rate comes out near the target.
    for (double target : {0.0, 0.6}) {
        PhaseRequest request{30, true, target, 6, 48};
        LevelDefinition level;
        level.phases = {PhaseDefinition{}, GeneratePhase(request, random, "Difficult")};
        double rate = TrapRate(TrelixBoard::ForPhase(level, 1), 400, 2);
        EXPECT_NEAR(rate, target, 0.2) << "target " << target;
    }
}

} // namespace
} // namespace TrelixPort::LevelTool
