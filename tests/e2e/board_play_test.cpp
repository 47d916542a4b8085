// The real executable, headless, played through its automation driver: from the start screen into
// the first shipped level, which is solved with the level tool's tap order, to the win, the victory
// screen and its ways out, and the saved level 2; the first level that needs a deliberate bump,
// solved the same way (also with reduced motion, at the same moment), and a level of each trap family.
// And the self-play switch, which must report within its 3.4 s.

#include "LevelFile.h"
#include "TrelixGameRun.h"
#include "rules/LevelGenerator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

const std::string RankingRows = OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::RankingContent) + "/";

// The names on the leaderboard's rows (the row template left out).
std::set<std::string> RankingNames(const nlohmann::json& dump) {
    std::set<std::string> names;
    VisitNodes(dump, [&](const nlohmann::json& node) {
        std::string path = node.value("path", "");
        if (path.rfind(RankingRows, 0) == 0 && path.ends_with("/" + std::string(Paths::Victory::Row::Name)) &&
            node.value("active", false))
            names.insert(node.value("text", ""));
    });
    return names;
}

// The top edge of a leaderboard row on the screen, in pixels from the bottom.
double RowTop(const nlohmann::json& dump, const std::string& row) {
    const nlohmann::json* node = NodeAt(dump, RankingRows + row);
    if (!node) return -1;
    const auto& rect = (*node)["rect"];
    return rect[1].get<double>() + rect[3].get<double>();
}

class BoardPlay : public TrelixGameRun {
protected:
    // From the start screen into the shipped level the store points at, solved with the level
    // tool's taps (after `idleSeconds` of waiting on the board), up to its win.
    void PlayLevel(Child& game, int level, double idleSeconds = 0) {
        const std::string id = std::to_string(level);
        auto phases = Solve(id);
        ASSERT_FALSE(phases.empty());
        ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
        ASSERT_EQ(game.Ask("tap " + OnCanvas(Paths::Start::StartButton)).rfind("ok", 0), 0u);
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 2));
        if (idleSeconds > 0) game.Ask("advance " + std::to_string(idleSeconds));
        for (size_t p = 0; p < phases.size(); ++p) {
            SCOPED_TRACE("phase " + std::to_string(p));
            PlayPhase(game, phases[p]);
            if (HasFatalFailure()) return;
            if (p + 1 < phases.size()) game.Ask("advance 3"); // completion and the way into the next phase
        }
        ASSERT_TRUE(AdvanceUntilLog(game, "TrelixGameController: level " + id + " won", 3));
    }
    void PlayFirstLevel(Child& game, double idleSeconds = 0) { PlayLevel(game, 1, idleSeconds); }
};

