// The application: launch options, start-up and the frame loop (the order is written once, in
// Application.h, and enforced here).
//
//   Launch options · Start-up and shutdown · Frame loop · Screen settings

#include "engine/core/Application.h"

#include "core/EngineAccess.h"
#include "core/FrameClock.h"
#include "engine/assets/Resources.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "core/Scheduler.h"
#include "scene/SceneLoading.h"

#include <charconv>
#include <cstdlib>
#include <iostream>

namespace engine {

namespace {
struct AppState {
    std::vector<std::pair<StartupStage, std::function<void()>>> hooks;
    std::vector<std::unique_ptr<Subsystem>> subsystems;
    int targetFrameRate{-1};
    bool neverSleeps{false};
    int screenWidth{750};
    int screenHeight{1334};
};

AppState& A() {
    static AppState state;
    return state;
}

StaticReset s_reset([] {
    A() = AppState{};
    detail::EngineAccess::ResetApplication(Application::Get());
});

constexpr float HeadlessStep = 1.0f / 60.0f;

template <typename T> bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end;
}

bool ValidDate(const std::string& text) {
    int value = 0;
    if (text.size() != 8 || !ParseNumber(text, value)) return false;
    const int year = value / 10000, month = value / 100 % 100, day = value % 100;
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > days[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap);
}

} // namespace

Application& Application::Get() {
    static Application app;
    return app;
}

// --- Launch options ----------------------------------------------------------------------------

void Application::RegisterLaunchOptions() {
    CommandLine::RegisterFlag("--headless", "no window: offscreen drawing, fixed time step of 1/60 s");
    CommandLine::RegisterOption("--frames", "stop after N frames");
    CommandLine::RegisterOption("--seconds", "stop after S seconds of game time");
    CommandLine::RegisterOption("--resources", "resource root folder");
    CommandLine::RegisterOption("--prefs", "preference folder");
    CommandLine::RegisterOption("--seed", "fixed random seed (unsigned 32-bit)");
    CommandLine::RegisterOption("--date", "calendar date YYYYMMDD");
    CommandLine::RegisterOption("--log", "copy the log to this file");
    CommandLine::RegisterFlag("--help", "print the launch options");
}

static std::string CheckLaunchOptions() {
    long long frames = 0;
    if (auto v = CommandLine::Value("--frames"); v && (!ParseNumber(*v, frames) || frames < 1))
        return "--frames: expected a positive whole number, got \"" + *v + "\"";
    double seconds = 0;
    if (auto v = CommandLine::Value("--seconds"); v && (!ParseNumber(*v, seconds) || !(seconds >= 0)))
        return "--seconds: expected a number of seconds, got \"" + *v + "\"";
    std::uint32_t seed = 0;
    if (auto v = CommandLine::Value("--seed"); v && !ParseNumber(*v, seed))
        return "--seed: expected an unsigned 32-bit number, got \"" + *v + "\"";
    if (auto v = CommandLine::Value("--date"); v && !ValidDate(*v))
        return "--date: expected a calendar date YYYYMMDD, got \"" + *v + "\"";
    return {};
}

int Application::Run(int argc, const char* const* argv, const LaunchSettings& settings) {
    RegisterLaunchOptions();
    if (std::string error = CommandLine::Parse(argc, argv); !error.empty()) {
        std::cerr << error << "\n" << CommandLine::Help();
        return 2;
    }
    if (CommandLine::Flag("--help")) {
        std::cout << "Launch options:\n" << CommandLine::Help();
        return 0;
    }
    if (std::string error = Startup(settings); !error.empty()) {
        std::cerr << error << "\n";
        return 2;
    }
    long long frameLimit = 0;
    double secondsLimit = -1;
    if (auto v = CommandLine::Value("--frames")) ParseNumber(*v, frameLimit);
    if (auto v = CommandLine::Value("--seconds")) ParseNumber(*v, secondsLimit);
    while (!_quitting) {
        Step();
        if (frameLimit > 0 && Time::FrameCount() >= frameLimit) break;
        if (secondsLimit >= 0 && Time::UnscaledTime() + 1e-6 >= secondsLimit) break;
    }
    Shutdown();
    return _exitCode;
}

// --- Start-up and shutdown ---------------------------------------------------------------------

void Application::AddStartupHook(StartupStage stage, std::function<void()> hook) {
    A().hooks.emplace_back(stage, std::move(hook));
}

