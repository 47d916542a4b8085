// The launch options read from the arguments: each value refused with the option's name and the
// value itself, or given to the run as a checked value.

#include "engine/app/LaunchOptions.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The engine's options and one a game adds.
LaunchRead Read(std::vector<std::string> args) {
    // The constructor takes one iterator from each of two Engine() calls, which is only valid
    // while both calls hand back the same list. Copying it here lets the game's option be added
    // without touching the engine's own list.
    std::vector<CommandLine::Option> options(LaunchOptions::Engine().begin(), LaunchOptions::Engine().end());
    options.push_back({"--endless-delay", "a game's own"});
    // The program's name goes in front, where a real argument list has it, so the rows below hold
    // only what a user would type after it.
    args.insert(args.begin(), "trelix");
    return ReadLaunchOptions(args, options);
}

// Each row pairs the arguments with a piece of text the error must contain. The first row of an
// option usually spells out its whole message, and later ones check only that the refused value is
// quoted back. Several values sit just past a limit: 15 and 8193 lie one outside 16 to 8192, and
// 4294967296 is 2^32, one more than 32 bits can hold. 20230229 has the right shape but is no date,
// as 2023 was no leap year.
TEST(LaunchOptions, RefusesABadValueNamingTheOptionAndTheValue) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused{
        {{"--screen-size", "zh"}, "--screen-size: expected WxH (16 to 8192), got \"zh\""},
        {{"--screen-size", "0x0"}, "got \"0x0\""},
        {{"--screen-size", "15x800"}, "got \"15x800\""},
        {{"--screen-size", "750x8193"}, "got \"750x8193\""},
        {{"--screen-size", "99999999x1"}, "got \"99999999x1\""},
        {{"--screen-size", "750x"}, "got \"750x\""},
        {{"--screen-size", "x1334"}, "got \"x1334\""},
        {{"--screen-size", "750x1334x2"}, "got \"750x1334x2\""},
        {{"--screen-size", "-750x1334"}, "got \"-750x1334\""},
        {{"--screen-size", "750.5x1334"}, "got \"750.5x1334\""},
        {{"--safe-area", "-1,0"},
         "--safe-area: expected TOP,BOTTOM[,LEFT,RIGHT] in whole pixels (0 to 8192)"},
        {{"--safe-area", "8193,0"}, "got \"8193,0\""},
        {{"--safe-area", "99999999999999999999,0"}, "got \"99999999999999999999,0\""},
        {{"--safe-area", "44"}, "got \"44\""},
        {{"--safe-area", "1,2,3,4,5"}, "got \"1,2,3,4,5\""},
        {{"--safe-area", "1,,2"}, "got \"1,,2\""},
        {{"--safe-area", "1,2,"}, "got \"1,2,\""},
        {{"--safe-area", "1.5,2"}, "got \"1.5,2\""},
        {{"--screenshot", "1.0"}, "--screenshot: expected T=FILE with T in seconds, got \"1.0\""},
        {{"--screenshot", "=a.png"}, "got \"=a.png\""},
        {{"--dump-tree", "-1=a.json"}, "--dump-tree: expected T=FILE"},
        {{"--dump-tree", "1="}, "--dump-tree: expected T=FILE with T in seconds, got \"1=\""},
        {{"--frames", "0"}, "--frames: expected a positive whole number, got \"0\""},
        {{"--seconds", "nan"}, "--seconds: expected a number of seconds, got \"nan\""},
        {{"--seed", "4294967296"}, "--seed: expected an unsigned 32-bit number"},
        {{"--date", "20230229"}, "--date: expected a calendar date YYYYMMDD, got \"20230229\""},
        {{"--screen-size"}, "--screen-size"}, // no value at all
        {{"--safe-area="}, "--safe-area: expected a value after \"=\""},
        {{"--screen-size", ""}, "--screen-size: expected a value, got an empty one"},
        {{"--screen-size", "750x1334", "--screen-size", "1080x2400"}, "--screen-size"}, // one only
        {{"--screen-sise", "750x1334"}, "unknown launch option \"--screen-sise\""},
    };
    for (const auto& [args, says] : refused) {
        const LaunchRead read = Read(args);
        // A substring search, so a row may name just the part of the message it cares about.
        EXPECT_NE(read.error.find(says), std::string::npos)
            << args[0] << " " << args.back() << ": " << read.error;
        // This matters most for the row giving --screen-size twice: its first value, 750x1334, is
        // valid on its own, yet must not survive the error.
        EXPECT_EQ(read.options.screenSize, std::nullopt); // nothing half-read is handed on
        EXPECT_TRUE(read.given.values.empty());
    }
}