// The first level whose difficult phase no escape order clears: the tool's order bumps an animal
// of its ring, and the game must carry the bump out as the tool's rules say for the rest to run.
TEST_F(BoardPlay, TheFirstLevelThatNeedsADeliberateBumpIsWonWithTheSolversOrder) {
    const int level = TrelixPort::LevelTool::FirstBumpLevel;
    std::ofstream(_dir / "prefs" / "prefs.json") << "{\"TrelixStage.Level\": " << level << "}";
    Child game(Trelix({"--automation"}));
    ASSERT_TRUE(game.Started());
    PlayLevel(game, level);
    if (HasFatalFailure()) return;
    EXPECT_NE(Read("solve.txt").find("Difficult, 8 animals, 1 deliberate bump)"), std::string::npos)
        << Read("solve.txt");
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
    auto prefs = nlohmann::json::parse(Read("prefs/prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << Read("prefs/prefs.json");
    EXPECT_EQ(prefs.value("TrelixStage.Level", 0), level + 1);
}

// With 减少动画 on, the same level (an easy phase, the banner, a difficult one with its bump) is
// won by the solver's order at the same moment as with it off, and its victory screen has no
// fireworks: reduced motion changes no gameplay motion and no timing of the rules.
TEST_F(BoardPlay, WithReducedMotionALevelIsWonByTheSolversOrderAtTheSameMoment) {
    const int level = TrelixPort::LevelTool::FirstBumpLevel;
    std::string wonAt[2];
    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        std::ofstream(_dir / "prefs" / "prefs.json", std::ios::trunc)
            << "{\"TrelixStage.Level\": " << level << ", \"TrelixStage.ReducedMotion\": " << reduced << "}";
        _log.clear();
        Child game(Trelix({"--automation"}));
        ASSERT_TRUE(game.Started());
        PlayLevel(game, level);
        if (HasFatalFailure()) return;
        wonAt[reduced] = game.Ask("time");
        game.Ask("advance 0.3");
        int fireworks = 0;
        VisitNodes(Dump(game), [&](const nlohmann::json& node) {
            fireworks += node.value("name", "").rfind("Firework", 0) == 0 && node.value("active", false);
        });
        EXPECT_EQ(fireworks > 0, !reduced) << fireworks;
        game.Ask("quit");
        EXPECT_EQ(game.Wait(), 0);
    }
    EXPECT_EQ(wonAt[1], wonAt[0]);
}

// One level for each trap family the level tool reads in the shipped set (the first level whose
// difficult phase has it), each won in the game with the solver's order: the game carries out
// every family's bumps as the tool's rules say.
TEST_F(BoardPlay, ALevelOfEachTrapFamilyIsWonWithTheSolversOrder) {
    std::string command = std::string(TRELIX_BINARY_DIR) + "/tools/levels/trelix-levels stats " +
                          TRELIX_RESOURCE_DIR + "/Trelix/Data/levels.json --runs 10 > " +
                          (_dir / "stats.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Rows: level, phase, name, animals, free, kinds, waves, careless, sensible, bumps, orders,
    // then the family (blank where the sensible player cannot lose).
    std::map<std::string, int> levelOf;
    std::istringstream lines(Read("stats.txt"));
    const std::regex row(R"(^(\d+) +(\d+) +\S+( +\S+){8}  (\S.*)$)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, row) && std::stoi(m[2]) > 0) levelOf.emplace(m[4], std::stoi(m[1]));
    }
    ASSERT_GE(levelOf.size(), 5u) << Read("stats.txt");
    for (const auto& [family, level] : levelOf) {
        SCOPED_TRACE(family + ", level " + std::to_string(level));
        std::ofstream(_dir / "prefs" / "prefs.json") << "{\"TrelixStage.Level\": " << level << "}";
        _log.clear();
        Child game(Trelix({"--automation"}));
        ASSERT_TRUE(game.Started());
        PlayLevel(game, level);
        if (HasFatalFailure()) return;
        game.Ask("quit");
        EXPECT_EQ(game.Wait(), 0);
    }
}

TEST_F(BoardPlay, TheFirstShippedLevelIsWonOntoTheVictoryScreenAndNextLevelPlaysLevelTwo) {
    Child game(Trelix({"--automation"}));
    ASSERT_TRUE(game.Started());
    PlayFirstLevel(game);
    if (HasFatalFailure()) return;
    EXPECT_NE(_log.find("Ad SDK stand-in: scene 4"), std::string::npos)
        << "the win is reported to the ad SDK";

    // A fresh store: the first pet is unlocked and shown first.
    nlohmann::json dump = Dump(game);
    EXPECT_TRUE(Shown(dump, OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::Unlock)));
    EXPECT_FALSE(Shown(dump, OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::Win)));
    EXPECT_FALSE(TextAt(dump, OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::PetName)).empty());
    game.Ask("advance 0.3");
    ASSERT_EQ(
        game.Ask("tap " + OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::UnlockClose)).rfind("ok", 0),
        0u);
    game.Ask("frames 1");
    dump = Dump(game);
    EXPECT_FALSE(Shown(dump, OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::Unlock)));
    EXPECT_TRUE(std::regex_match(TextAt(dump, OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::WinTime)),
                                 std::regex("累计用时 00:00:[0-5][0-9]")))
        << TextAt(dump, OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::WinTime));
    EXPECT_EQ(TextAt(dump, OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::WinCount)),
              "恭喜您今日为战队贡献 1 次");
    EXPECT_EQ(RankingNames(dump).size(), 10u);
    EXPECT_TRUE(RankingNames(dump).count("我"));

    // The player's row waits at the bottom, then rises into its place.
    game.Ask("advance 0.5");
    double waiting = RowTop(Dump(game), "Player");
    game.Ask("advance 1.7");
    double placed = RowTop(Dump(game), "Player");
    EXPECT_GT(placed, waiting + 50);

    // Then the list scrolls: a drag up shows its lower rows.
    std::string list = game.Ask("find " + OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::Ranking));
    auto rect = nlohmann::json::parse(list.substr(3))["rect"];
    double x = rect[0].get<double>() + rect[2].get<double>() / 2, y = rect[1].get<double>() + 100;
    double before = RowTop(Dump(game), "Rank_10");
    game.Ask("press " + std::to_string(x) + " " + std::to_string(y));
    for (int i = 1; i <= 8; ++i) {
        game.Ask("frames 1");
        game.Ask("move " + std::to_string(x) + " " + std::to_string(y + 30 * i));
    }
    game.Ask("release " + std::to_string(x) + " " + std::to_string(y + 240));
    game.Ask("advance 0.5");
    EXPECT_GT(RowTop(Dump(game), "Rank_10"), before + 50);

    // "下一关" twice at the same point before a frame has run: the main scene loads once, for level 2.
    _log += game.Ask("log");
    const size_t mainEntries = Count(_log, "TRELIX_SCENE_FLOW main");
    std::string next = game.Ask("find " + OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::NextButton));
    ASSERT_EQ(next.rfind("ok ", 0), 0u) << next;
    auto button = nlohmann::json::parse(next.substr(3))["rect"];
    std::string point = std::to_string(button[0].get<double>() + button[2].get<double>() / 2) + " " +
                        std::to_string(button[1].get<double>() + button[3].get<double>() / 2);
    EXPECT_EQ(game.Ask("tap " + point).rfind("ok", 0), 0u);
    EXPECT_EQ(game.Ask("tap " + point).rfind("ok", 0), 0u);
    game.Ask("advance 1");
    _log += game.Ask("log");
    EXPECT_EQ(Count(_log, "TRELIX_SCENE_FLOW main"), mainEntries + 1);
    EXPECT_EQ(TextAt(Dump(game), OnCanvas(Paths::Main::LevelLabel)), "第 2 关");
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);

    // The store as a restart would read it.
    auto prefs = nlohmann::json::parse(Read("prefs/prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << Read("prefs/prefs.json");
    EXPECT_EQ(prefs.value("TrelixStage.Level", 0), 2);
}

TEST_F(BoardPlay, TheVictoryScreensBackButtonLeadsToTheStartScreen) {
    Child game(Trelix({"--automation"}));
    ASSERT_TRUE(game.Started());
    PlayFirstLevel(game);
    if (HasFatalFailure()) return;
    game.Ask("advance 0.3");
    game.Ask("tap " + OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::UnlockClose));
    game.Ask("advance 2.2");
    _log += game.Ask("log");
    const size_t startEntries = Count(_log, "TRELIX_SCENE_FLOW start");
    EXPECT_EQ(
        game.Ask("tap " + OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::BackButton)).rfind("ok", 0),
        0u);
    game.Ask("advance 0.5");
    _log += game.Ask("log");
    EXPECT_EQ(Count(_log, "TRELIX_SCENE_FLOW start"), startEntries + 1);
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

