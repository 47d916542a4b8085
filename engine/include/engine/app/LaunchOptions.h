#pragma once
// The engine's launch options as values, read from the command line by one function without state
// or I/O: CLI11 gives each option its values, then every value is checked here. A run starts with
// all of its options well formed or not at all, and it can say why before anything is logged.
//
//   LaunchRead read = ReadLaunchOptions(args, CommandLine::Registered());
//   if (!read.error.empty()) ...   // "--screen-size: expected WxH (16 to 8192), got \"zh\""

#include "engine/core/Application.h"
#include "engine/core/CommandLine.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct LaunchOptions {
    struct TimedFile {
        double time; // seconds of game time
        std::string file;
        bool operator==(const TimedFile&) const = default;
    };
    struct Size {
        int width, height;
        bool operator==(const Size&) const = default;
    };

    // The frame loop's
    bool help{false};
    bool headless{false};
    std::int64_t frames{0}; // stop after this many frames; 0: no limit
    double seconds{-1};     // stop after this much game time; negative: no limit
    std::optional<std::uint32_t> seed;
    std::optional<std::string> resources;
    std::optional<std::string> prefs;
    std::optional<std::string> log;
    // The UI's
    std::vector<TimedFile> screenshots; // in time order
    std::vector<TimedFile> treeDumps;   // in time order
    std::optional<std::string> input;   // a script of pointer events, read at start-up
    bool automation{false};
    std::optional<Size> screenSize;              // pixels, 16 to 8192 each way
    std::optional<Application::Insets> safeArea; // whole pixels, 0 to 8192 at each edge

    // The engine's options with their help, in --help order; FrameLoop registers them.
    static std::span<const CommandLine::Option> Engine();
};

struct LaunchRead {
    std::string error;         // why the command line is refused, naming the option; empty: it is not
    LaunchOptions options;     // the engine's, when there is no error
    CommandLine::Parsed given; // every option's values as given, the engine's and the others'
};

// Reads args (argv as given, the program name first) against these options: the engine's (above)
// and those that subsystems and the game register, whose values are left as given.
LaunchRead ReadLaunchOptions(std::span<const std::string> args, std::span<const CommandLine::Option> options);

} // namespace engine
