// The command line: arguments exactly as given, registered options parsed, the rest left alone.

#include "engine/core/CommandLine.h"
#include "engine/core/StaticReset.h"

#include <gtest/gtest.h>

using engine::CommandLine;

namespace {
struct CommandLineTest : ::testing::Test {
    void SetUp() override {
        CommandLine::RegisterFlag("--headless", "no window");
        CommandLine::RegisterOption("--frames", "frame limit");
        CommandLine::RegisterOption("--screenshot", "T=FILE", true);
    }
    void TearDown() override { engine::StaticReset::ResetAll(); }
    // Reads argv against the registered options and keeps both, as the frame loop does.
    std::string Parse(std::vector<const char*> argv) {
        std::vector<std::string> args(argv.begin(), argv.end());
        CommandLine::Parsed parsed = CommandLine::Read(args, CommandLine::Registered());
        std::string error = parsed.error;
        CommandLine::Keep(std::move(args), std::move(parsed));
        return error;
    }
};
} // namespace

TEST_F(CommandLineTest, KeepsArgumentsExactlyAndParsesRegisteredOptions) {
    // The list mixes both ways of giving a value, after an equals sign and as the next argument,
    // with words and single-dash arguments that nobody registered.
    ASSERT_EQ(Parse({"trelix", "-trelix-autogame", "--frames", "12", "--screenshot=1=a.png", "--headless",
                     "extra", "--screenshot", "2=b.png", "-unknown=3", "-trelix-autogame-x"}),
              "");
    EXPECT_EQ(CommandLine::Args(),
              (std::vector<std::string>{"trelix", "-trelix-autogame", "--frames", "12",
                                        "--screenshot=1=a.png", "--headless", "extra", "--screenshot",
                                        "2=b.png", "-unknown=3", "-trelix-autogame-x"}));
    EXPECT_TRUE(CommandLine::HasArg("-trelix-autogame"));
    // HasArg compares whole arguments, so the beginning of a longer one does not count.
    EXPECT_FALSE(CommandLine::HasArg("-trelix-auto"));
    EXPECT_TRUE(CommandLine::Flag("--headless"));
    // A registered name can also be asked for without its dashes.
    EXPECT_TRUE(CommandLine::Flag("headless"));
    EXPECT_EQ(CommandLine::Value("--frames"), "12");
    // Only the first equals sign separates name from value: "--screenshot=1=a.png" gives
    // "1=a.png". Values keep the order of the command line.
    EXPECT_EQ(CommandLine::Values("--screenshot"), (std::vector<std::string>{"1=a.png", "2=b.png"}));
    EXPECT_EQ(CommandLine::Value("-unknown"), std::nullopt); // a single dash: the game's own
    EXPECT_NE(CommandLine::Help().find("--frames VALUE"), std::string::npos);
}

TEST_F(CommandLineTest, AbsentOptionsReadEmptyAndMalformedOnesAreErrors) {
    ASSERT_EQ(Parse({"trelix"}), "");
    EXPECT_FALSE(CommandLine::Flag("--headless"));
    EXPECT_EQ(CommandLine::Value("--frames"), std::nullopt);
    EXPECT_TRUE(CommandLine::Values("--screenshot").empty());

    EXPECT_NE(Parse({"trelix", "--frames"}).find("--frames"), std::string::npos);
    // Giving --frames twice is an error because it was registered without the final true that
    // --screenshot has.
    EXPECT_NE(Parse({"trelix", "--frames", "1", "--frames", "2"}).find("--frames"), std::string::npos);
    // Five is the size of the last list alone, so each Parse replaces the earlier arguments
    // instead of adding to them.
    EXPECT_EQ(CommandLine::Args().size(), 5u); // kept as given even when an option is malformed

    // Each once passed without a word: an empty value took the next option as its own, and a
    // misspelt option changed nothing.
    const std::vector<std::pair<std::vector<const char*>, const char*>> refused{
        {{"trelix", "--frames=", "--headless"}, "--frames: expected a value"},
        {{"trelix", "--frames", ""}, "--frames: expected a value"},
        {{"trelix", "--framse", "6"}, "unknown launch option \"--framse\""},
        {{"trelix", "--headles"}, "unknown launch option \"--headles\""},
    };
    // The search is for part of the message, so text around it may change without breaking the
    // test.
    for (const auto& [argv, says] : refused)
        EXPECT_NE(Parse(argv).find(says), std::string::npos) << argv[1];
}
