// Levels past a generated set: the options a file's "source" line gives back, the place in the
// set's last tenth each level is planned at, and the board kept for a number when the proof
// rejects some.
#include "LevelFile.h"
#include "rules/LevelGenerator.h"
#include "rules/LevelRandom.h"

#include <gtest/gtest.h>
#include <string>

namespace TrelixPort::LevelTool {
namespace {

std::string Text(const LevelDefinition& level) {
    LevelDatabase one;
    one.levels = {level};
    return WriteLevelText(one);
}

// Quick to build: the figures a board is chosen by matter less here than its being the same.
GenerateOptions LightSet() {
    GenerateOptions options;
    options.count = 200;
    options.seed = 2025;
    options.candidates = 2;
    options.trapRuns = 8;
    return options;
}

TEST(LevelRandom, SkippingIsDrawingAndThrowingAway) {
    for (std::uint64_t count : {0ull, 1ull, 7ull, 1000ull}) {
        LevelRandom drawn(42), skipped(42);
        for (std::uint64_t i = 0; i < count; ++i)
            drawn.Next();
        skipped.Skip(count);
        EXPECT_EQ(drawn.Next(), skipped.Next()) << count;
    }
}

TEST(GenerateCommand, ReadsBackWhatItWritesAndNothingElse) {
    GenerateOptions options;
    options.count = 200;
    options.seed = 18446744073709551615ull;
    options.candidates = 5;
    options.trapRuns = 40;
    std::optional<GenerateOptions> read = ParseGenerateCommand(GenerateCommand(options));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->count, 200);
    EXPECT_EQ(read->seed, options.seed);
    EXPECT_EQ(read->candidates, 5);
    EXPECT_EQ(read->trapRuns, 40);
    read = ParseGenerateCommand("trelix-levels generate --seed 9 --count 30");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->count, 30);
    EXPECT_EQ(read->seed, 9u);
    EXPECT_EQ(read->candidates, GenerateOptions{}.candidates);
    for (const char* text :
         {"", "hand-made", "trelix-levels generate", "trelix-levels generate --count 200",
          "trelix-levels generate --seed 1", "trelix-levels generate --count 200 --seed",
          "trelix-levels generate --count 0 --seed 1", "trelix-levels generate --count 2x --seed 1",
          "trelix-levels generate --count 20 --seed -1",
          "trelix-levels generate --count 20 --seed 1 --runs -4",
          "trelix-levels generate --count 20 --seed 1 --threads 3",
          "trelix-levels solve --count 20 --seed 1"})
        EXPECT_FALSE(ParseGenerateCommand(text)) << text;
}

TEST(EndlessLevels, GoRoundTheLastTenthOfTheSet) {
    struct Case {
        int count, number, grade;
    };
    for (Case c : {Case{200, 201, 180}, Case{200, 202, 181}, Case{200, 220, 199}, Case{200, 221, 180},
                   Case{200, 1000, 199}, Case{12, 13, 11}, Case{12, 40, 11}, Case{3, 4, 2}, Case{1, 2, 2}})
        EXPECT_EQ(EndlessGrade(c.count, c.number), c.grade) << c.count << " levels, level " << c.number;
    // The plan goes with the grade: every fifth level of the band is a breather of one difficult
    // phase, the others have two.
    const GenerateOptions set = LightSet();
    auto all = [](const LevelDefinition&, int, const std::atomic<bool>*) { return true; };
    for (int number = 201; number <= 205; ++number)
        EXPECT_EQ(GenerateEndlessLevel(set, number, all)->level.phases.size(), number == 205 ? 2u : 3u)
            << "level " << number;
}

TEST(EndlessLevels, ABoardTheProofRejectsGivesWayToAnotherOfTheSameNumber) {
    const GenerateOptions set = LightSet();
    auto all = [](const LevelDefinition&, int, const std::atomic<bool>*) { return true; };
    std::optional<EndlessLevel> first = GenerateEndlessLevel(set, 203, all);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->attempt, 0);
    EXPECT_EQ(first->level.id, "203");
    EXPECT_EQ(Text(GenerateEndlessLevel(set, 203, all)->level), Text(first->level));
    EXPECT_NE(Text(GenerateEndlessLevel(set, 204, all)->level), Text(first->level));

    // The first board's last phase is not proven: the next attempt's board is kept, the same one
    // every time.
    const std::string rejected = Text(first->level);
    const int lastPhase = static_cast<int>(first->level.phases.size()) - 1;
    auto notTheFirst = [&](const LevelDefinition& level, int phase, const std::atomic<bool>*) {
        return phase != lastPhase || Text(level) != rejected;
    };
    std::optional<EndlessLevel> second = GenerateEndlessLevel(set, 203, notTheFirst);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->attempt, 1);
    EXPECT_EQ(second->level.id, "203");
    EXPECT_NE(Text(second->level), rejected);
    EXPECT_EQ(Text(GenerateEndlessLevel(set, 203, notTheFirst)->level), Text(second->level));

    int proofs = 0;
    EXPECT_FALSE(GenerateEndlessLevel(set, 203, [&](const LevelDefinition&, int, const std::atomic<bool>*) {
        ++proofs;
        return false;
    }));
    EXPECT_EQ(proofs, EndlessAttempts) << "each board is given up at its first phase";
}

} // namespace
} // namespace TrelixPort::LevelTool
