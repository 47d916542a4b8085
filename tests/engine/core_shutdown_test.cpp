// Quitting after drawing a popup over a scene: the probe program (tests/programs/shutdown_probe.cpp)
// holds textures in components, in a cache its shutdown hook releases and in a static that only
// static destruction releases. Headless and in a window (under Xvfb), the run ends with exit code
// 0 and nothing from the sanitizers (in the sanitizer build the probe is built with them too).

#include "engine/render/Texture.h"
#include "engine/testing/SanitizerRun.h"
#include "engine/testing/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Through the emulator in a cross build.
const std::string Probe = std::string(TRELIX_EMULATOR) + " " + TRELIX_BINARY_DIR + "/tests/shutdown_probe";

std::string ReadFile(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Mode {
    const char* name;
    const char* prefix; // how the probe is started
    const char* options;
};

TEST(Shutdown, APopupDrawnThenQuitEndsWithExitZeroAndNoSanitizerReport) {
    const Mode modes[] = {
        {"headless", "SDL_VIDEODRIVER=offscreen", "--headless"},
        // A real window on a virtual display: every frame draws and presents.
        {"window", "xvfb-run -a -s '-screen 0 1024x1400x24' env SDL_VIDEODRIVER=x11", ""},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        if (std::string(mode.name) == "window" && std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            ADD_FAILURE() << "xvfb-run is not installed (scripts/setup installs xvfb)";
            continue;
        }
        engine::testing::TempFolder dir("trelix-shutdown-");
        const std::string shot = (dir.Path() / "popup.png").string();
        const std::string log = (dir.Path() / "log.txt").string();
        const std::string command = std::string(mode.prefix) + " SDL_AUDIODRIVER=dummy " +
                                    engine::testing::LeakSuppressions() + " " + Probe + " " + mode.options +
                                    " --prefs " + (dir.Path() / "prefs").string() + " --resources " +
                                    dir.Path().string() + " --screenshot 0.1=" + shot + " > " + log + " 2>&1";
        const int status = std::system(command.c_str());
        const std::string output = ReadFile(log);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << output;
        EXPECT_EQ(engine::testing::SanitizerReport(output), "") << output;

        // It drew the popup: the panel's colour at the centre of the screen.
        auto png = engine::Texture::LoadFile(shot);
        ASSERT_TRUE(png) << output;
        const engine::Color centre = png->GetPixel(png->Width() / 2, png->Height() / 2);
        EXPECT_NEAR(centre.r, 1, 0.02);
        EXPECT_NEAR(centre.g, 0.95, 0.02);
        EXPECT_NEAR(centre.b, 0.85, 0.02);
    }
}

} // namespace
