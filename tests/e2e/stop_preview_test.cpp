// The real executable, headless, driven through its automation commands: holding an animal shows
// a ghost where a tap would leave it, at the stop point the level tool's rules give; a quick tap
// shows nothing, and dragging off lets the animal be.

#include "LevelFile.h"
#include "TrelixGameRun.h"
#include "rules/TrelixBoardRules.h"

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

struct Point {
    double x{0}, y{0};
};

// A phase of a shipped level past the tutorials that starts with five animals that are blocked and
// would run a good way: their indices and where each would stop, in screen units (the level area's
// frame is the screen's own space, centred, on the 750 x 1334 design screen).
struct HeldAnimals {
    int level{0};
    int phase{0};
    std::vector<int> animals;
    std::vector<Point> stops;
};

std::optional<HeldAnimals> FindFiveBlocked() {
    auto read = LevelTool::ReadLevelFile(std::string(TRELIX_RESOURCE_DIR) + "/Trelix/Data/levels.json");
    if (!read.database) return std::nullopt;
    for (const LevelDefinition& level : read.database->levels) {
        if (std::stoi(level.id) < 8) continue;
        for (int p = 0; p < static_cast<int>(level.phases.size()); ++p) {
            TrelixBoard board = TrelixBoard::ForPhase(level, p);
            HeldAnimals found{std::stoi(level.id), p, {}, {}};
            for (int i = 0; i < board.Count() && found.animals.size() < 5; ++i) {
                TapPlan plan = board.Plan(i);
                if (plan.escape || plan.travel < 10) continue;
                engine::Vec2 stop = board.PhaseToLevelArea().TransformPoint(plan.target);
                found.animals.push_back(i);
                found.stops.push_back({stop.x + 375, stop.y + 667});
            }
            if (found.animals.size() == 5) return found;
        }
    }
    return std::nullopt;
}

Point CentreOf(const json& node) {
    const json& r = node["rect"];
    return {r[0].get<double>() + r[2].get<double>() / 2, r[1].get<double>() + r[3].get<double>() / 2};
}

// The preview node of the board, if one is shown.
const json* Preview(const json& dump) {
    const json* found = nullptr;
    VisitNodes(dump, [&](const json& node) {
        std::string path = node.value("path", "");
        if (!found && node.value("name", "") == "StopPreview" &&
            path.find("/RuntimeLevel/") != std::string::npos && node.value("active", false))
            found = &node;
    });
    return found;
}

class StopPreview : public TrelixGameRun {};

TEST_F(StopPreview, AHeldAnimalShowsWhereItWouldStopAndAQuickTapShowsNothing) {
    const std::optional<HeldAnimals> held = FindFiveBlocked();
    ASSERT_TRUE(held) << "no shipped phase has five blocked animals";
    std::ofstream(_dir / "prefs/prefs.json") << json{{"TrelixStage.Level", held->level}}.dump();
    Child game(Trelix({"--automation"}));
    EnterBoard(game);
    if (HasFatalFailure()) return;
    // The phases before it, cleared with the level tool's order.
    const auto phases = Solve(std::to_string(held->level));
    ASSERT_GT(phases.size(), static_cast<size_t>(held->phase));
    for (int p = 0; p < held->phase; ++p) {
        PlayPhase(game, phases[p]);
        if (HasFatalFailure()) return;
        game.Ask("advance 3"); // completion and the way into the next phase
    }
    game.Ask("advance 0.5"); // the entrance
    json dump = Dump(game);
    auto paths = AnimalPaths(dump);
    for (size_t k = 0; k < held->animals.size(); ++k) {
        const int index = held->animals[k];
        SCOPED_TRACE("animal " + std::to_string(index));
        ASSERT_LT(static_cast<size_t>(index), paths.size());
        const Point at = CentreOf(*NodeAt(dump, paths[index]));
        const std::string xy = std::to_string(at.x) + " " + std::to_string(at.y);
        ASSERT_TRUE(Ok(game.Ask("press " + xy)));
        game.Ask("advance 0.15");
        EXPECT_FALSE(Preview(Dump(game))) << "not before a quarter of a second";
        game.Ask("advance 0.2");
        json held_dump = Dump(game);
        const json* preview = Preview(held_dump);
        ASSERT_TRUE(preview);
        if (k == 0) game.Ask("screenshot " + (_dir / "preview.png").string());
        Point centre = CentreOf(*preview);
        EXPECT_LE(std::fabs(centre.x - held->stops[k].x), 1.0);
        EXPECT_LE(std::fabs(centre.y - held->stops[k].y), 1.0);
        // Dragging off cancels: no preview, and on release the animal stays where it is.
        game.Ask("move " + std::to_string(at.x + 150) + " " + std::to_string(at.y));
        game.Ask("frames 1");
        EXPECT_FALSE(Preview(Dump(game)));
        game.Ask("release " + std::to_string(at.x + 150) + " " + std::to_string(at.y));
        game.Ask("advance 0.8");
        Point after = CentreOf(*NodeAt(Dump(game), paths[index]));
        EXPECT_NEAR(after.x, at.x, 0.01);
        EXPECT_NEAR(after.y, at.y, 0.01);
    }

    // A quick tap: the animal runs as ever, and no preview appears on the way.
    const int index = held->animals[0];
    ASSERT_TRUE(Ok(game.Ask("tap " + paths[index])));
    for (int frame = 0; frame < 30; ++frame) {
        game.Ask("frames 1");
        ASSERT_FALSE(Preview(Dump(game))) << "frame " << frame;
    }
    game.Ask("advance 0.5");
    Point stopped = CentreOf(*NodeAt(Dump(game), paths[index]));
    EXPECT_LE(std::fabs(stopped.x - held->stops[0].x), 1.0) << "the tap stops where the preview said";
    EXPECT_LE(std::fabs(stopped.y - held->stops[0].y), 1.0);
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

} // namespace
