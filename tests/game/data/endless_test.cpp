// The endless levels' options, read from the level file's source line (with one fallback), the
// fault when no board of a level is proven, and a making no longer wanted cancelled at once.
#include "data/TrelixEndless.h"
#include "engine/core/Errors.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using TrelixPort::LevelDatabase;
using TrelixPort::TrelixEndless;
using namespace TrelixPort::LevelTool;
using namespace std::chrono_literals;

std::string Board(const TrelixPort::LevelDefinition& level) {
    std::ostringstream text;
    for (const TrelixPort::PhaseDefinition& phase : level.phases) {
        for (const TrelixPort::AnimalDefinition& a : phase.animals)
            text << a.x << ' ' << a.y << ' ' << a.angle << ' ' << a.type << ';';
        text << '\n';
    }
    return text.str();
}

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
        TrelixEndless::Make(
            set, 13, [](const TrelixPort::LevelDefinition&, int, const std::atomic<bool>*) { return false; });
        FAIL() << "no board was proven";
    } catch (const engine::InvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Endless level 13: none of its 8 boards was proven solvable.");
    }
    EXPECT_EQ(TrelixEndless::Make(set, 13).level.id, "13");
}

// The shipped set's levels take 0.2-0.7 s each here: a level begun in place of the one being made,
// or the game quitting, waits only for the worker to notice its cancel flag.
TEST(Endless, ALevelNoLongerWantedIsCancelledNotWaitedFor) {
    GenerateOptions set; // the shipped set's options
    set.count = 200;
    set.seed = 2025;
    const auto timed = [](auto&& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     start);
    };
    const auto limit = 100ms; // the worker stops within a millisecond of its own time; the rest is load
    std::optional<TrelixEndless> endless(std::in_place, set);
    endless->Begin(201);
    std::this_thread::sleep_for(30ms);
    EXPECT_LT(timed([&] { endless->Begin(202); }), limit) << "another level begun";
    std::this_thread::sleep_for(30ms);
    // The level cancelled is made again, unchanged, when it is wanted after all.
    EXPECT_EQ(Board(endless->Take(201)), Board(TrelixEndless::Make(set, 201).level));
    std::this_thread::sleep_for(30ms); // 202, begun by Take, is being made
    EXPECT_LT(timed([&] { endless.reset(); }), limit) << "going away";
}

} // namespace
