#pragma once
// ScrollRect: drags (and the mouse wheel) move a content node inside a viewport, vertically
// and/or horizontally. Clamped movement stops at the ends; elastic movement overshoots and springs
// back; with inertia the content keeps gliding after a release and slows down. The normalised
// position is 0 at the bottom/left end and 1 at the top/right end.

#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Listeners.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Node* Content() const { return _content.Get(); }
    void SetContent(Node* content) { _content = content; }
    // Null means the scroll view's own node.
    Node* Viewport() const;
    void SetViewport(Node* viewport) { _viewport = viewport; }
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool horizontal) { _horizontal = horizontal; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool vertical) { _vertical = vertical; }
    MovementType Movement() const { return _movementType; }
    void SetMovementType(MovementType type) { _movementType = type; }
    void SetInertia(bool inertia) { _inertia = inertia; }
    // Units moved per wheel line.
    float ScrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float sensitivity) { _scrollSensitivity = sensitivity; }

    Vec2 Velocity() const { return _velocity; }
    void SetVelocity(Vec2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {}; }

    Vec2 NormalizedPosition();
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value);

    Listeners<Vec2>& OnValueChanged() { return _onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;
    void Deserialize(SerializedFields& fields) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vec2 min;
        Vec2 max;
        Vec2 Size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content must move (in viewport units) to be back inside its limits after `delta`.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 anchored);
    // Converts a screen point into the viewport's local space; false when it does not map.
    bool ScreenToViewport(Vec2 screen, Vec2& local) const;
    static float RubberDelta(float overStretching, float viewSize);
    void NotifyIfMoved();

    Ref<Node> _content;
    Ref<Node> _viewport;
    bool _horizontal{true};
    bool _vertical{true};
    MovementType _movementType{MovementType::Elastic};
    float _elasticity{0.1f};
    bool _inertia{true};
    float _decelerationRate{0.135f};
    float _scrollSensitivity{1};

    Vec2 _velocity;
    bool _dragging{false};
    Vec2 _pointerStart;
    Vec2 _contentStart;
    Vec2 _previousPosition;
    bool _havePrevious{false};
    Listeners<Vec2> _onValueChanged;
};

} // namespace engine
