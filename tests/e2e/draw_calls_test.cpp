// Every screen of the real executable draws in a handful of calls: each screen a player meets, from
// the loading screen to the victory result, drawn for a screenshot and its draw calls read back
// with the automation's `stats`, on the design screen and on a tall and a tablet screen.
#include "TrelixGameRun.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace {

constexpr int MaxDrawCalls = 6;

class DrawCalls : public TrelixGameRun, public ::testing::WithParamInterface<const char*> {
protected:
    // Draws the current screen and notes its draw calls under `name`.
    void Measure(Child& game, const std::string& name) {
        std::string file = name;
        std::replace(file.begin(), file.end(), ' ', '-');
        const std::string shot = game.Ask("screenshot " + (_dir / (file + ".png")).string());
        ASSERT_EQ(shot.rfind("ok", 0), 0u) << name << ": " << shot;
        const std::string stats = game.Ask("stats");
        ASSERT_EQ(stats.rfind("ok ", 0), 0u) << stats;
        const auto answer = nlohmann::json::parse(stats.substr(3), nullptr, false);
        _calls[name] = std::max(_calls[name], answer.value("drawCalls", -1));
        _detail[name] = answer.value("calls", nlohmann::json::array()).dump();
    }
    void Tap(Child& game, const std::string& path, double wait = 0.6) {
        const std::string answer = game.Ask("tap " + path);
        ASSERT_EQ(answer.rfind("ok", 0), 0u) << path << ": " << answer;
        game.Ask("advance " + std::to_string(wait));
    }
    void Back(Child& game) {
        game.Ask("back");
        game.Ask("advance 0.5");
    }

    std::map<std::string, int> _calls;
    std::map<std::string, std::string> _detail;
};

TEST_P(DrawCalls, EveryScreenDrawsInAtMostSixCalls) {
    Child game(Trelix({"--automation", "--seed", "3", "--screen-size", GetParam()}));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
    game.Ask("advance 1.2");
    Measure(game, "loading");
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
    game.Ask("advance 0.5");
    Measure(game, "start");
    struct Popup {
        const char* name;
        std::string button;
    };
    for (const Popup& p : {Popup{"settings", OnCanvas(Paths::Start::SettingsButton)},
                           Popup{"skin picker", OnCanvas(Paths::Start::SkinButton)},
                           Popup{"limited time", OnCanvas(Paths::Start::LimitButton)},
                           Popup{"region", OnCanvas(Paths::Start::RegionButton)},
                           Popup{"message", OnCanvas(Paths::Start::ServiceButton)}}) {
        Tap(game, p.button);
        Measure(game, p.name);
        Back(game);
    }
    Tap(game, OnCanvas(Paths::Start::HandbookButton));
    Measure(game, "handbook");
    Tap(game, OnCanvas(Paths::Start::HandbookPopup, Paths::Handbook::ListContent) + "/Pet_1");
    Measure(game, "pet detail");
    Back(game);
    Back(game);

    Tap(game, OnCanvas(Paths::Start::StartButton), 2.5);
    Measure(game, "board at rest");
    Tap(game, OnCanvas(Paths::Main::PauseButton));
    Measure(game, "pause");
    Back(game);
    // The UFO's burst, drawn at a few moments of it.
    Tap(game, OnCanvas(Paths::Main::PropButton(Prop::Ufo)), 0.05);
    for (int i = 0; i < 6; ++i) {
        Measure(game, "burst");
        game.Ask("advance 0.1");
    }
    game.Ask("advance 3");

    // The rest of the level by the level tool's order, then the unlocked pet and the result.
    auto phases = Solve("1");
    ASSERT_FALSE(phases.empty());
    auto board = AnimalPaths(Dump(game));
    for (size_t p = 0; p < phases.size(); ++p) {
        if (p > 0) board = AnimalPaths(Dump(game));
        for (int index : phases[p])
            if (static_cast<size_t>(index) < board.size() && Shown(Dump(game), board[index])) {
                game.Ask("tap " + board[index]);
                game.Ask("advance 0.8");
            }
        game.Ask("advance 3");
    }
    ASSERT_TRUE(AdvanceUntilLog(game, "TrelixGameController: level 1 won", 3));
    game.Ask("advance 1");
    Measure(game, "unlock");
    Tap(game, OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::UnlockClose), 2.5);
    Measure(game, "victory");
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);

    EXPECT_EQ(_calls.size(), 14u);
    for (const auto& [name, calls] : _calls) {
        EXPECT_GT(calls, 0) << name;
        EXPECT_LE(calls, MaxDrawCalls) << name << ": " << _detail[name];
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawCalls, ::testing::Values("750x1334", "1080x2400", "1536x2048"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return "Screen" + name.replace(name.find('x'), 1, "By");
                         });

} // namespace
