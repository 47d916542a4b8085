#pragma once
// The platform layer's subsystem: picks the Java bridge's backend at start-up, delivers the
// messages from Java at the start of every frame and applies Application's screen-sleep setting
// to the display. Add it before FrameLoop::Run (or before a test harness is made); its constructor
// registers the launch options --jvm-classpath and --ads (how the desktop's ad SDK answers).
//
//   Android                    JNI through SDL's JNI environment
//   desktop, --jvm-classpath   JNI through a JVM started with that class path; --ads is handed
//                              to Java as the system property "trelix.ads"
//   desktop otherwise          the backend the desktop fallback makes for the --ads mode (the
//                              game's executable hands it the ad SDK stand-in); without one, Java
//                              calls fail

#include "engine/core/Application.h"
#include "engine/platform/JavaBridge.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace engine {

// How a desktop ad SDK answers rewarded-video requests (--ads).
enum class AdsMode { Complete, Fail, Silent };

// Parses "complete", "fail" or "silent".
std::optional<AdsMode> ParseAdsMode(std::string_view text);
std::string_view AdsModeName(AdsMode mode);

class PlatformServices final : public Subsystem {
public:
    using BackendFactory = std::function<std::shared_ptr<JavaBackend>(AdsMode)>;

    explicit PlatformServices(BackendFactory desktopFallback = {});
    void OnStartup() override;
    void OnEarlyFrame() override;
    void OnShutdown() override;

private:
    BackendFactory _desktopFallback;
};

} // namespace engine
