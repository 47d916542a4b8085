// The frame loop: launch options, start-up and shutdown, and one frame (the order is written once,
// in FrameLoop.h, and enforced here).
//
//   Launch options · Start-up and shutdown · Frame loop

#include "engine/app/FrameLoop.h"

#include "core/FrameClock.h"
#include "core/Lifecycle.h"
#include "core/Scheduler.h"
#include "engine/app/LaunchOptions.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/text/Font.h"
#include "scene/SceneLoading.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
constexpr float HeadlessStep = 1.0f / 60.0f;

// In order of addition, re-reading the list at each step: a subsystem may add another.
template <typename F> void ForEachSubsystem(Application::LoopKey key, F call) {
    Application& app = Application::Get();
    for (size_t i = 0; i < app.Subsystems(key).size(); ++i)
        detail::Guarded([&] { call(*app.Subsystems(key)[i]); });
}

// SIGTERM, SIGINT and SIGHUP (its terminal or session went) ask the loop to end after the frame
// in hand, so the run shuts down as on quit (subsystems stopped, scenes unloaded). SDL's own
// handlers would only queue an event that a headless run never reads. Installed without
// SA_RESTART, so a read waiting on standard input (the automation driver) returns at once.
// SIGPIPE is ignored: a reader that went away makes a write fail, which its writer handles (the
// automation driver ends the session), instead of killing the process before it shuts down.
volatile std::sig_atomic_t s_stopSignal = 0;

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = [](int signal) { s_stopSignal = signal; };
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// Where the resources may lie from the executable's folder: the build tree's link, an installed copy.
std::vector<std::string> BesideExecutable(const LaunchSettings& settings) {
    std::vector<std::string> folders{"resources"};
    if (!settings.installedResources.empty()) folders.push_back(settings.installedResources);
    return folders;
}

// A picture-sized buffer (a decoded picture, an atlas page's pixels, the driver's copy of a texture
// under a software renderer) goes back to the system when it is freed. glibc otherwise raises its
// mapping threshold to the largest block freed so far and serves the next ones from its heap,
// which keeps the freed megabytes in the process: 35 MB more at the peak of a visit to every
// screen. Smaller blocks (a frame's vertices) stay on the heap.
void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

} // namespace

// --- Launch options ----------------------------------------------------------------------------

namespace {
LaunchOptions s_options;
StaticReset s_resetOptions([] { s_options = {}; });
} // namespace

std::string FrameLoop::ReadCommandLine(std::span<const std::string> args) {
    for (const CommandLine::Option& option : LaunchOptions::Engine())
        option.takesValue ? CommandLine::RegisterOption(option.name, option.help, option.repeatable)
                          : CommandLine::RegisterFlag(option.name, option.help);
    LaunchRead read = ReadLaunchOptions(args, CommandLine::Registered());
    CommandLine::Keep({args.begin(), args.end()}, std::move(read.given));
    s_options = std::move(read.options);
    return read.error;
}

const LaunchOptions& FrameLoop::Options() {
    return s_options;
}

int FrameLoop::Run(int argc, const char* const* argv, const LaunchSettings& settings) {
    InstallStopSignals(); // first, so that SDL, finding them set, adds no handlers of its own
    ReturnLargeBlocksToTheSystem();
    if (std::string error = ReadCommandLine(std::vector<std::string>(argv, argv + std::max(argc, 0)));
        !error.empty()) {
        std::cerr << error << "\n";
        return 2;
    }
    if (s_options.help) {
        std::cout << "Launch options:\n" << CommandLine::Help();
        return 0;
    }
    if (std::string error = Startup(settings); !error.empty()) {
        std::cerr << error << "\n";
        return 2;
    }
    while (!Application::Get().IsQuitting()) {
        Step();
        if (s_stopSignal) {
            Log::Info("Stopping on signal " + std::to_string(s_stopSignal));
            Application::Get().Quit(128 + s_stopSignal);
            break;
        }
        if (s_options.frames > 0 && Time::FrameCount() >= s_options.frames) break;
        if (s_options.seconds >= 0 && Time::UnscaledTime() + 1e-6 >= s_options.seconds) break;
    }
    Shutdown();
    return Application::Get().ExitCode();
}

// --- Start-up and shutdown ---------------------------------------------------------------------

