#pragma once
// Frame time, sampled once per frame. The clock is real in windowed runs and a fixed step
// (default 1/60 s) in headless runs and tests, so "advance 0.28 s" means exactly that.

#include <cstdint>

namespace engine {

class Time {
public:
    static float DeltaTime(); // scaled
    static float UnscaledDeltaTime();
    static double TimeSinceStart(); // scaled seconds since start (time)
    static double UnscaledTime();
    static std::int64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);

    // Fixed-step clock (0 selects the real clock). Set by the application from its launch mode.
    static void SetFixedStep(float seconds);
    static float FixedStep();
};

} // namespace engine
