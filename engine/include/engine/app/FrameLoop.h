#pragma once
// The frame loop: launch options, start-up, the order of one frame, and shutdown. It sits above
// every other layer and is the one place that knows the order in which they run.
//
// One frame runs in this order:
//   0. the clock advances (one sample per frame)
//   1. subsystems' early frame (platform events, pointer dispatch, Java messages), then
//      asynchronous resource requests
//   2. Start of components that have not started
//   3. Update
//   4. resumed routines
//   5. LateUpdate
//   6. finished scene loads (and their scene-loaded notification)
//   7. deferred destruction
//   8. subsystems' late frame (canvas layout and drawing, screenshots), then frame pacing
// Within a phase components are called in creation order, so runs are reproducible. Every call
// into a component, a routine, a hook or a subsystem catches exceptions, logs them and goes on.

#include "engine/core/Application.h"

#include <span>
#include <string>

namespace engine {

struct LaunchSettings {
    std::string firstScene{"loading"}; // empty: start without a scene (tests)
    // The resource root unless --resources names one. Empty: found at run time, see
    // Resources::FindRoot (the "resources" folder beside the executable, which the build tree
    // links to the checkout's, or installedResources from the executable's folder).
    std::string resourceRoot;
    std::string installedResources; // relative to the executable's folder; empty: none installed
    // Names the preference folder (unless --prefs names one) and the system log's lines: each
    // application gives its own, so that two never share a store.
    std::string applicationName;
};

struct LaunchOptions;

class FrameLoop {
public:
    // Reads the command line (argv as given), starts the subsystems, loads the first scene and
    // runs frames until Quit(), a --frames/--seconds limit or the window closes. Returns the exit
    // code (2 for a malformed launch option, which is refused on standard error before anything
    // is logged).
    static int Run(int argc, const char* const* argv, const LaunchSettings& settings);

    // Run in pieces, for the test harness. ReadCommandLine registers the engine's launch options,
    // reads every registered one out of args (see ReadLaunchOptions) and keeps them for
    // CommandLine and Options(); it returns why they are refused, empty when they are not.
    static std::string ReadCommandLine(std::span<const std::string> args);
    static const LaunchOptions& Options();
    // Applies the options read (clock, log, resource root, preference folder, seed), starts the
    // subsystems, runs the hooks around the first scene. Returns why the run cannot start, empty
    // when it can.
    static std::string Startup(const LaunchSettings& settings);
    // In this order: unloads every scene (OnDisable/OnDestroy run while the subsystems still
    // run), runs the shutdown hooks (Application::AddShutdownHook), releases the engine's cached
    // assets and shared fonts, and stops the subsystems, latest added first.
    static void Shutdown();

    // Runs exactly one frame (the harness and the automation driver step frames this way).
    static void Step();
};

} // namespace engine
