#pragma once
// Small animations any UI node can carry, on real (unscaled) time: a breathing pulse (ambient: it
// comes to rest with the screen) and a one-off pop-in entrance. Attached through
// TrelixUI::AnimatePulse and TrelixUI::AnimateEntrance.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "ui/TrelixAmbientMotion.h"

namespace engine {
class CanvasGroup;
}

namespace TrelixPort {

// Scales the node by 1 + Amount x sin(t x Speed) around the scale it had when added, t its own
// ambient clock. The clock starts at a random phase, so pulses added together do not run in step.
class TrelixPulseAnimation : public engine::Component {
public:
    float Amount{0.045f}; // relative size change at the peak
    float Speed{2.2f};    // radians per second

    float Phase() const { return _phase; }
    const AmbientClock& Clock() const { return _clock; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Vec3 _restScale{1, 1, 1};
    float _phase{0};
    AmbientClock _clock{AmbientMotion::Pulse, 1}; // made again in Start, once Speed is set
};

// Pops a freshly shown panel in over 0.24 s: from 72 % size, invisible, to its own size with a
// small overshoot while fading in; then it sits idle (disabled) on the node. With reduced motion
// it only fades in, at its own size.
class TrelixEntranceAnimation : public engine::Component {
public:
    static constexpr float Duration = 0.24f;
    static constexpr float StartScale = 0.72f;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Vec3 _targetScale{1, 1, 1};
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    float _elapsed{0};
    bool _firstStep{true};
    bool _grows{true};
};

} // namespace TrelixPort