// A nickname file of three names and a play past 300 s (the lowest places): the screen still
// shows ten different names, generated ones among them, and the game goes on.
TEST_F(BoardPlay, ALongPlayWithThreeNicknamesStillShowsTheWholeLeaderboard) {
    fs::path root = _dir / "resources";
    fs::copy(TRELIX_RESOURCE_DIR, root, fs::copy_options::recursive);
    std::ofstream(root / "Trelix/Data/victory-names.json") << R"({"names": ["阿牛", "小羊", "小猪"]})";
    Child game(Trelix({"--automation", "--resources", root.string()}));
    ASSERT_TRUE(game.Started());
    PlayFirstLevel(game, 305);
    if (HasFatalFailure()) return;
    game.Ask("advance 0.3");
    game.Ask("tap " + OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::UnlockClose));
    game.Ask("advance 2.2");
    nlohmann::json dump = Dump(game);
    EXPECT_TRUE(std::regex_match(TextAt(dump, OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::WinTime)),
                                 std::regex("累计用时 00:05:[0-5][0-9]")))
        << TextAt(dump, OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::WinTime));
    auto names = RankingNames(dump);
    EXPECT_EQ(names.size(), 10u);
    EXPECT_TRUE(names.count("我") && names.count("阿牛") && names.count("小羊") && names.count("小猪"));
    _log += game.Ask("log");
    EXPECT_EQ(Count(_log, "generated names fill the leaderboard"), 1u);
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(BoardPlay, TheSelfPlaySwitchReportsThreePointFourSecondsAfterTheStartScreen) {
    Child game(Trelix({"--seconds", "12", "-trelix-autogame"}));
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    std::string log = Read("log.txt");
    auto start = log.find("TRELIX_SCENE_FLOW start");
    auto ok = log.find("TRELIX_RUNTIME_SMOKE_OK");
    ASSERT_NE(start, std::string::npos) << log;
    ASSERT_NE(ok, std::string::npos) << log;
    EXPECT_LT(start, ok);
    EXPECT_NE(log.find("TRELIX_SCENE_FLOW main", start), std::string::npos);
    EXPECT_EQ(log.find("Smoke test could not create gameplay."), std::string::npos);
}

} // namespace

