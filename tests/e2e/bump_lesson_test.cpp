// The real executable, headless, driven through its automation commands: on the first level that
// needs a bump, the first board left with no free animal brings the hint that teaches the bump by
// itself, pointing at a bump the level tool's solver says keeps the phase winnable; the second
// time the idle guide points at the shuffle tool as ever.

#include "LevelFile.h"
#include "TrelixGameRun.h"
#include "rules/TrelixSolver.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
using namespace TrelixPort;

constexpr int LessonLevel = 7;

struct Box {
    double x, y, w, h;
    double Right() const { return x + w; }
    double Top() const { return y + h; }
    bool Holds(double px, double py) const { return px > x && px < Right() && py > y && py < Top(); }
};

Box BoxAt(const json& dump, const std::string& path) {
    const json* node = NodeAt(dump, path);
    if (!node) return {0, 0, 0, 0};
    const json& r = (*node)["rect"];
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

// The one animal in the spotlight's hole (between its four shades), or -1.
int Spotlit(const json& dump) {
    const std::string guide = "Canvas/IdleTargetGuide/SpotlightShade";
    Box above = BoxAt(dump, guide + "0"), below = BoxAt(dump, guide + "1");
    Box left = BoxAt(dump, guide + "2"), right = BoxAt(dump, guide + "3");
    Box hole{left.Right(), below.Top(), right.x - left.Right(), above.y - below.Top()};
    int found = -1, inside = 0;
    auto paths = AnimalPaths(dump);
    for (size_t i = 0; i < paths.size(); ++i) {
        const json* node = NodeAt(dump, paths[i]);
        if (!node || !node->value("active", false)) continue;
        Box a = BoxAt(dump, paths[i]);
        if (hole.Holds(a.x + a.w / 2, a.y + a.h / 2)) {
            found = static_cast<int>(i);
            ++inside;
        }
    }
    return inside == 1 ? found : -1;
}

class BumpLesson : public TrelixGameRun {
protected:
    // Level 7's first phase with the level tool's order, then the escapes of its difficult phase:
    // a board where every animal left is blocked. Returns that board as the rules see it.
    TrelixBoard ReachStuckBoard(Child& game) {
        auto read = LevelTool::ReadLevelFile(std::string(TRELIX_RESOURCE_DIR) + "/Trelix/Data/levels.json");
        EXPECT_TRUE(read.database);
        const LevelDefinition* level = nullptr;
        for (const LevelDefinition& l : read.database->levels)
            if (l.id == std::to_string(LessonLevel)) level = &l;
        EXPECT_TRUE(level && level->phases.size() >= 2);
        TrelixBoard board = TrelixBoard::ForPhase(*level, 1);
        std::vector<int> escapes;
        TakeAllEscapes(board, &escapes);
        EXPECT_TRUE(board.IsStuck());
        auto phases = Solve(std::to_string(LessonLevel));
        EXPECT_GE(phases.size(), 2u);
        PlayPhase(game, phases[0]);
        game.Ask("advance 3");
        PlayPhase(game, escapes);
        return board;
    }
};

TEST_F(BumpLesson, TheFirstStuckBoardOfLevelSevenPointsAtABumpThatKeepsItWinnableOnce) {
    std::ofstream(_dir / "prefs/prefs.json") << json{{"TrelixStage.Level", LessonLevel}}.dump();
    Child game(Trelix({"--automation"}));
    EnterBoard(game);
    if (HasFatalFailure()) return;
    TrelixBoard stuck = ReachStuckBoard(game);
    if (HasFatalFailure()) return;

    json dump;
    for (double t = 0; t < 3 && !Shown(dump, "Canvas/IdleTargetGuide"); t += 0.1) {
        game.Ask("advance 0.1");
        dump = Dump(game);
    }
    ASSERT_TRUE(Shown(dump, "Canvas/IdleTargetGuide")) << "the lesson comes by itself";
    EXPECT_EQ(TextAt(dump, "Canvas/IdleTargetGuide/Bubble/Message"), "试试撞一下！");
    game.Ask("screenshot " + (_dir / "lesson.png").string());
    const int bump = Spotlit(dump);
    ASSERT_GE(bump, 0);
    EXPECT_FALSE(stuck.IsFree(bump));
    TrelixBoard after = stuck;
    EXPECT_FALSE(after.Tap(bump).plan.escape);
    EXPECT_EQ(TrelixPort::Solve(after).status, SolveStatus::Solved) << "the bump keeps the phase winnable";
    auto prefs = json::parse(Read("prefs/prefs.json"), nullptr, false);
    EXPECT_EQ(prefs.value("TrelixStage.BumpLesson", 0), 1);

    // Once taught, the same stuck board brings no lesson: the idle guide points at the shuffle
    // tool as ever.
    ASSERT_EQ(game.Ask("tap " + OnCanvas(Paths::Main::RestartButton)).rfind("ok", 0), 0u);
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 3));
    game.Ask("advance 0.5");
    ReachStuckBoard(game);
    if (HasFatalFailure()) return;
    game.Ask("advance 1");
    EXPECT_FALSE(Shown(Dump(game), "Canvas/IdleTargetGuide"));
    game.Ask("advance 3.5");
    EXPECT_TRUE(Shown(Dump(game), "Canvas/IdleShuffleGuide"));
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

} // namespace