// One run mixes both spellings, "--seconds=2.5" and "--seed" followed by "0", with switches, a
// repeated option and the game's own option, so that they are also shown not to disturb each
// other.
TEST(LaunchOptions, GivesEachValueChecked) {
    const LaunchRead read = Read({"--headless",
                                  "--automation",
                                  "--frames",
                                  "12",
                                  "--seconds=2.5",
                                  "--seed",
                                  "0",
                                  "--date",
                                  "20240229",
                                  "--screen-size",
                                  "1080x2400",
                                  "--safe-area",
                                  "44,34,0,8",
                                  "--screenshot",
                                  "2=b.png",
                                  "--screenshot",
                                  "0.5=a=1.png",
                                  "--dump-tree",
                                  "1e-1=t.json",
                                  "--endless-delay",
                                  "3",
                                  "-trelix-autogame",
                                  "--prefs",
                                  "p"});
    ASSERT_EQ(read.error, "");
    const LaunchOptions& o = read.options;
    EXPECT_TRUE(o.headless && o.automation && !o.help);
    EXPECT_EQ(o.frames, 12);
    // 2.5 has an exact binary form, so comparing with == is sound here.
    EXPECT_EQ(o.seconds, 2.5);
    // Zero is a real seed and must stay distinct from no seed, which is nullopt in the second half
    // of this test.
    EXPECT_EQ(o.seed, 0u);
    EXPECT_EQ(o.screenSize, (LaunchOptions::Size{1080, 2400}));
    // The fields follow the order of the option's text: top 44, bottom 34, left 0, right 8.
    EXPECT_EQ(o.safeArea, (Application::Insets{44, 34, 0, 8}));
    // In time order; a file name may hold "=".
    EXPECT_EQ(o.screenshots, (std::vector<LaunchOptions::TimedFile>{{0.5, "a=1.png"}, {2, "b.png"}}));
    // The time may be written with an exponent: 1e-1 reads as the same double as the literal 0.1.
    EXPECT_EQ(o.treeDumps, (std::vector<LaunchOptions::TimedFile>{{0.1, "t.json"}}));
    EXPECT_EQ(o.prefs, "p");
    EXPECT_EQ(o.resources, std::nullopt);
    // The game's option is kept as given; its own switch is no option at all.
    EXPECT_EQ(read.given.values.at("--endless-delay"), std::vector<std::string>{"3"});
    EXPECT_EQ(read.given.values.count("-trelix-autogame"), 0u);

    // Absent, nothing is limited or set; two or three edges leave the rest at 0.
    const LaunchRead bare = Read({"--safe-area", "44,34,5"});
    ASSERT_EQ(bare.error, "");
    // A 0 here can only mean that no limit was given, since the table above shows "--frames 0"
    // being refused.
    EXPECT_EQ(bare.options.frames, 0);
    EXPECT_LT(bare.options.seconds, 0);
    EXPECT_EQ(bare.options.seed, std::nullopt);
    EXPECT_EQ(bare.options.screenSize, std::nullopt);
    // Three edges fill top, bottom and left, so only the right one falls back to 0.
    EXPECT_EQ(bare.options.safeArea, (Application::Insets{44, 34, 5, 0}));
}

} // namespace
