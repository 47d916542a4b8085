// The real executable, headless: start-up through the loading screen into the start screen, the
// loading bar as drawn, and broken level data shown on the loading screen.
#include "TrelixGameRun.h"
#include "engine/render/Texture.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class GameRun : public TrelixRunTest {
protected:
    // Runs trelix headless with these options; returns its exit code. Its log goes to log.txt.
    int Run(const std::string& options) {
        std::string command = std::string(TRELIX_BINARY_DIR) + "/game/trelix --headless --prefs " +
                              (_dir / "prefs").string() + " --log " + (_dir / "log.txt").string() + " " +
                              options + " > " + (_dir / "stdout.txt").string() + " 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Path(const std::string& name) const { return (_dir / name).string(); }
};

// Share of the loading bar's length drawn in the fill's warm yellow, along the bar's middle row.
double BarFilled(const std::string& png) {
    auto picture = engine::Texture::LoadFile(png);
    if (!picture) return -1;
    // The bar: 522 x 30 units centred 380 units below the middle of the 750-wide design canvas.
    const double unit = picture->Width() / 750.0;
    const int y = static_cast<int>(picture->Height() / 2.0 + 380 * unit);
    const int x0 = static_cast<int>(picture->Width() / 2.0 - 255 * unit),
              x1 = static_cast<int>(picture->Width() / 2.0 + 255 * unit);
    int warm = 0;
    for (int x = x0; x < x1; ++x) {
        engine::Color c = picture->GetPixel(x, y);
        if (c.r > 0.85f && c.g > 0.55f && c.b < 0.45f) ++warm;
    }
    return static_cast<double>(warm) / (x1 - x0);
}

// Every node of a tree dump with its path, depth first.
void Collect(const nlohmann::json& node, std::vector<const nlohmann::json*>& out) {
    out.push_back(&node);
    for (const auto& child : node["children"])
        Collect(child, out);
}

std::vector<const nlohmann::json*> Nodes(const std::string& dump) {
    std::vector<const nlohmann::json*> out;
    static nlohmann::json tree;
    tree = nlohmann::json::parse(dump, nullptr, false);
    if (tree.is_discarded()) return out;
    for (const auto& scene : tree["scenes"])
        for (const auto& node : scene["nodes"])
            Collect(node, out);
    return out;
}

TEST_F(GameRun, LoadingScreenFillsItsBarAndLeadsToTheStartScreen) {
    ASSERT_EQ(Run("--seconds 6 --screenshot 1.0=" + Path("at1.png") + " --screenshot 3.0=" + Path("at3.png") +
                  " --dump-tree 3.45=" + Path("at345.json") + " --dump-tree 3.65=" + Path("at365.json")),
              0)
        << Read("stdout.txt");
    std::string log = Read("log.txt");
    auto loading = log.find("TRELIX_SCENE_FLOW loading"), start = log.find("TRELIX_SCENE_FLOW start");
    ASSERT_NE(loading, std::string::npos) << log;
    ASSERT_NE(start, std::string::npos) << log;
    EXPECT_LT(loading, start);

    // Still loading after 3.45 s of game time; the start screen by 3.65 s.
    auto has = [](const std::string& dump, const std::string& component) {
        for (auto* n : Nodes(dump))
            for (const auto& c : (*n)["components"])
                if (c == component) return true;
        return false;
    };
    EXPECT_TRUE(has(Read("at345.json"), "TrelixLoadingView"));
    EXPECT_FALSE(has(Read("at365.json"), "TrelixLoadingView"));

    double at1 = BarFilled(Path("at1.png")), at3 = BarFilled(Path("at3.png"));
    EXPECT_LT(at1, 0.05) << "the bar is empty during the logo time";
    EXPECT_GT(at3, 0.55) << "about 0.72 of the bar after 3 s";
    EXPECT_LT(at3, 0.9);
}