std::string FrameLoop::Startup(const LaunchSettings& settings) {
    const LaunchOptions& options = s_options;
    // Standard output carries only the automation answers, from the first line on.
    if (options.automation) Log::SetConsole(LogConsole::StandardError);
    if (!settings.applicationName.empty()) Log::SetName(settings.applicationName);
    Time::SetFixedStep(options.headless ? HeadlessStep : 0.0f);
    if (options.log && !Log::OpenFile(*options.log))
        Log::Error("cannot open the log file \"" + *options.log + "\"");
    if (options.resources)
        Resources::SetRoot(*options.resources);
    else if (!settings.resourceRoot.empty())
        Resources::SetRoot(settings.resourceRoot);
    else if (auto found = Resources::FindRoot(BesideExecutable(settings)))
        Resources::SetRoot(*found);
    else
        return "no resource folder beside the executable (looked for \"resources\"" +
               (settings.installedResources.empty() ? "" : " and \"" + settings.installedResources + "\"") +
               "); name one with --resources";
    // The engine's own kinds of asset, each registered here and nowhere else in a run (a static
    // registration could be dropped by the linker with the file that holds it).
    RegisterImageLoaders();
    RegisterFontLoader();
    AudioClip::RegisterLoader();
    SkeletonData::RegisterLoader();
    // One game at a time on a store: a second one would save over the first's progress.
    if (!options.prefs && settings.applicationName.empty())
        return "no preference folder: the application has no name to find its own by; name one with --prefs";
    const std::string prefs = options.prefs.value_or(Prefs::DefaultFolder(settings.applicationName));
    if (!Prefs::Open(prefs))
        return "Another game is running with the preferences in \"" + prefs +
               "\"; close it first, or start this one with --prefs DIR.";
    if (options.seed) Random::Seed(*options.seed);

    Application& app = Application::Get();
    app.Begin({}, options.headless);
    ForEachSubsystem({}, [](Subsystem& s) { s.OnStartup(); });
    app.RunHooks({}, StartupStage::BeforeFirstScene);
    if (!settings.firstScene.empty()) detail::LoadSceneNow(settings.firstScene);
    app.RunHooks({}, StartupStage::AfterFirstScene);
    return {};
}

// Releases in a fixed order, so that nothing is left for static destructors to release after the
// engine is gone (a texture freed then would reach a renderer that no longer exists).
void FrameLoop::Shutdown() {
    Application& app = Application::Get();
    // 1. Every component goes (OnDisable, OnDestroy) while every subsystem still runs.
    detail::UnloadAllScenes();
    detail::Lifecycle::FlushDestroyQueue();
    // Routines ended in the last frame are reclaimed only by the next frame's pass, which never
    // comes: free them here so a clean exit leaves nothing behind.
    detail::Scheduler::Reset();
    // 2. What the game keeps (its caches of pictures and fonts), latest registered first.
    app.RunShutdownHooks({});
    // 3. What the engine keeps: loaded assets and the shared fonts.
    Resources::ClearCache();
    FontAsset::ReleaseShared();
    // 4. The subsystems, latest added first: the UI deletes the GPU textures let go of above while
    //    its context is current, then closes its renderer and window.
    for (size_t i = app.Subsystems({}).size(); i-- > 0;)
        detail::Guarded([&] { app.Subsystems({})[i]->OnShutdown(); });
    app.End({});
    if (s_options.automation) Log::SetConsole(LogConsole::Split);
}

// --- Frame loop --------------------------------------------------------------------------------

void FrameLoop::Step() {
    // A frame run from inside a frame would walk the phase lists it is already walking.
    static bool inStep = false;
    if (inStep) {
        Log::Error("FrameLoop::Step: a frame cannot run from inside a frame");
        return;
    }
    struct Guard {
        Guard() { inStep = true; }
        ~Guard() { inStep = false; }
    } guard;
    detail::AdvanceTime();
    ForEachSubsystem({}, [](Subsystem& s) { s.OnEarlyFrame(); });
    detail::Guarded([] { Resources::PumpAsync(); });
    detail::Lifecycle::RunStarts();
    detail::Lifecycle::RunUpdates();
    detail::Scheduler::RunFrame();
    detail::Lifecycle::RunLateUpdates();
    detail::ProcessPendingSceneLoad();
    detail::Lifecycle::FlushDestroyQueue();
    ForEachSubsystem({}, [](Subsystem& s) { s.OnLateFrame(); });
    ForEachSubsystem({}, [](Subsystem& s) { s.PaceFrame(); });
}

} // namespace engine
