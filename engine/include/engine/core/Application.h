#pragma once
// The running application as every layer sees it: the subsystems and start-up hooks plugged into
// it, whether it runs headless, the request to quit, and the screen settings the game asks for.
// The frame loop that runs it all in a fixed order is engine::FrameLoop (engine/app/FrameLoop.h).

#include <functional>
#include <memory>
#include <span>

namespace engine {

class FrameLoop;

// A part of the engine that plugs into the frame loop: drawing and input, audio, the Java bridge.
// A subsystem registers its own launch options when it is added (before the command line is parsed).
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
    // In reverse order of addition, last in shutdown: after the scenes are unloaded and the
    // caches released (see FrameLoop::Shutdown).
    virtual void OnShutdown() {}
};

enum class StartupStage { BeforeFirstScene, AfterFirstScene };

class Application {
public:
    static Application& Get();

    // Registers a hook run once at start-up: before the first scene loads (font set-up, the ad
    // bridge installer) or right after it (the game's launch). Hooks run in registration order.
    static void AddStartupHook(StartupStage stage, std::function<void()> hook);
    // Subsystems start in order of addition; one added after start-up starts at once.
    static void AddSubsystem(std::unique_ptr<Subsystem> subsystem);
    // Registers a release run once at shutdown, after every scene is unloaded and before the
    // subsystems stop, the latest registered first: a cache of pictures or fonts lets go of them
    // here, while the renderer can still delete their GPU textures (a static destructor would run
    // after the engine is gone).
    static void AddShutdownHook(std::function<void()> release);

    void Quit(int exitCode = 0);
    bool IsQuitting() const;
    int ExitCode() const;
    bool IsHeadless() const;

    // Screen settings the game asks for (a real window honours them; headless records them).
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
    static void SetScreenNeverSleeps(bool neverSleeps);
    static bool ScreenNeverSleeps();

    // Screen size in pixels (the window's drawable size, or the headless surface); 0 x 0 before
    // either exists.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);
    // How far, in pixels from each edge, notches, rounded corners and system bars reach into the
    // screen: what UI must stay clear of. SDL 2 reports no such insets, so they are 0 unless
    // --safe-area sets them (a notched phone's figures on a desktop) or a platform layer does.
    struct Insets {
        int top{0}, bottom{0}, left{0}, right{0};
        constexpr bool operator==(const Insets&) const = default;
    };
    static Insets SafeAreaInsets();
    static void SetSafeAreaInsets(Insets insets);

    // --- Background and foreground ---------------------------------------------------------------
    // The app leaves the screen (Android's pause, a window minimised or losing focus, automation's
    // `background`) and comes back. Listeners hear each change once, in order of registration:
    // the audio pauses its voices, the game pauses a level, the UI stops drawing.
    static void SetInBackground(bool background);
    static bool InBackground();
    static int AddBackgroundListener(std::function<void(bool background)> listener);
    static void RemoveBackgroundListener(int id);

    // What only the frame loop does: start and stop the application and walk what is plugged in.
    class LoopKey {
        friend class FrameLoop;
        LoopKey() = default;
    };
    void Begin(LoopKey, bool headless);
    void End(LoopKey);
    std::span<const std::unique_ptr<Subsystem>> Subsystems(LoopKey) const;
    void RunHooks(LoopKey, StartupStage stage);
    void RunShutdownHooks(LoopKey);

private:
    Application() = default;
};

} // namespace engine
