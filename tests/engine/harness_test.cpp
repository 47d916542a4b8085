// The harness: exact stepping, a first scene with hooks, and a clean process between tests.

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/testing/Harness.h"
#include "engine/testing/SanitizerRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
using engine::testing::HarnessOptions;

namespace {
// Checks that the harness steps exact frame counts, that engine state and registered statics are
// back at their defaults once it is gone, and that it can start from a scene file with start-up
// hooks around the load. The sanitizer log reader is tested here too, on plain strings without an
// engine. g_holder stands for a static in a program: the StaticReset beside it registers the
// function that puts it back to 0, and a test dirties it to see that function run.
int g_holder = 0;
StaticReset s_resetHolder([] { g_holder = 0; });
} // namespace

TEST(HarnessTest, StepsExactFramesAndSeconds) {
    engine::testing::Harness h;
    h.Seconds(0.28); // 16.8 steps: the 17 frames that cover it
    EXPECT_EQ(Time::FrameCount(), 17);
    h.Frames(3);
    EXPECT_EQ(Time::FrameCount(), 20);
    int frames = 0;
    // The predicate's fifth call comes after only four frames, which takes the count from 20 to
    // 24.
    EXPECT_TRUE(h.RunUntil([&] { return ++frames == 5; }, 10));
    EXPECT_EQ(Time::FrameCount(), 24);
    EXPECT_FALSE(h.RunUntil([] { return false; }, 2));
}

TEST(HarnessTest, LeavesNoStateForTheNextTest) {
    std::string prefsFolder;
    Ref<Node> node;
    {
        engine::testing::Harness h({.args = {"--date", "20240101"}});
        prefsFolder = h.PrefsFolder();
        // rfind with position 0 can match only at the start, so a result of 0 means the path
        // begins with the harness's folder.
        EXPECT_EQ(Prefs::FilePath().rfind(prefsFolder, 0), 0u);
        g_holder = 5;
        // The Ref is declared outside the block so that it outlives the harness and can show that
        // the node was destroyed with it.
        node = Node::Create("left over");
        Time::SetTimeScale(0.5f);
        h.Frames(3);
        Log::Info("captured line");
        EXPECT_TRUE(h.Log().Contains("captured line"));
    }
    EXPECT_EQ(g_holder, 0);
    EXPECT_FALSE(node);
    EXPECT_FALSE(std::filesystem::exists(prefsFolder));
    engine::testing::Harness h;
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(SceneManager::ActiveScene().RootNodes().empty());
    EXPECT_NE(h.PrefsFolder(), prefsFolder);
}

TEST(HarnessTest, StartsLikeTheGameWhenGivenAFirstScene) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    const auto root = std::filesystem::temp_directory_path() / ("trelix-harness-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Scenes");
    std::ofstream(root / "Scenes/loading.json") << R"({ "nodes": [ { "name": "Bar" } ] })";
    HarnessOptions bad;
    bad.args = {"--frames", "x"};
    EXPECT_THROW(engine::testing::Harness{bad}, std::runtime_error); // and leaves nothing behind
    std::vector<std::string> order;
    // The hooks must be added before the Harness is built, because they run inside its
    // constructor. They capture order by reference, so it is declared outside the harness's block.
    Application::AddStartupHook(StartupStage::BeforeFirstScene, [&] { order.push_back("before"); });
    Application::AddStartupHook(StartupStage::AfterFirstScene,
                                [&] { order.push_back("after " + SceneManager::ActiveScene().Name()); });
    {
        engine::testing::Harness h({.resourceRoot = root.string(), .firstScene = "loading"});
        EXPECT_EQ(order, (std::vector<std::string>{"before", "after loading"}));
        EXPECT_NE(h.Find("Bar"), nullptr);
        EXPECT_THROW(h.LoadScene("absent"), std::runtime_error);
        EXPECT_THROW(h.LoadSceneJson("bad", "{"), std::runtime_error);
    }
    std::filesystem::remove_all(root);
}

// What the sanitizers print, as the runs of our programs in the tests read it: the report's first
// line wherever it starts, and nothing from a clean run's log.
TEST(HarnessTest, SanitizerReportFindsTheFirstLineOfEachSanitizersReport) {
    struct Case {
        const char* output;
        const char* report;
    };
    // The expected text stops at the line break and drops any log lines before the report. The
    // third case has no ==pid== marker, unlike the first two.
    const Case cases[] = {
        {"[info] TRELIX_SCENE_FLOW main\n=====\n==7292==ERROR: LeakSanitizer: detected memory "
         "leaks\n\nDirect leak",
         "==7292==ERROR: LeakSanitizer: detected memory leaks"},
        {"==7869==ERROR: AddressSanitizer: heap-use-after-free on address 0x606000001760\nREAD of size 16",
         "==7869==ERROR: AddressSanitizer: heap-use-after-free on address 0x606000001760"},
        {"ok\n../../engine/src/ui/Graphic.cpp:40:12: runtime error: signed integer overflow\n",
         "../../engine/src/ui/Graphic.cpp:40:12: runtime error: signed integer overflow"},
        {"[info] Audio: dummy device at 44100 Hz\n[info] QV Ads Stage bridge installed\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::testing::SanitizerReport(c.output), c.report) << c.output;
}
