#pragma once
// The application: launch options, start-up hooks and the frame loop.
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

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace detail {
struct EngineAccess;
}

// A part of the engine that plugs into the frame loop: drawing and input, audio, the Java bridge.
// A subsystem registers its own launch options when it is added (before Run parses them).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // After the command line is parsed, before the start-up hooks and the first scene.
    virtual void OnStartup() {}
    virtual void OnEarlyFrame() {}
    virtual void OnLateFrame() {}
    // After every subsystem's late frame: a windowed subsystem waits here for the next frame
    // (vsync or the target frame rate). A closed window asks Application::Get().Quit().
    virtual void PaceFrame() {}
    // In reverse order of addition, after the last frame and before the scenes are unloaded.
    virtual void OnShutdown() {}
};

enum class StartupStage { BeforeFirstScene, AfterFirstScene };

struct LaunchSettings {
    std::string firstScene{"loading"};     // empty: start without a scene (tests)
    std::string resourceRoot;              // default for --resources ("resources" when empty)
    std::string applicationName{"Trelix"}; // names the preference folder
};

class Application {
public:
    static Application& Get();

    // Registers a hook run once at start-up: before the first scene loads (font set-up, the ad
    // bridge installer) or right after it (the game's launch). Hooks run in registration order.
    static void AddStartupHook(StartupStage stage, std::function<void()> hook);
    // Subsystems start in order of addition; one added after start-up starts at once.
    static void AddSubsystem(std::unique_ptr<Subsystem> subsystem);
    // The engine's own launch options (--headless, --frames, ...); Run registers them.
    static void RegisterLaunchOptions();

    // Parses the command line, starts the subsystems, loads the first scene and runs frames
    // until Quit(), a --frames/--seconds limit or the window closes. Returns the exit code
    // (2 for a malformed launch option).
    int Run(int argc, const char* const* argv, const LaunchSettings& settings);

    // Run in pieces, for the test harness: applies the parsed command line (clock, log,
    // resource root, preference folder, seed), starts the subsystems, runs the hooks around the
    // first scene. Returns an error text for a bad launch option, empty when all is well.
    std::string Startup(const LaunchSettings& settings);
    // Stops the subsystems and unloads every scene (OnDisable/OnDestroy run).
    void Shutdown();

    // Runs exactly one frame (the harness and the automation driver step frames this way).
    void Step();
    void Quit(int exitCode = 0);
    bool IsQuitting() const { return _quitting; }
    int ExitCode() const { return _exitCode; }
    bool IsHeadless() const { return _headless; }

    // Screen settings the game asks for (a real window honours them; headless records them).
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
    static void SetScreenNeverSleeps(bool neverSleeps);
    static bool ScreenNeverSleeps();

    // Screen size in pixels (the window's drawable size, or the headless surface).
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);

private:
    friend struct detail::EngineAccess;
    Application() = default;
    void RunHooks(StartupStage stage);

    bool _started{false};
    bool _quitting{false};
    bool _headless{true};
    int _exitCode{0};
};

} // namespace engine
