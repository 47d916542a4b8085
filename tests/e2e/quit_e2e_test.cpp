// Quitting the real game, headless and in a window (under Xvfb): after the start screen's settings
// and skin picker and then the pause popup over the board were drawn, by the automation's quit; and
// after the board went on to its next phase and the pause popup was drawn, by the end of the
// commands. Each run ends with exit code 0 and, in the sanitizer build (where the game is built
// with them too), nothing from the sanitizers on its standard error. The game's picture cache and
// the engine's caches hold GPU textures until the engine's own shutdown releases them in order; a
// texture released by a static destructor after that used to corrupt the heap (exit 134).

#include "RunModes.h"
#include "TrelixGameRun.h"
#include "engine/testing/SanitizerRun.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

class Quit : public TrelixModeRun {
protected:
    std::string ErrorFile() const { return (_dir / "stderr.txt").string(); }

    void Tap(Child& game, const std::string& path) {
        const std::string answer = game.Ask("tap " + path);
        EXPECT_EQ(answer.rfind("ok", 0), 0u) << path << ": " << answer;
        game.Ask("advance 0.3");
    }
    static void ExpectShown(Child& game, const std::string& path) {
        const std::string answer = game.Ask("find " + path);
        EXPECT_NE(answer.find("\"active\":true"), std::string::npos) << path << ": " << answer;
    }
    // A few frames drawn with what is open (a screenshot draws its frame, in a window as headless).
    void Draw(Child& game) {
        for (int i = 0; i < 3; ++i) {
            const std::string answer = game.Ask("screenshot " + (_dir / "frame.png").string());
            EXPECT_EQ(answer.rfind("ok", 0), 0u) << answer;
            game.Ask("frames 2");
        }
    }
    void ExpectCleanExit(Child& game) {
        const int status = game.Wait();
        const std::string errors = Read("stderr.txt");
        EXPECT_EQ(status, 0) << errors;
        EXPECT_EQ(engine::testing::SanitizerReport(errors), "") << errors;
    }
};

TEST_P(Quit, ByTheAutomationsQuitWithThePausePopupDrawnAfterTheStartScreensPopups) {
    Child game(Command(), ErrorFile());
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
    game.Ask("advance 0.3");
    struct Popup {
        std::string button, popup, close;
    };
    for (const Popup& p :
         {Popup{OnCanvas(Paths::Start::SettingsButton), OnCanvas(Paths::Start::SettingsPopup),
                OnCanvas(Paths::Start::SettingsClose)},
          Popup{OnCanvas(Paths::Start::SkinButton), OnCanvas(Paths::Start::SkinPopup),
                OnCanvas(Paths::Start::SkinClose)}}) {
        Tap(game, p.button);
        ExpectShown(game, p.popup);
        Draw(game);
        Tap(game, p.close);
    }
    Tap(game, OnCanvas(Paths::Start::StartButton));
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 2));
    game.Ask("advance 0.5");
    Tap(game, OnCanvas(Paths::Main::PauseButton));
    ExpectShown(game, OnPauseCanvas(Paths::Main::PausePopup));
    Draw(game);
    EXPECT_EQ(game.Ask("quit").rfind("ok", 0), 0u);
    ExpectCleanExit(game);
}

TEST_P(Quit, AtTheEndOfTheCommandsAfterTheBoardWentOnToItsNextPhase) {
    const int level = 3; // the first shipped level with a second phase
    const auto phases = Solve(std::to_string(level));
    ASSERT_GE(phases.size(), 2u) << Read("solve.txt");
    std::ofstream(_dir / "prefs" / "prefs.json") << "{\"TrelixStage.Level\": " << level << "}";
    Child game(Command(), ErrorFile());
    EnterBoard(game);
    if (HasFatalFailure()) return;
    PlayPhase(game, phases[0]);
    if (HasFatalFailure()) return;
    game.Ask("advance 3"); // the phase's completion and the way into the next
    game.Ask("advance 0.5");
    const auto animals = AnimalPaths(Dump(game));
    EXPECT_EQ(animals.size(), phases[1].size());
    for (const std::string& animal : animals)
        EXPECT_NE(animal.find("/Phase_Difficult/"), std::string::npos) << animal;
    Draw(game);
    Tap(game, OnCanvas(Paths::Main::PauseButton));
    ExpectShown(game, OnPauseCanvas(Paths::Main::PausePopup));
    Draw(game);
    ExpectCleanExit(game); // closing the commands quits the game
}

INSTANTIATE_TEST_SUITE_P(Modes, Quit, ::testing::ValuesIn(Modes),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
