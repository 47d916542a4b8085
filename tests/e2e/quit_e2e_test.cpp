// Quitting the real game with its pause popup drawn over the board, headless and in a window
// (under Xvfb): the run ends with exit code 0. The game's picture cache and the engine's caches
// hold GPU textures until the engine's own shutdown releases them in order; a texture released
// by a static destructor after that used to corrupt the heap (exit 134).

#include "TrelixRunTest.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

class QuitTest : public TrelixRunTest {
protected:
    // Runs the game on the automation commands; returns the exit status.
    int Run(const std::string& prefix, const std::string& options, const std::string& commands) {
        std::string script = (_dir / "commands.txt").string();
        std::string write = "printf '" + commands + "' > " + script;
        EXPECT_EQ(std::system(write.c_str()), 0);
        std::string command = prefix + " SDL_AUDIODRIVER=dummy " + TRELIX_BINARY_DIR + "/game/trelix " +
                              options + " --automation --prefs " + (_dir / "prefs").string() + " --log " +
                              (_dir / "log.txt").string() + " < " + script + " > " +
                              (_dir / "out.txt").string() + " 2>&1";
        return std::system(command.c_str());
    }
};

TEST_F(QuitTest, QuittingWithThePausePopupDrawnEndsWithExitZero) {
    const std::string commands =
        "advance 5\\ntap Canvas/bottomUI/start\\nadvance 1.5\\ntap Canvas/top/btn_stop\\n"
        "advance 0.5\\nfind TrelixPauseCanvas/stopnode\\nscreenshot " +
        (_dir / "pause.png").string() + "\\nquit\\n";
    struct Mode {
        const char* name;
        const char* prefix;
        const char* options;
    };
    const Mode modes[] = {
        {"headless", "SDL_VIDEODRIVER=offscreen", "--headless"},
        {"window", "xvfb-run -a -s '-screen 0 1024x1400x24' env SDL_VIDEODRIVER=x11", ""},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        const int status = Run(mode.prefix, mode.options, commands);
        const std::string out = Read("out.txt");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << out;
        // The popup was open and drawn when the game quit.
        EXPECT_NE(out.find("\"active\":true"), std::string::npos) << out;
        EXPECT_TRUE(std::filesystem::exists(_dir / "pause.png")) << out;
        std::filesystem::remove(_dir / "pause.png");
    }
}

} // namespace
