#pragma once
// The platform layer's subsystem: picks the Java bridge's backend at start-up, delivers the
// messages from Java at the start of every frame and applies Application's screen-sleep setting
// to the display. Add it before Application::Run (or before a test
// harness is made); its constructor registers the launch options --jvm-classpath and --ads.
//
//   Android                    JNI through SDL's JNI environment
//   desktop, --jvm-classpath   JNI through a JVM started with that class path; --ads is handed
//                              to Java as the system property "trelix.ads"
//   desktop otherwise          the ad SDK stand-in, answering as --ads says

#include "engine/core/Application.h"

namespace engine {

class PlatformServices final : public Subsystem {
public:
    PlatformServices();
    void OnStartup() override;
    void OnEarlyFrame() override;
    void OnShutdown() override;
};

} // namespace engine
