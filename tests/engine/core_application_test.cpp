// The application: start-up order, the headless loop and its limits, subsystems, launch errors.

#include "engine/app/FrameLoop.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Component.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {
// The one log that components, subsystems and hooks all write to, so their relative order can be
// checked. StaticReset does not empty it: a test that runs the loop twice clears it by hand.
std::vector<std::string> g_events;

struct Counter : Component {
    void Update() override { g_events.push_back("update"); }
};

struct Recorder : Subsystem {
    int quitAtFrame;
    explicit Recorder(int quitAt) : quitAtFrame(quitAt) {}
    void OnStartup() override { g_events.push_back("subsystem start"); }
    void OnLateFrame() override {
        if (Time::FrameCount() == quitAtFrame) Application::Get().Quit(7);
    }
    void OnShutdown() override { g_events.push_back("subsystem stop"); }
};

struct ApplicationTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("trelix-app-" + std::to_string(getpid()));
    void SetUp() override {
        g_events.clear();
        std::filesystem::create_directories(dir / "res/Scenes");
        // The temporary stream closes at the end of the statement, so the scene is on disk before
        // Run reads it. Its "type" must match the name registered below.
        std::ofstream(dir / "res/Scenes/loading.json")
            << R"({ "nodes": [ { "name": "Root", "components": [ { "type": "Counter" } ] } ] })";
        RegisterComponent<Counter>("Counter");
    }
    void TearDown() override {
        StaticReset::ResetAll();
        std::filesystem::remove_all(dir);
    }
    int Run(std::vector<std::string> extra) {
        std::vector<std::string> args{"trelix",      "--headless",
                                      "--resources", (dir / "res").string(),
                                      "--prefs",     (dir / "prefs").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        // argv points into the strings of args: the pointers are taken after the last insert,
        // which could move them, and by reference, since a copy would die with each turn of the
        // loop.
        for (auto& a : args)
            argv.push_back(a.c_str());
        return FrameLoop::Run(static_cast<int>(argv.size()), argv.data(), LaunchSettings{});
    }
};

int Count(const std::string& what) {
    return static_cast<int>(std::count(g_events.begin(), g_events.end(), what));
}
} // namespace

TEST_F(ApplicationTest, StartsInOrderAndStopsAfterTheFrameLimit) {
    Application::AddSubsystem(std::make_unique<Recorder>(-1));
    Application::AddStartupHook(StartupStage::AfterFirstScene,
                                [] { g_events.push_back("after " + SceneManager::ActiveScene().Name()); });
    // Added after the AfterFirstScene hook yet run before it: the stage decides, not the order of
    // adding. The scene's name is still empty here, so the entry reads "before "; it is pushed
    // ahead of the throw.
    Application::AddStartupHook(StartupStage::BeforeFirstScene, [] {
        g_events.push_back("before " + SceneManager::ActiveScene().Name());
        throw std::runtime_error("a failing hook does not stop the start"); // logged, start goes on
    });
    EXPECT_EQ(Run({"--frames", "5", "-trelix-autogame"}), 0);
    // Ends the test here if fewer entries came, as begin() + 3 would then run past the end.
    ASSERT_GE(g_events.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(g_events.begin(), g_events.begin() + 3)),
              (std::vector<std::string>{"subsystem start", "before ", "after loading"}));
    EXPECT_EQ(Count("update"), 5);
    EXPECT_EQ(g_events.back(), "subsystem stop");
    EXPECT_TRUE(Application::Get().IsHeadless());
    EXPECT_TRUE(CommandLine::HasArg("-trelix-autogame"));
}

TEST_F(ApplicationTest, SecondsLimitAndQuitEndTheLoop) {
    EXPECT_EQ(Run({"--seconds", "0.5"}), 0);
    // Half a second gives 30 updates, so the headless loop counts 60 frames to the second.
    EXPECT_EQ(Count("update"), 30);
    StaticReset::ResetAll();
    g_events.clear();
    RegisterComponent<Counter>("Counter");
    Application::AddSubsystem(std::make_unique<Recorder>(3));
    EXPECT_EQ(Run({"--frames", "100"}), 7);
    // The quit comes in the late part of frame 3, after that frame's update, so three are counted
    // and the limit of 100 is not reached.
    EXPECT_EQ(Count("update"), 3);
}

TEST_F(ApplicationTest, MalformedLaunchOptionsStopBeforeAnyFrame) {
    // The first entry spells out its type so that the list's type can be deduced. Seed 4294967296
    // is 2^32, one more than 32 bits hold, and 20230230 would be 30 February.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--frames", "abc"},
                                         {"--frames", "0"},
                                         {"--frames", "2.5"},
                                         {"--seconds", "-1"},
                                         {"--seconds", "inf"},
                                         {"--seed", "x1"},
                                         {"--seed", "4294967296"},
                                         {"--seed", "-1"},
                                         {"--date", "20230230"},
                                         {"--date", "2024-01-01"},
                                         {"--frames"}}) {
        EXPECT_EQ(Run(bad), 2) << bad[0];
        EXPECT_EQ(Count("update"), 0) << bad[0];
        StaticReset::ResetAll();
        RegisterComponent<Counter>("Counter");
    }
    // The accepted side of the same limits: 29 February in a leap year, and 2^32 - 1.
    EXPECT_EQ(Run({"--date", "20240229", "--seed", "4294967295", "--frames", "1"}), 0);
    EXPECT_EQ(CommandLine::Value("--date"), "20240229");
}
