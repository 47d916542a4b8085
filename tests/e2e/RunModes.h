#pragma once
// The two ways an end-to-end test runs the game: headless, and in a real window on a virtual
// display (under Xvfb).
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
