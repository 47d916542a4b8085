// The endless levels' options, read from the level file's source line (with one fallback), and
// the fault when no board of a level is proven.
#include "data/TrelixEndless.h"
#include "engine/core/Errors.h"

#include <gtest/gtest.h>

namespace {

using TrelixPort::LevelDatabase;
using TrelixPort::TrelixEndless;
using namespace TrelixPort::LevelTool;

TEST(Endless, GoesOnWithTheOptionsThatWroteTheSetElseTheFallbackSeed) {
    LevelDatabase set;
    set.order = {"1", "2", "3"};
    set.source = "trelix-levels generate --count 30 --seed 9 --candidates 4 --runs 20";
    GenerateOptions options = TrelixEndless::SetOptions(set);
    EXPECT_EQ(options.count, 30);
    EXPECT_EQ(options.seed, 9u);
    EXPECT_EQ(options.candidates, 4);
    EXPECT_EQ(options.trapRuns, 20);
    for (const char* source : {"", "made by hand"}) {
        set.source = source;
        options = TrelixEndless::SetOptions(set);
        EXPECT_EQ(options.count, 3) << source;
        EXPECT_EQ(options.seed, TrelixEndless::FallbackSeed) << source;
        EXPECT_EQ(options.candidates, GenerateOptions{}.candidates) << source;
    }
}

TEST(Endless, ALevelWithNoProvenBoardFailsNamingIt) {
    GenerateOptions set;
    set.count = 12;
    set.seed = 3;
    set.candidates = 2;
    set.trapRuns = 8;
    try {
        TrelixEndless::Make(set, 13, [](const TrelixPort::LevelDefinition&, int) { return false; });
        FAIL() << "no board was proven";
    } catch (const engine::InvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Endless level 13: none of its 8 boards was proven solvable.");
    }
    EXPECT_EQ(TrelixEndless::Make(set, 13).level.id, "13");
}

} // namespace
