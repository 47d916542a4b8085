#pragma once
// Button: calls its click listeners when a press and its release land on it (see EventSystem).
// It ignores presses while it is not interactable, or a canvas group above it is not. Its
// transition tints the target graphic by state (normal, highlighted, pressed, disabled) at once,
// or does nothing (Transition::None).

#include "engine/ui/EventSystem.h"
#include "engine/ui/Listeners.h"

namespace engine {

class Graphic;

enum class Transition { None, ColorTint };

struct ColorBlock {
    Color normal{Color::White()};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color selected{0.96f, 0.96f, 0.96f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier{1};
};

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerClickHandler {
public:
    Listeners<>& OnClick() { return _onClick; }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, active and enabled, and allowed by every canvas group above.
    bool IsInteractable() const;

    // Null means the graphic on the button's own node.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    Transition GetTransition() const { return _transition; }
    void SetTransition(Transition transition);
    const ColorBlock& Colors() const { return _colors; }

    // Runs the click listeners as a click would (when interactable).
    void Press();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void Deserialize(SerializedFields& fields) override;

protected:
    void OnEnable() override { ApplyTransition(); }
    void OnDisable() override;
    void Update() override { ApplyTransition(); }

private:
    void ApplyTransition();

    Listeners<> _onClick;
    bool _interactable{true};
    Ref<Graphic> _targetGraphic;
    bool _targetSet{false};
    Transition _transition{Transition::ColorTint};
    ColorBlock _colors;
    bool _down{false};
    bool _inside{false};
};

} // namespace engine