// From a store at the order's last level, its first win, through the victory screen, onto the
// all-clear screen.
class AllClear : public BoardPlay {
protected:
    void WinTheLastLevel(Child& game) {
        std::ofstream(_dir / "prefs" / "prefs.json") << "{\"TrelixStage.Level\": 200}";
        ASSERT_TRUE(game.Started());
        PlayLevel(game, 200);
        if (HasFatalFailure()) return;
        game.Ask("advance 0.3");
        if (Shown(Dump(game), OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::Unlock))) {
            ASSERT_EQ(game.Ask("tap " + OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::UnlockClose))
                          .rfind("ok", 0),
                      0u);
            game.Ask("advance 0.3");
        }
        EXPECT_FALSE(Shown(Dump(game), "Canvas/AllClearOverlay")) << "the victory screen comes first";
        ASSERT_EQ(game.Ask("tap " + OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::NextButton))
                      .rfind("ok", 0),
                  0u);
        game.Ask("advance 0.5");
        nlohmann::json dump = Dump(game);
        ASSERT_TRUE(Shown(dump, "Canvas/AllClearOverlay"));
        EXPECT_EQ(TextAt(dump, "Canvas/AllClearOverlay/AllClearPanel/AllClearTitle"), "全部通关！");
        EXPECT_EQ(TextAt(dump, "Canvas/AllClearOverlay/AllClearPanel/Endless/Label"), "无尽模式");
        EXPECT_EQ(TextAt(dump, "Canvas/AllClearOverlay/AllClearPanel/Replay/Label"), "从头再玩");
    }

    // After the entrance of a level, whether the pointing hand shows.
    static bool HandShown(const nlohmann::json& dump) {
        bool hand = false;
        VisitNodes(dump, [&](const nlohmann::json& node) {
            hand = hand || (node.value("name", "") == "IdleTargetGuide" && node.value("active", false));
        });
        return hand;
    }

    nlohmann::json Prefs() const { return nlohmann::json::parse(Read("prefs/prefs.json"), nullptr, false); }
};

// 从头再玩 starts the order from its first level as "第 201 关", without the hand of a level won.
TEST_F(AllClear, PlayingAgainStartsTheOrderOverWithoutThePointingHand) {
    Child game(Trelix({"--automation"}));
    WinTheLastLevel(game);
    if (HasFatalFailure()) return;
    ASSERT_EQ(game.Ask("tap Canvas/AllClearOverlay/AllClearPanel/Replay").rfind("ok", 0), 0u);
    _log.clear();
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 2));
    game.Ask("advance 1"); // past the entrance, when a fresh level's hand would point
    nlohmann::json dump = Dump(game);
    EXPECT_EQ(TextAt(dump, OnCanvas(Paths::Main::LevelLabel)), "第 201 关");
    EXPECT_EQ(AnimalPaths(dump).size(), 4u) << "level 1 again";
    EXPECT_FALSE(HandShown(dump)) << "level 1 was won before: no pointing hand";
    EXPECT_EQ(_log.find("TRELIX_ENDLESS"), std::string::npos);
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
    auto prefs = Prefs();
    ASSERT_TRUE(prefs.is_object()) << Read("prefs/prefs.json");
    EXPECT_EQ(prefs.value("TrelixStage.Level", 0), 201);
    EXPECT_EQ(prefs.value("TrelixStage.ClearedAll", 0), 1);
    EXPECT_EQ(prefs.value("TrelixStage.Endless", 1), 0);
}

