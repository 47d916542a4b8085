#pragma once
// The two ways an end-to-end test runs the game: headless, and in a real window on a virtual
// display (under Xvfb), and a test of the game run in each.
#include "TrelixGameRun.h"
#include "engine/testing/SanitizerRun.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

struct Mode {
    const char* name;
    std::vector<std::string> launcher; // the program (and its arguments) that starts the game
    bool headless;
};

inline const Mode Modes[] = {
    {"Headless", {"/usr/bin/env", "SDL_VIDEODRIVER=offscreen"}, true},
    {"Window",
     {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1024x1400x24", "/usr/bin/env", "SDL_VIDEODRIVER=x11"},
     false},
};

// The mode's name in the test's name and in CTest's list.
inline void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}

inline bool HaveVirtualDisplay() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// A run of the game under automation in the test's mode; in the sanitizer build the display
// libraries' allocations kept past exit are suppressed, ours stay checked.
class TrelixModeRun : public TrelixGameRun, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        TrelixGameRun::SetUp();
        if (!GetParam().headless && !HaveVirtualDisplay())
            FAIL() << "xvfb-run is not installed (scripts/setup installs xvfb)";
    }
    std::vector<std::string> Command() const {
        std::vector<std::string> argv = GetParam().launcher;
        argv.push_back(engine::testing::LeakSuppressions());
        std::vector<std::string> game = Trelix({"--automation"});
        if (!GetParam().headless) std::erase(game, "--headless");
        argv.insert(argv.end(), game.begin(), game.end());
        return argv;
    }
};
