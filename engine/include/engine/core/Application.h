#pragma once
// The application: launch options, start-up hooks and the frame loop.
//
// One frame runs in this order:
//   1. subsystems' early frame (platform events, pointer dispatch, Java messages)
//   2. Start of components that have not started
//   3. Update
//   4. resumed routines
//   5. LateUpdate
//   6. finished scene loads (and their scene-loaded notification)
//   7. deferred destruction
//   8. subsystems' late frame (canvas layout and drawing, screenshots)
// Within a phase components are called in creation order, so runs are reproducible.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A part of the engine that plugs into the frame loop: drawing and input, audio, the Java bridge.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void OnStartup() {}
    virtual void OnEarlyFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnShutdown() {}
};

enum class StartupStage { BeforeFirstScene, AfterFirstScene };

struct LaunchSettings {
    std::string firstScene { "loading" };
    std::string resourceRoot;    // default for --resources
    std::string applicationName { "Trelix" }; // names the preference folder
};

class Application {
public:
    static Application& Get();

    // Registers a hook run once at start-up: before the first scene loads (font set-up, the ad
    // bridge installer) or right after it (the game's launch). Hooks run in registration order.
    static void AddStartupHook(StartupStage stage, std::function<void()> hook);
    // Subsystems factories are registered statically and created at start-up, in order.
    static void AddSubsystem(std::unique_ptr<Subsystem> subsystem);

    // Parses the command line, starts the subsystems, loads the first scene and runs frames
    // until Quit(), a --frames/--seconds limit or the window closes. Returns the exit code.
    int Run(int argc, const char* const* argv, const LaunchSettings& settings);

    // Runs exactly one frame (the harness and the automation driver step frames this way).
    void Step();
    void Quit(int exitCode = 0);
    bool IsQuitting() const;
    bool IsHeadless() const;

    // Screen settings the game asks for (a real window honours them; headless records them).
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
    static void SetScreenNeverSleeps(bool neverSleeps);
    static bool ScreenNeverSleeps();

    // Screen size in pixels (the window's drawable size, or the headless surface).
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);
};

} // namespace engine
