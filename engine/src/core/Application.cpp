// The application's state and what is plugged into it; the frame loop (app/FrameLoop.cpp) runs it.

#include "engine/core/Application.h"

#include "core/Lifecycle.h"
#include "engine/core/StaticReset.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct AppState {
    std::vector<std::pair<StartupStage, std::function<void()>>> hooks;
    std::vector<std::function<void()>> shutdownHooks;
    std::vector<std::unique_ptr<Subsystem>> subsystems;
    bool started{false};
    bool quitting{false};
    bool headless{true};
    int exitCode{0};
    int targetFrameRate{-1};
    bool neverSleeps{false};
    // No screen until the window opens or the headless surface is made (UiSystem).
    int screenWidth{0};
    int screenHeight{0};
    Application::Insets safeArea;
    bool background{false};
    std::vector<std::pair<int, std::function<void(bool)>>> backgroundListeners;
    int nextBackgroundListener{0};
};

AppState& A() {
    // Built on first use, so static initialisers in other files can register hooks whatever order
    // they run in.
    static AppState state;
    return state;
}

StaticReset s_reset([] { A() = AppState{}; });
} // namespace

Application& Application::Get() {
    static Application app;
    return app;
}

void Application::AddStartupHook(StartupStage stage, std::function<void()> hook) {
    A().hooks.emplace_back(stage, std::move(hook));
}

void Application::AddShutdownHook(std::function<void()> release) {
    A().shutdownHooks.push_back(std::move(release));
}

void Application::AddSubsystem(std::unique_ptr<Subsystem> subsystem) {
    // The plain pointer is taken before the move empties the parameter. It stays good when the
    // list grows, because only the owning pointers move.
    Subsystem* s = subsystem.get();
    A().subsystems.push_back(std::move(subsystem));
    // Before Begin the subsystem is only stored; after it, the subsystem is started right here.
    if (A().started) detail::Guarded([&] { s->OnStartup(); });
}

void Application::Quit(int exitCode) {
    // Quit only records the request and returns. If it is called again, the later exit code
    // replaces the earlier one.
    A().quitting = true;
    A().exitCode = exitCode;
}
bool Application::IsQuitting() const {
    return A().quitting;
}
int Application::ExitCode() const {
    return A().exitCode;
}
bool Application::IsHeadless() const {
    return A().headless;
}

// --- The frame loop's side -----------------------------------------------------------------------

void Application::Begin(LoopKey, bool headless) {
    auto& a = A();
    a.headless = headless;
    // A quit request made before Begin is discarded here, along with its exit code.
    a.quitting = false;
    a.exitCode = 0;
    a.started = true;
}

void Application::End(LoopKey) {
    // The quit flag and exit code are left alone, so they can still be read after the loop ends.
    A().started = false;
}

void Application::RunShutdownHooks(LoopKey) {
    // Each runs once; one that registers another runs it in this same pass.
    auto& hooks = A().shutdownHooks;
    while (!hooks.empty()) {
        // The last hook added runs first: after adding A then B, B runs before A. It is taken off
        // the list before it is called, so it can add others without disturbing the loop.
        auto release = std::move(hooks.back());
        hooks.pop_back();
        detail::Guarded(release);
    }
}

std::span<const std::unique_ptr<Subsystem>> Application::Subsystems(LoopKey) const {
    // The span looks straight into the list, so adding a subsystem can leave an earlier span
    // dangling.
    return A().subsystems;
}

void Application::RunHooks(LoopKey, StartupStage stage) {
    // By index, on a copy: a hook may add another (it runs in this same pass when its stage
    // matches), which may move the list.
    auto& hooks = A().hooks;
    // Hooks stay in the list after running, so a second pass over the same stage calls them again.
    for (size_t i = 0; i < hooks.size(); ++i) {
        if (hooks[i].first != stage) continue;
        auto hook = hooks[i].second;
        detail::Guarded(hook);
    }
}

// --- Screen settings ---------------------------------------------------------------------------

void Application::SetTargetFrameRate(int fps) {
    // This setter and those below only store the value; code that depends on it has to read it
    // back.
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
Application::Insets Application::SafeAreaInsets() {
    return A().safeArea;
}
void Application::SetSafeAreaInsets(Insets insets) {
    A().safeArea = insets;
}

// --- Background and foreground --------------------------------------------------------------------

void Application::SetInBackground(bool background) {
    if (A().background == background) return;
    A().background = background;
    // Over a snapshot of the ids: a listener may add listeners (they hear the next change) or
    // remove some (they are not called again, even in this pass).
    std::vector<int> ids;
    for (const auto& entry : A().backgroundListeners)
        ids.push_back(entry.first);
    for (int id : ids) {
        auto& list = A().backgroundListeners;
        auto it =
            std::find_if(list.begin(), list.end(), [id](const auto& entry) { return entry.first == id; });
        if (it == list.end()) continue;
        auto listener = it->second;
        detail::Guarded([&] { listener(background); });
    }
}
bool Application::InBackground() {
    return A().background;
}
int Application::AddBackgroundListener(std::function<void(bool background)> listener) {
    const int id = ++A().nextBackgroundListener;
    A().backgroundListeners.emplace_back(id, std::move(listener));
    return id;
}
void Application::RemoveBackgroundListener(int id) {
    std::erase_if(A().backgroundListeners, [id](const auto& entry) { return entry.first == id; });
}

} // namespace engine
