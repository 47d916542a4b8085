#pragma once
// TrelixEffects: the board's short visual effects — the atom burst where a tool takes an animal
// off, the fireworks behind the victory screen, and the difficulty transition between a completed
// phase and the next. A component on the level controller's node: every effect's routine runs on
// it and ends with the level, and so does the transition's input-blocking overlay. With reduced
// motion the burst and the fireworks are left out and the transition plays its calm animation.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"

namespace engine {
class Image;
}

namespace TrelixPort {

class TrelixEffects : public engine::Component {
public:
    // Fourteen sparks from `origin`, a point in the local space of `screen` (the app's screen
    // rectangle), drawn above the board without taking input.
    void PlayAtomBurst(engine::Node* screen, engine::Vec2 origin);
    // Six fireworks that bloom one after another behind everything else in `parent`.
    void PlayFireworks(engine::Node* parent);

    // The banner animation over the whole of `screen`, taking every press until it has played;
    // the caller awaits it. A missing banner skeleton is logged and the routine ends at once.
    engine::Routine PlayDifficultyTransition(engine::Node* screen);
    // Removes the transition's overlay at once (also when the level goes).
    void ClearDifficultyTransition();
    engine::Node* DifficultyOverlay() const { return _difficultyOverlay.Get(); }

protected:
    void OnDestroy() override;

private:
    engine::Routine AnimateAtom(engine::Ref<engine::Image> particle, engine::Vec2 velocity, float lifetime);
    engine::Routine AnimateFirework(engine::Ref<engine::Image> firework, float delay);

    engine::Ref<engine::Node> _difficultyOverlay;
};

} // namespace TrelixPort