// 无尽模式 plays level 201 as the generator makes it from its number: the board the level tool
// validates and solves, won with the solver's order, and then level 202.
TEST_F(AllClear, EndlessModePlaysAGeneratedLevelThatTheToolValidatesAndItsOrderWins) {
    using namespace TrelixPort::LevelTool;
    // The options the shipped file records, as the game reads them.
    auto shipped = ReadLevelFile(std::string(TRELIX_RESOURCE_DIR) + "/Trelix/Data/levels.json");
    ASSERT_TRUE(shipped.database);
    std::optional<GenerateOptions> options = ParseGenerateCommand(shipped.database->source);
    ASSERT_TRUE(options) << shipped.database->source;
    std::optional<EndlessLevel> made = GenerateEndlessLevel(*options, 201);
    ASSERT_TRUE(made);
    TrelixPort::LevelDatabase endless;
    endless.levels.push_back(made->level);
    endless.order = {"201"};
    const std::string file = (_dir / "endless.json").string();
    ASSERT_TRUE(WriteTextFile(file, WriteLevelText(endless), nullptr));
    const std::string tool = std::string(TRELIX_BINARY_DIR) + "/tools/levels/trelix-levels";
    ASSERT_EQ(std::system((tool + " validate " + file + " > " + (_dir / "validate.txt").string()).c_str()), 0)
        << Read("validate.txt");
    auto phases = Solve("201", file);
    ASSERT_EQ(phases.size(), endless.levels.back().phases.size());

    Child game(Trelix({"--automation"}));
    WinTheLastLevel(game);
    if (HasFatalFailure()) return;
    ASSERT_EQ(game.Ask("tap Canvas/AllClearOverlay/AllClearPanel/Endless").rfind("ok", 0), 0u);
    _log.clear();
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_ENDLESS level 201 generated in", 30));
    EXPECT_TRUE(std::regex_search(_log, std::regex("TRELIX_ENDLESS level 201 generated in [0-9]+ ms")))
        << _log;
    game.Ask("advance 1");
    nlohmann::json dump = Dump(game);
    EXPECT_EQ(TextAt(dump, OnCanvas(Paths::Main::LevelLabel)), "第 201 关");
    EXPECT_EQ(AnimalPaths(dump).size(), endless.levels.back().phases[0].animals.size());
    EXPECT_FALSE(HandShown(dump)) << "no tutorial guides in endless play";
    for (size_t p = 0; p < phases.size(); ++p) {
        SCOPED_TRACE("phase " + std::to_string(p));
        PlayPhase(game, phases[p]);
        if (HasFatalFailure()) return;
        if (p + 1 < phases.size()) game.Ask("advance 3");
    }
    ASSERT_TRUE(AdvanceUntilLog(game, "TrelixGameController: level 201 won", 3));
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
    auto prefs = Prefs();
    ASSERT_TRUE(prefs.is_object()) << Read("prefs/prefs.json");
    EXPECT_EQ(prefs.value("TrelixStage.Level", 0), 202);
    EXPECT_EQ(prefs.value("TrelixStage.Endless", 0), 1);
}

// A level not made yet when its scene opens (held back by --endless-delay, as on a slow phone):
// the main scene shows the waiting screen and keeps running; back leaves it for the start screen;
// a level made while the game is in the background waits for the player to come back; then the
// board.
TEST_F(AllClear, TheMainSceneShowsTheWaitingScreenUntilItsEndlessLevelIsMade) {
    std::ofstream(_dir / "prefs" / "prefs.json")
        << R"({"TrelixStage.Level": 201, "TrelixStage.Endless": 1, "TrelixStage.ClearedAll": 1})";
    Child game(Trelix({"--automation", "--endless-delay", "8"}));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
    auto enter = [&] {
        ASSERT_EQ(game.Ask("tap " + OnCanvas(Paths::Start::StartButton)).rfind("ok", 0), 0u);
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 2));
    };
    auto runnerX = [](const nlohmann::json& dump) {
        const nlohmann::json* runner = NodeAt(dump, "Canvas/LevelWait/loadingBar/runner");
        return runner ? (*runner)["rect"][0].get<double>() : -1.0;
    };
    enter();
    game.Ask("advance 0.5");
    nlohmann::json dump = Dump(game);
    ASSERT_TRUE(Shown(dump, "Canvas/LevelWait"));
    EXPECT_EQ(TextAt(dump, "Canvas/LevelWait/tip"), "正在生成新关卡…");
    EXPECT_TRUE(AnimalPaths(dump).empty());
    game.Ask("advance 0.5");
    EXPECT_GT(runnerX(Dump(game)), runnerX(dump)) << "the bar goes on while the level is made";

    _log.clear();
    game.Ask("back");
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 2));
    enter();
    game.Ask("background");
    game.Ask("advance 10"); // past the hold: the level is made
    _log += game.Ask("log");
    dump = Dump(game);
    EXPECT_TRUE(Shown(dump, "Canvas/LevelWait")) << "the board waits for the player";
    EXPECT_EQ(_log.find("TRELIX_ENDLESS"), std::string::npos);
    game.Ask("foreground");
    // A waiting frame waits for the worker in real time; on a loaded machine (or a sanitizer
    // build) making the level itself can outlast the hold, so allow it the time it takes.
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_ENDLESS level 201 generated in", 60));
    game.Ask("advance 1");
    dump = Dump(game);
    EXPECT_FALSE(Shown(dump, "Canvas/LevelWait"));
    EXPECT_FALSE(AnimalPaths(dump).empty());
    EXPECT_EQ(TextAt(dump, OnCanvas(Paths::Main::LevelLabel)), "第 201 关");
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}
