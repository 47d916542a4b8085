/*
 * Turns pointer events into click callbacks and a tint on a target graphic. The pointer handlers
 * record whether the button is held and hovered, and ApplyTransition derives the tint from those
 * flags and from IsInteractable. A click goes through Press, which code can call as well.
 */
#include "engine/ui/Button.h"

#include "core/Guarded.h"
#include "engine/scene/SerializedFields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    ApplyTransition();
}

bool Button::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetNode());
}

// Falls back to the node's own Graphic only until a target is set; one set to null stays null.
Graphic* Button::TargetGraphic() const {
    if (_targetSet) return _targetGraphic.Get();
    return GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // Clears the tint this button left on the old graphic. It must run before the assignment,
    // since TargetGraphic() reads the same field.
    if (Graphic* old = TargetGraphic(); old && old != graphic) old->SetTint(Color::White());
    _targetGraphic = graphic;
    _targetSet = true;
    ApplyTransition();
}

void Button::SetTransition(Transition transition) {
    _transition = transition;
    if (transition == Transition::None)
        if (Graphic* g = TargetGraphic()) g->SetTint(Color::White());
    ApplyTransition();
}

void Button::Press() {
    if (!IsInteractable()) return;
    _onClick.InvokeGuarded([](auto&& f) { detail::Guarded(f); });
}

void Button::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    _down = true;
    ApplyTransition();
}

void Button::OnPointerUp(PointerEventData&) {
    _down = false;
    ApplyTransition();
}

void Button::OnPointerEnter(PointerEventData&) {
    _inside = true;
    ApplyTransition();
}

void Button::OnPointerExit(PointerEventData&) {
    _inside = false;
    ApplyTransition();
}

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    Press();
}

void Button::OnDisable() {
    // A button enabled again starts neither pressed nor hovered.
    _down = _inside = false;
    if (_transition == Transition::ColorTint)
        if (Graphic* g = TargetGraphic()) g->SetTint(Color::White());
}

void Button::ApplyTransition() {
    if (_transition != Transition::ColorTint || !NodePtr()) return;
    Graphic* g = TargetGraphic();
    if (!g) return;
    // Pressed needs both flags: dragging off a held button shows the normal colour, and dragging
    // back shows pressed again.
    Color c = !IsInteractable()  ? _colors.disabled
              : _down && _inside ? _colors.pressed
              : _inside          ? _colors.highlighted
                                 : _colors.normal;
    const float m = _colors.colorMultiplier;
    // A multiplier of 2 turns 0.6 into 1.2, which is clamped to 1.
    g->SetTint({Clamp01(c.r * m), Clamp01(c.g * m), Clamp01(c.b * m), Clamp01(c.a * m)});
}

void Button::Deserialize(SerializedFields& f) {
    f.Read("interactable", _interactable);
    f.ReadEnum("transition", _transition, {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}});
    // The field's presence alone switches off the fallback to the node's own Graphic.
    if (f.Has("targetGraphic")) {
        _targetSet = true;
        f.Read("targetGraphic", _targetGraphic);
    }
    f.Read("normalColor", _colors.normal);
    f.Read("highlightedColor", _colors.highlighted);
    f.Read("pressedColor", _colors.pressed);
    f.Read("disabledColor", _colors.disabled);
    f.Read("colorMultiplier", _colors.colorMultiplier);
}

} // namespace engine