TEST_F(GameRun, BrokenLevelDataIsReportedOnTheLoadingScreen) {
    struct Case {
        const char* name;
        const char* levels; // null: the file is removed
        const char* message;
    };
    const Case cases[] = {
        {"missing", nullptr, "Converted level data was not found."},
        {"not JSON", "{\"levels\": [", "Converted level data is invalid."},
        {"no levels", "{\"order\": [\"1\"]}", "Converted level data is invalid."},
    };
    for (const auto& c : cases) {
        fs::remove_all(_dir / "resources");
        fs::path root = CopyResources();
        fs::remove(root / "Trelix/Data/levels.json");
        if (c.levels) std::ofstream(root / "Trelix/Data/levels.json") << c.levels;
        fs::remove(_dir / "log.txt");
        ASSERT_EQ(Run("--seconds 5 --resources " + root.string() + " --dump-tree 4.5=" + Path("tree.json") +
                      " --screenshot 4.5=" + Path(std::string("broken-") + (c.levels ? "1" : "0") + ".png")),
                  0)
            << c.name << "\n"
            << Read("stdout.txt");
        std::string log = Read("log.txt");
        EXPECT_NE(log.find(c.message), std::string::npos) << c.name << "\n" << log;
        EXPECT_EQ(log.find("TRELIX_SCENE_FLOW start"), std::string::npos) << c.name;

        bool shown = false;
        for (auto* n : Nodes(Read("tree.json")))
            if ((*n)["path"].get<std::string>().ends_with("LoadingError/Message") && (*n)["active"] == true &&
                n->contains("text") && (*n)["text"].get<std::string>().find(c.message) != std::string::npos)
                shown = true;
        EXPECT_TRUE(shown) << c.name;
    }
}

TEST_F(GameRun, MistypedLaunchOptionsAreRefusedByName) {
    // Each once ran as if it were absent, or took the next option as its value.
    // (--frames ends the run even where the misspelling is ignored.)
    for (const char* options : {"--secnds 1 --frames 30", "--prefs= --frames 30"}) {
        EXPECT_EQ(Run(options), 2) << options;
        EXPECT_NE(Read("stdout.txt").find(std::string(options).substr(0, 7)), std::string::npos)
            << options << "\n"
            << Read("stdout.txt");
    }
}

// Under automation standard output is for answers alone: a refused option once printed the start-up's
// log lines there (the loading scene went on loading) and the error only among them.
TEST_F(GameRun, UnderAutomationARefusedOptionLeavesStandardOutputEmpty) {
    fs::create_directories(_dir / "script");
    const std::pair<std::string, std::string> cases[] = {
        {"--screen-size zh", "--screen-size: expected WxH (16 to 8192), got \"zh\""},
        {"--safe-area 44,-1", "--safe-area: expected TOP,BOTTOM[,LEFT,RIGHT]"},
        {"--screen-size", "--screen-size"},
        {"--input " + Path("script"), "is a folder"}, // a file read at start-up, after the log began
    };
    for (const auto& [options, says] : cases) {
        const std::string command =
            std::string(TRELIX_BINARY_DIR) + "/game/trelix --headless --automation --prefs " + Path("prefs") +
            " " + options + " < /dev/null > " + Path("stdout.txt") + " 2> " + Path("stderr.txt");
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << options;
        EXPECT_EQ(Read("stdout.txt"), "") << options;
        EXPECT_NE(Read("stderr.txt").find(says), std::string::npos) << options << "\n" << Read("stderr.txt");
    }
}

