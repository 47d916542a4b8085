/*
 * Animates a node's scale relative to the one it had at Awake: the pulse swings around it on an
 * ambient clock, while the entrance fades a panel in once, growing it if motion allows, then
 * disables itself.
 */
#include "ui/TrelixAnimations.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

#include <cmath>

namespace TrelixPort {

namespace {
engine::Vec3 Scaled(engine::Vec3 v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
} // namespace

// --- Pulse -----------------------------------------------------------------------------------------

void TrelixPulseAnimation::Awake() {
    _restScale = GetNode().LocalScale();
    _phase = engine::Random::Range(0.0f, 6.2831855f);
}

void TrelixPulseAnimation::Start() {
    // One period is a full sine turn, so the clock's wrap to 0 is seamless and holding at 0 gives
    // the rest scale. At Speed 2 a phase of pi starts 1.57 s into a 3.14 s cycle.
    if (Speed > 0) _clock = AmbientClock(AmbientMotion::Pulse, 2 * engine::Pi / Speed, _phase / Speed);
}

void TrelixPulseAnimation::Update() {
    float s = 1 + Amount * std::sin(_clock.Step() * Speed);
    GetNode().SetLocalScale(Scaled(_restScale, s));
}

// --- Entrance --------------------------------------------------------------------------------------

void TrelixEntranceAnimation::Awake() {
    _targetScale = GetNode().LocalScale();
    _grows = TrelixAmbientMotion::Plays(AmbientMotion::PopIn);
    if (_grows) GetNode().SetLocalScale(Scaled(_targetScale, StartScale));
    _canvasGroup = GetNode().GetOrAddComponent<engine::CanvasGroup>();
    _canvasGroup->SetAlpha(0);
}

void TrelixEntranceAnimation::Update() {
    // The first frame drawn after the panel was added shows it invisible, wherever in the frame
    // loop it was added.
    if (_firstStep) {
        _firstStep = false;
        return;
    }
    _elapsed += engine::Time::UnscaledDeltaTime();
    float p = engine::Clamp01(_elapsed / Duration);
    float e = 1 - (1 - p) * (1 - p) * (1 - p);
    // The sine term overshoots midway and fades out by the end: with StartScale 0.8, p = 0.5 gives
    // 0.8 + 0.175 + 0.08 = 1.055.
    float s = StartScale + (1 - StartScale) * e + 0.08f * std::sin(engine::Pi * p);
    if (_grows) GetNode().SetLocalScale(Scaled(_targetScale, s));
    if (_canvasGroup) _canvasGroup->SetAlpha(p);
    if (p >= 1) {
        GetNode().SetLocalScale(_targetScale);
        SetEnabled(false);
    }
}

} // namespace TrelixPort
