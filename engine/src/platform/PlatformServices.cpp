#include "engine/platform/PlatformServices.h"

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/JavaBridge.h"
#include "platform/Jni.h"

#include <SDL.h>

namespace engine {

namespace {
constexpr std::pair<AdsMode, std::string_view> ModeNames[] = {
    {AdsMode::Complete, "complete"},
    {AdsMode::Fail, "fail"},
    {AdsMode::Silent, "silent"},
};
} // namespace

std::optional<AdsMode> ParseAdsMode(std::string_view text) {
    for (auto [mode, name] : ModeNames)
        if (name == text) return mode;
    return std::nullopt;
}

std::string_view AdsModeName(AdsMode mode) {
    for (auto [m, name] : ModeNames)
        if (m == mode) return name;
    return "?";
}

PlatformServices::PlatformServices(BackendFactory desktopFallback)
    : _desktopFallback(std::move(desktopFallback)) {
    CommandLine::RegisterOption("--jvm-classpath", "start a Java VM with this class path for Java calls");
    CommandLine::RegisterOption("--ads", "desktop ad SDK stand-in: complete (default), fail or silent");
    CommandLine::RegisterOption("--locale", "the language to show (zh, en) instead of the system's");
}

void PlatformServices::OnStartup() {
#ifdef __ANDROID__
    std::string error;
    if (auto jni = detail::AndroidJni(error))
        JavaBridge::SetBackend(std::move(jni));
    else
        Log::Error("JavaBridge: " + error);
#else
    AdsMode mode = AdsMode::Complete;
    if (auto text = CommandLine::Value("--ads")) {
        if (auto parsed = ParseAdsMode(*text))
            mode = *parsed;
        else
            Log::Error("--ads: expected complete, fail or silent, got \"" + *text + "\"; using complete");
    }
    if (auto classPath = CommandLine::Value("--jvm-classpath")) {
        std::string error;
        auto jvm = detail::StartDesktopJvm(*classPath, error);
        if (!jvm) {
            Log::Error("JavaBridge: " + error + "; Java calls will fail");
            return;
        }
        // A Java stand-in of the ad SDK answers as --ads says; the JVM outlives this start-up (a
        // process has one), so the property is set on every start.
        if (auto r = jvm->CallStatic("trelix.engine.GameBridge", "setProperty",
                                     {"trelix.ads", std::string(AdsModeName(mode))});
            !r)
            Log::Error("JavaBridge: " + r.error);
        JavaBridge::SetBackend(std::move(jvm));
        return;
    }
    if (_desktopFallback) JavaBridge::SetBackend(_desktopFallback(mode));
#endif
}

namespace {

// Applies Application::ScreenNeverSleeps to the display once SDL's video is up (SDL keeps the
// screen awake by default; on Android this is the window's keep-screen-on flag).
void ApplyScreenSleep() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    const bool keepAwake = Application::ScreenNeverSleeps();
    const bool maySleep = SDL_IsScreenSaverEnabled() == SDL_TRUE;
    if (keepAwake && maySleep)
        SDL_DisableScreenSaver();
    else if (!keepAwake && !maySleep)
        SDL_EnableScreenSaver();
}

#ifdef __ANDROID__
// The system bars and the cutout, read again whenever the screen changes size (a rotation, a
// split screen), so the UI keeps clear of them as --safe-area makes it on desktop.
void FollowAndroidInsets() {
    static int width = 0, height = 0;
    if (Application::ScreenWidth() == width && Application::ScreenHeight() == height) return;
    width = Application::ScreenWidth();
    height = Application::ScreenHeight();
    Application::Insets insets;
    if (detail::AndroidSafeAreaInsets(insets.top, insets.bottom, insets.left, insets.right))
        Application::SetSafeAreaInsets(insets);
}
#endif

} // namespace

void PlatformServices::OnEarlyFrame() {
    ApplyScreenSleep();
#ifdef __ANDROID__
    FollowAndroidInsets();
#endif
    JavaBridge::DeliverMessages(Time::UnscaledDeltaTime());
}

void PlatformServices::OnShutdown() {
    JavaBridge::SetBackend(nullptr);
}

} // namespace engine
