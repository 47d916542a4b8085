// The launch options read from any arguments (one per input line, as a shell would pass them):
// every command line is either refused with a reason or read into values inside their ranges.
#include "engine/app/LaunchOptions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool Pixels(int value, int min) {
    return value >= min && value <= 8192;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args{"trelix"};
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);)
        args.push_back(line);
    // The engine's options and one a game adds, as the game registers them.
    std::vector<engine::CommandLine::Option> options(engine::LaunchOptions::Engine().begin(),
                                                     engine::LaunchOptions::Engine().end());
    options.push_back({"--endless-delay", "a game's own"});
    const engine::LaunchRead read = engine::ReadLaunchOptions(args, options);
    if (!read.error.empty()) return 0;
    const engine::LaunchOptions& o = read.options;
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    if (o.frames < 0 || (o.screenSize && !(Pixels(o.screenSize->width, 16) && Pixels(o.screenSize->height, 16))) ||
        (o.safeArea && !(Pixels(o.safeArea->top, 0) && Pixels(o.safeArea->bottom, 0) &&
                         Pixels(o.safeArea->left, 0) && Pixels(o.safeArea->right, 0))) ||
        !std::is_sorted(o.screenshots.begin(), o.screenshots.end(), byTime) ||
        !std::is_sorted(o.treeDumps.begin(), o.treeDumps.end(), byTime))
        std::abort();
    for (const auto& timed : {o.screenshots, o.treeDumps})
        for (const auto& [time, file] : timed)
            if (!(time >= 0) || file.empty()) std::abort();
    return 0;
}
