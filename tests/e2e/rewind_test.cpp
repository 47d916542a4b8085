// The real executable, headless, driven through its automation commands: on a shipped phase where
// one bump loses (found with the level tool's solver), the bump is made and 回退 glides the board
// back to the last board that can be won; with no rewind left and videos refused nothing changes.

#include "LevelFile.h"
#include "TrelixGameRun.h"
#include "rules/TrelixSolver.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
using namespace TrelixPort;

// A shipped phase that escapes leave stuck, where one of the bumps then loses the phase.
struct FatalBump {
    int level{0};
    int phase{0};
    std::vector<int> escapes; // the escapes that lead to the stuck board
    int bump{-1};
};

std::optional<FatalBump> FindFatalBump() {
    auto read = LevelTool::ReadLevelFile(std::string(TRELIX_RESOURCE_DIR) + "/Trelix/Data/levels.json");
    if (!read.database) return std::nullopt;
    for (const LevelDefinition& level : read.database->levels) {
        for (int p = 0; p < static_cast<int>(level.phases.size()); ++p) {
            TrelixBoard board = TrelixBoard::ForPhase(level, p);
            FatalBump found{std::stoi(level.id), p, {}, -1};
            TakeAllEscapes(board, &found.escapes);
            if (board.Remaining() == 0) continue;
            for (int bump : UsefulBumps(board)) {
                TrelixBoard after = board;
                // A run long enough that the board after it differs plainly from the one before.
                if (after.Tap(bump).plan.travel < 20) continue;
                if (Solve(after, {20000}).status != SolveStatus::Unsolvable) continue;
                found.bump = bump;
                return found;
            }
        }
    }
    return std::nullopt;
}

struct Centre {
    bool active{false};
    double x{0}, y{0};
};

std::vector<Centre> Centres(const json& dump) {
    std::vector<Centre> centres;
    for (const std::string& path : AnimalPaths(dump)) {
        const json* node = NodeAt(dump, path);
        if (!node) {
            centres.push_back({});
            continue;
        }
        const json& r = (*node)["rect"];
        centres.push_back({node->value("active", false), r[0].get<double>() + r[2].get<double>() / 2,
                           r[1].get<double>() + r[3].get<double>() / 2});
    }
    return centres;
}

class Rewind : public TrelixGameRun {
protected:
    // Into the found level, its earlier phases cleared with the level tool's order, then the
    // escapes of the fatal phase: the board before the fatal bump.
    void ReachFatalBoard(Child& game, const FatalBump& fatal) {
        auto phases = Solve(std::to_string(fatal.level));
        ASSERT_GT(phases.size(), static_cast<size_t>(fatal.phase));
        EnterBoard(game);
        if (HasFatalFailure()) return;
        for (int p = 0; p < fatal.phase; ++p) {
            PlayPhase(game, phases[p]);
            game.Ask("advance 3");
        }
        PlayPhase(game, fatal.escapes);
    }
    void TapAnimal(Child& game, int index) {
        auto paths = AnimalPaths(Dump(game));
        ASSERT_LT(static_cast<size_t>(index), paths.size());
        ASSERT_TRUE(Ok(game.Ask("tap " + paths[index])));
        game.Ask("advance 0.8");
    }
    static void ExpectSameBoard(const std::vector<Centre>& expected, const std::vector<Centre>& actual) {
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("animal " + std::to_string(i));
            EXPECT_EQ(actual[i].active, expected[i].active);
            if (!expected[i].active) continue;
            EXPECT_LE(std::fabs(actual[i].x - expected[i].x), 1.0);
            EXPECT_LE(std::fabs(actual[i].y - expected[i].y), 1.0);
        }
    }
    void StoreLevel(int level, int rewinds) {
        json prefs{{"TrelixStage.Level", level}};
        if (rewinds >= 0) prefs["TrelixStage.Prop.rewind"] = rewinds;
        std::ofstream(_dir / "prefs/prefs.json", std::ios::trunc) << prefs.dump();
    }
    static std::string Toast(const json& dump) { return TextAt(dump, "Canvas/Toast/Message"); }
};

TEST_F(Rewind, AFatalBumpIsRewoundToTheLastBoardThatCanBeWon) {
    const std::optional<FatalBump> fatal = FindFatalBump();
    ASSERT_TRUE(fatal) << "no shipped phase has a bump that loses it";
    SCOPED_TRACE("level " + std::to_string(fatal->level) + " phase " + std::to_string(fatal->phase));
    StoreLevel(fatal->level, -1);
    Child game(Trelix({"--automation"}));
    ReachFatalBoard(game, *fatal);
    if (HasFatalFailure()) return;

    // Nothing moved yet in this phase but its escapes: the board can still be won, nothing is spent.
    const std::vector<Centre> winnable = Centres(Dump(game));
    ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Main::PropButton(Prop::Rewind)))));
    for (double t = 0; t < 5 && !NodeAt(Dump(game), "Canvas/Toast"); t += 0.1)
        game.Ask("advance 0.1");
    EXPECT_EQ(Toast(Dump(game)), "当前局面仍可过关，无需回退");
    EXPECT_EQ(TextAt(Dump(game), OnCanvas(Paths::Main::PropLabel(Prop::Rewind))), "3");

    TapAnimal(game, fatal->bump);
    ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Main::PropButton(Prop::Rewind)))));
    const std::string expected = "TRELIX_REWIND step " + std::to_string(fatal->escapes.size() + 1) + " -> " +
                                 std::to_string(fatal->escapes.size()) + " proven";
    ASSERT_TRUE(AdvanceUntilLog(game, expected, 10)) << _log;
    game.Ask("advance 0.6"); // the glide back
    json dump = Dump(game);
    ExpectSameBoard(winnable, Centres(dump));
    EXPECT_EQ(TextAt(dump, OnCanvas(Paths::Main::PropLabel(Prop::Rewind))), "2");
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
    auto prefs = json::parse(Read("prefs/prefs.json"), nullptr, false);
    EXPECT_EQ(prefs.value("TrelixStage.Prop.rewind", -1), 2);
}

TEST_F(Rewind, WithNoRewindLeftARefusedVideoChangesNothing) {
    const std::optional<FatalBump> fatal = FindFatalBump();
    ASSERT_TRUE(fatal);
    StoreLevel(fatal->level, 0);
    Child game(Trelix({"--automation", "--ads", "fail"}));
    ReachFatalBoard(game, *fatal);
    if (HasFatalFailure()) return;
    TapAnimal(game, fatal->bump);
    const std::vector<Centre> lost = Centres(Dump(game));

    ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Main::PropButton(Prop::Rewind)))));
    game.Ask("advance 2.4"); // the stand-in's video and its refusal
    json dump = Dump(game);
    EXPECT_EQ(Toast(dump), "广告未完整播放，未获得奖励");
    EXPECT_EQ(TextAt(dump, OnCanvas(Paths::Main::PropLabel(Prop::Rewind))), "0");
    game.Ask("advance 2");
    _log += game.Ask("log");
    EXPECT_EQ(_log.find("TRELIX_REWIND"), std::string::npos);
    ExpectSameBoard(lost, Centres(Dump(game)));
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

} // namespace
