// Frame time: sampled once at the start of each frame, from the real clock or a fixed step.

#include "engine/core/Time.h"

#include "core/FrameClock.h"
#include "engine/core/StaticReset.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {
// A real frame longer than this (a breakpoint, a dragged window) counts as this long, so that
// animations do not jump across the screen.
constexpr float MaxRealDelta = 0.25f;
constexpr float DefaultStep = 1.0f / 60.0f;

struct Clock {
    float delta{0};
    float unscaledDelta{0};
    double time{0};
    double unscaledTime{0};
    std::int64_t frames{0};
    float scale{1};
    float fixedStep{DefaultStep};
    double exactStep{1.0 / 60.0}; // the fixed step as the clock adds it up
    bool hasLastSample{false};
    std::chrono::steady_clock::time_point lastSample{};
};

Clock& C() {
    static Clock clock;
    return clock;
}

StaticReset s_reset([] { detail::ResetTime(); });
} // namespace

float Time::DeltaTime() {
    return C().delta;
}
float Time::UnscaledDeltaTime() {
    return C().unscaledDelta;
}
double Time::TimeSinceStart() {
    return C().time;
}
double Time::UnscaledTime() {
    return C().unscaledTime;
}
std::int64_t Time::FrameCount() {
    return C().frames;
}
float Time::TimeScale() {
    return C().scale;
}
void Time::SetTimeScale(float scale) {
    C().scale = std::max(0.0f, scale);
}

void Time::SetFixedStep(float seconds) {
    Clock& c = C();
    c.fixedStep = std::max(0.0f, seconds);
    // A step of 1/N s is added up as the exact double 1/N, not the nearest float, so that 60
    // frames make 1 s and an hour of frames stays on the frame grid.
    const double perSecond = c.fixedStep > 0 ? 1.0 / c.fixedStep : 0;
    c.exactStep =
        std::fabs(perSecond - std::round(perSecond)) < 1e-3 ? 1.0 / std::round(perSecond) : c.fixedStep;
    c.hasLastSample = false;
}
float Time::FixedStep() {
    return C().fixedStep;
}

namespace detail {

void AdvanceTime() {
    Clock& c = C();
    float step = c.fixedStep;
    double exact = c.exactStep;
    if (step <= 0) {
        const auto now = std::chrono::steady_clock::now();
        step = c.hasLastSample ? std::chrono::duration<float>(now - c.lastSample).count() : DefaultStep;
        step = std::clamp(step, 0.0f, MaxRealDelta);
        c.lastSample = now;
        c.hasLastSample = true;
        exact = step;
    }
    c.unscaledDelta = step;
    c.delta = step * c.scale;
    c.unscaledTime += exact;
    c.time += exact * c.scale;
    ++c.frames;
}

void ResetTime() {
    C() = Clock{};
}

} // namespace detail
} // namespace engine
