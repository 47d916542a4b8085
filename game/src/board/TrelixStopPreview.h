#pragma once
// TrelixStopPreview: where a tap would leave an animal, shown while the player holds it. A press
// held longer than HoldSeconds without moving past the drag threshold shows a translucent ghost
// of the animal at its stop point (88 short of the first obstacle), or a lane to the board's edge
// when its way is free, as the node "StopPreview" in the phase. Letting go hides it (the release
// taps as ever); a move past the threshold cancels it for that press. A quick tap shows nothing.
// A component on the level controller's node.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Node;
}

namespace TrelixPort {

class TrelixAnimal;
class TrelixGameController;

class TrelixStopPreview : public engine::Component {
public:
    static constexpr float HoldSeconds = 0.25f;
    static constexpr float GhostAlpha = 0.45f;
    static constexpr float LaneAlpha = 0.35f;

    void Bind(TrelixGameController* game) { _game = game; }
    // A pointer went down on `animal` / came up from it.
    void Pressed(TrelixAnimal* animal, int pointerId);
    void Released(TrelixAnimal* animal);
    // The preview shown now, or null.
    engine::Node* Shown() const { return _preview.Get(); }

protected:
    void Update() override;

private:
    void Show(TrelixAnimal& animal);
    void Hide();
    void Forget(); // the press is over for the preview

    engine::Ref<TrelixGameController> _game;
    engine::Ref<TrelixAnimal> _held;
    int _pointerId{0};
    double _pressedAt{0};
    engine::Ref<engine::Node> _preview;
};

} // namespace TrelixPort