void Application::AddSubsystem(std::unique_ptr<Subsystem> subsystem) {
    Subsystem* s = subsystem.get();
    A().subsystems.push_back(std::move(subsystem));
    if (Get()._started) detail::Guarded([&] { s->OnStartup(); });
}

void Application::RunHooks(StartupStage stage) {
    auto& hooks = A().hooks;
    for (size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].first == stage) detail::Guarded([&] { hooks[i].second(); });
}

std::string Application::Startup(const LaunchSettings& settings) {
    if (std::string error = CheckLaunchOptions(); !error.empty()) return error;
    _headless = CommandLine::Flag("--headless");
    _quitting = false;
    _exitCode = 0;
    Time::SetFixedStep(_headless ? HeadlessStep : 0.0f);
    if (auto log = CommandLine::Value("--log"); log && !Log::OpenFile(*log))
        Log::Error("cannot open the log file \"" + *log + "\"");
    Resources::SetRoot(
        CommandLine::Value("--resources")
            .value_or(settings.resourceRoot.empty() ? std::string("resources") : settings.resourceRoot));
    Prefs::Open(CommandLine::Value("--prefs").value_or(Prefs::DefaultFolder(settings.applicationName)));
    std::uint32_t seed = 0;
    if (auto v = CommandLine::Value("--seed"); v && ParseNumber(*v, seed)) Random::Seed(seed);

    _started = true;
    auto& subsystems = A().subsystems;
    for (size_t i = 0; i < subsystems.size(); ++i)
        detail::Guarded([&] { subsystems[i]->OnStartup(); });
    RunHooks(StartupStage::BeforeFirstScene);
    if (!settings.firstScene.empty()) detail::LoadSceneNow(settings.firstScene);
    RunHooks(StartupStage::AfterFirstScene);
    return {};
}

void Application::Shutdown() {
    auto& subsystems = A().subsystems;
    for (size_t i = subsystems.size(); i-- > 0;)
        detail::Guarded([&] { subsystems[i]->OnShutdown(); });
    detail::UnloadAllScenes();
    detail::FlushDestroyQueue();
    // Routines ended in the last frame are reclaimed only by the next frame's pass, which never
    // comes: free them here so a clean exit leaves nothing behind.
    detail::Scheduler::Reset();
    _started = false;
}

// --- Frame loop --------------------------------------------------------------------------------

void Application::Step() {
    // A frame run from inside a frame would walk the phase lists it is already walking.
    static bool inStep = false;
    if (inStep) {
        Log::Error("Application::Step: a frame cannot run from inside a frame");
        return;
    }
    struct Guard {
        Guard() { inStep = true; }
        ~Guard() { inStep = false; }
    } guard;
    detail::AdvanceTime();
    auto& subsystems = A().subsystems;
    for (size_t i = 0; i < subsystems.size(); ++i)
        detail::Guarded([&] { subsystems[i]->OnEarlyFrame(); });
    detail::Guarded([] { Resources::PumpAsync(); });
    detail::RunStarts();
    detail::RunUpdates();
    detail::Scheduler::RunFrame();
    detail::RunLateUpdates();
    detail::ProcessPendingSceneLoad();
    detail::FlushDestroyQueue();
    for (size_t i = 0; i < subsystems.size(); ++i)
        detail::Guarded([&] { subsystems[i]->OnLateFrame(); });
    for (size_t i = 0; i < subsystems.size(); ++i)
        detail::Guarded([&] { subsystems[i]->PaceFrame(); });
}

void Application::Quit(int exitCode) {
    _quitting = true;
    _exitCode = exitCode;
}

// --- Screen settings ---------------------------------------------------------------------------

void Application::SetTargetFrameRate(int fps) {
    A().targetFrameRate = fps;
}
int Application::TargetFrameRate() {
    return A().targetFrameRate;
}
void Application::SetScreenNeverSleeps(bool neverSleeps) {
    A().neverSleeps = neverSleeps;
}
bool Application::ScreenNeverSleeps() {
    return A().neverSleeps;
}
int Application::ScreenWidth() {
    return A().screenWidth;
}
int Application::ScreenHeight() {
    return A().screenHeight;
}
void Application::SetScreenSize(int width, int height) {
    A().screenWidth = width;
    A().screenHeight = height;
}

} // namespace engine
