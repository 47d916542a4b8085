#pragma once
// TrelixGuidanceView: the tutorial guides over the board. It shows at most one guide at a time and
// knows nothing of the rules: the level's controller decides when a guide is due and asks for it;
// the view removes it after its time, when its target animal moves, or when it is cleared.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace TrelixPort {

class TrelixAnimal;

class TrelixGuidanceView : public engine::Component {
public:
    enum class Guide { None, Target, Shuffle };

    // Points at an animal that can escape.
    void ShowTarget(engine::Node* screen, TrelixAnimal* target);
    // Points at the shuffle button; nothing changes when the button is missing or inactive.
    void ShowShuffle(engine::Node* screen, engine::Node* button);
    void Clear();

    bool IsShowing() const { return _guide != Guide::None; }
    Guide Current() const { return _guide; }
    TrelixAnimal* Target() const { return _target.Get(); }

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Create(engine::Node* screen, Guide guide);
    engine::Routine DismissAfter(float seconds);

    engine::Ref<engine::Node> _screen;
    Guide _guide{Guide::None};
    engine::Ref<TrelixAnimal> _target;
    engine::Ref<engine::Node> _button;
};

} // namespace TrelixPort