// The engine names no game: the game gives its own name, and without --prefs its store is where
// saved games have always been, so a player's progress is found.
TEST_F(GameRun, WithoutPrefsTheStoreIsFoundInTheGamesOwnFolder) {
    fs::create_directories(_dir / "data/Trelix");
    std::ofstream(_dir / "data/Trelix/prefs.json") << R"({"TrelixStage.Level": 30})";
    const std::string command =
        "XDG_DATA_HOME=" + Path("data") + " " + TRELIX_BINARY_DIR +
        "/game/trelix --headless --locale en --seconds 5 --dump-tree 4.8=" + Path("tree.json") + " > " +
        Path("stdout.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << Read("stdout.txt");
    EXPECT_EQ(TextAt(nlohmann::json::parse(Read("tree.json")), OnCanvas(Paths::Start::LevelLabel)),
              "Level 30");
}

TEST_F(GameRun, AScreenshotThatCannotBeWrittenIsLoggedAsFailed) {
    // A full disk once wrote nothing and logged success.
    EXPECT_EQ(Run("--seconds 0.2 --screenshot 0.1=/dev/full"), 0);
    EXPECT_NE(Read("log.txt").find("Screenshot /dev/full failed"), std::string::npos) << Read("log.txt");
}

TEST_F(GameRun, StopSignalsEndAHeadlessRunCleanly) {
    // A log per run: with one shared log the second run's wait for its start-up line would end at
    // once on the first run's line, and its signal could arrive before the handlers are in place.
    auto LogName = [](int signal) { return "log-" + std::to_string(signal) + ".txt"; };
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) { // SIGHUP once ended it without shutting down
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string log = (_dir / LogName(signal)).string(), prefs = (_dir / "prefs").string();
            std::string game = std::string(TRELIX_BINARY_DIR) + "/game/trelix";
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(game.c_str(), game.c_str(), "--headless", "--prefs", prefs.c_str(), "--log", log.c_str(),
                  "--seconds", "100000", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Into the run (the handlers are in place from the start; a signal during start-up ends the first
        // frame).
        for (int i = 0;
             i < 100 && Read(LogName(signal)).find("TRELIX_SCENE_FLOW loading") == std::string::npos; ++i)
            usleep(50000);
        usleep(200000);
        kill(child, signal);
        int status = 0;
        for (int i = 0; i < 400 && waitpid(child, &status, WNOHANG) == 0; ++i)
            usleep(50000);
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL); // it never acted on the signal
            waitpid(child, &status, 0);
            FAIL() << "signal " << signal << " did not stop the run";
        }
        ASSERT_TRUE(WIFEXITED(status)) << signal;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_NE(Read(LogName(signal)).find("Stopping on signal " + std::to_string(signal)),
                  std::string::npos);
    }
}

// A second game on a store in use is refused with the reason and writes nothing: two games once
// saved over each other's progress (the level went backwards) and each other's temporary file.
TEST_F(GameRun, ASecondGameOnTheSameStoreIsRefusedAndTheFirstKeepsItsProgress) {
    fs::create_directories(_dir / "prefs");
    std::ofstream(_dir / "prefs" / "prefs.json") << R"({"TrelixStage.Level": 30})";
    Child first({std::string(TRELIX_BINARY_DIR) + "/game/trelix", "--headless", "--automation", "--prefs",
                 Path("prefs"), "--log", Path("first.txt")});
    ASSERT_TRUE(first.Started());
    ASSERT_EQ(first.ReadLine().rfind("ready", 0), 0u);
    EXPECT_EQ(first.Ask("advance 1").rfind("ok", 0), 0u);

    EXPECT_EQ(Run("--frames 30"), 2);
    EXPECT_NE(Read("stdout.txt").find("Another game is running with the preferences in \"" + Path("prefs")),
              std::string::npos)
        << Read("stdout.txt");

    EXPECT_EQ(first.Ask("quit"), "ok \"quit\"");
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_NE(Read("prefs/prefs.json").find("\"TrelixStage.Level\": 30"), std::string::npos)
        << Read("prefs/prefs.json");
    // Once the first has gone, the next game starts on the store.
    EXPECT_EQ(Run("--frames 3"), 0) << Read("stdout.txt");
}

TEST_F(GameRun, AnInputScriptThatIsAFolderIsRefused) {
    fs::create_directories(_dir / "script");
    EXPECT_EQ(Run("--frames 3 --input " + Path("script")), 2); // once accepted as an empty script
    EXPECT_NE(Read("log.txt").find("is a folder"), std::string::npos) << Read("log.txt");
}

TEST_F(GameRun, TheSelfPlaySwitchPassesTheLauncher) {
    EXPECT_EQ(Run("--frames 3 -trelix-autogame"), 0) << Read("stdout.txt");
    EXPECT_NE(Read("log.txt").find("TRELIX_SCENE_FLOW loading"), std::string::npos);
}

} // namespace
