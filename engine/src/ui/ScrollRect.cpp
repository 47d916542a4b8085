/*
 * Moves a content node inside a viewport in response to drags, wheel scrolling and its own
 * momentum. Geometry is worked out in the viewport's local space: CalculateOffset tells how far
 * the content must shift to cover the view again, and dragging, wheel input and LateUpdate all
 * build on it. Pointer handlers move the content directly, while LateUpdate adds glide,
 * spring-back and velocity tracking. It ends by comparing positions between frames, so listeners
 * hear of a move from any source once per frame.
 */
#include "engine/ui/ScrollRect.h"

#include "core/Guarded.h"
#include "engine/core/Time.h"
#include "engine/scene/SerializedFields.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A critically damped spring toward `target` that reaches it in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The lower limit avoids dividing by zero. From 0 toward 100 at rest, with smoothTime 0.1 and
    // dt 0.02, omega is 20 and decay about 0.67; the output is about 6.2 and the velocity about
    // 536, which the caller must keep for the next step.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime, x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((target - current > 0) == (output > target)) { // never overshoot
        output = target;
        velocity = 0;
    }
    return output;
}

// Axis 0 is x and any other value is y. This overload returns a reference, so the loops below can
// assign to one axis.
float& Axis(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Axis(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

} // namespace

// --- Geometry ------------------------------------------------------------------------------------

Node* ScrollRect::Viewport() const {
    return _viewport ? _viewport.Get() : NodePtr();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    Rect r = Viewport()->GetRect();
    return {r.Min(), r.Max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    Node* content = _content.Get();
    Node* view = Viewport();
    Bounds b{{}, {}};
    if (!content) return b;
    auto corners = content->WorldCorners();
    // Starts from a real corner rather than zero, so the origin is not pulled into the box. Taking
    // all corners gives an upright box even for rotated content.
    b.min = b.max = view->WorldToLocal(corners[0]);
    for (const Vec2& c : corners) {
        Vec2 p = view->WorldToLocal(c);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    // Content smaller than the view moves as if it were as large, around its pivot.
    const Bounds v = ViewBounds();
    const Vec2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // With a view 100 high, content 40 high and pivot y 1, diff is 60: the lower edge drops by
        // 60 and the upper stays, so short content rests against the top.
        float diff = Axis(v.Size(), axis) - Axis(b.Size(), axis);
        if (diff > 0) {
            Axis(b.min, axis) -= diff * Axis(pivot, axis);
            Axis(b.max, axis) += diff * (1 - Axis(pivot, axis));
        }
    }
    return b;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (_movementType == MovementType::Unrestricted || !_content) return offset;
    const Bounds v = ViewBounds(), c = ContentBounds();
    const bool enabled[2] = {_horizontal, _vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) continue;
        // The delta is a move not made yet. With the view at 0..100 and content at -50..100, a
        // delta of 70 puts the lower edge at 20 and gives -20; a delta of -30 puts the upper edge
        // at 70 and gives 30. ContentBounds is at least as large as the view, so both gaps cannot
        // open on one axis.
        const float mn = Axis(c.min, axis) + Axis(delta, axis), mx = Axis(c.max, axis) + Axis(delta, axis);
        if (mn > Axis(v.min, axis))
            Axis(offset, axis) = Axis(v.min, axis) - mn;
        else if (mx < Axis(v.max, axis))
            Axis(offset, axis) = Axis(v.max, axis) - mx;
    }
    return offset;
}

// Turns the distance pulled past an edge into a smaller one that approaches viewSize without
// reaching it. For a view of 400, pulling 100 past gives about 48. The sign follows the input.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentPosition(Vec2 anchored) {
    Node* content = _content.Get();
    if (!content) return;
    Vec2 current = content->AnchoredPosition();
    // A disabled axis keeps its current value, so callers may pass a full position without
    // checking.
    if (!_horizontal) anchored.x = current.x;
    if (!_vertical) anchored.y = current.y;
    if (anchored == current) return;
    content->SetAnchoredPosition(anchored);
}

bool ScrollRect::ScreenToViewport(Vec2 screen, Vec2& local) const {
    Node* view = Viewport();
    // A viewport scaled to nothing has no usable inverse matrix, so the point cannot be converted
    // and the caller skips the event.
    if (std::fabs(view->WorldMatrix().Determinant()) < 1e-12f) return false;
    local = view->ScreenToLocal(screen);
    return true;
}

// --- Normalised position -------------------------------------------------------------------------

Vec2 ScrollRect::NormalizedPosition() {
    Vec2 out;
    if (!_content) return out;
    const Bounds v = ViewBounds(), c = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = Axis(c.Size(), axis) - Axis(v.Size(), axis);
        // With nothing hidden the division would be by about zero, so the result is 0 or 1.
        // Otherwise 75 units past the lower edge out of 300 hidden gives 0.25.
        if (hidden <= 0.001f)
            Axis(out, axis) = Axis(v.min, axis) > Axis(c.min, axis) + 0.001f ? 1.0f : 0.0f;
        else
            Axis(out, axis) = (Axis(v.min, axis) - Axis(c.min, axis)) / hidden;
    }
    return out;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    Node* content = _content.Get();
    if (!content) return;
    const Bounds v = ViewBounds(), c = ContentBounds();
    const float hidden = c.Size().y - v.Size().y;
    // With 300 hidden and the view starting at 0, value 1 puts the content's lower edge at -300,
    // which shows its top; value 0 shows its bottom. The value is not limited to that range.
    const float target = v.min.y - value * hidden;
    Vec2 anchored = content->AnchoredPosition();
    anchored.y += target - c.min.y;
    const bool was = _vertical;
    // SetContentPosition ignores a disabled axis, so vertical movement is enabled for this one
    // call and then restored.
    _vertical = true;
    SetContentPosition(anchored);
    _vertical = was;
}

// --- Pointer -------------------------------------------------------------------------------------

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    // Pressing stops a glide already under way, before it is known whether a drag follows.
    _velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left || !IsActiveAndEnabled() || !_content) return;
    if (!ScreenToViewport(data.position, _pointerStart)) return;
    _contentStart = _content->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!_dragging || !_content || !IsActiveAndEnabled()) return;
    Vec2 local;
    if (!ScreenToViewport(data.position, local)) return;
    // Measured from the start of the drag rather than added event by event, so limits and rubber
    // resistance do not accumulate errors.
    Vec2 position = _contentStart + (local - _pointerStart);
    const Vec2 offset = CalculateOffset(position - _content->AnchoredPosition());
    position += offset;
    if (_movementType == MovementType::Elastic) {
        const Bounds v = ViewBounds();
        // The offset has just pulled the content back to the edge; subtracting the damped value
        // lets part of the overshoot through. Pulled 100 past in a view of 400, offset is -100 and
        // the content ends about 48 past.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, v.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, v.Size().y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left) return;
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!IsActiveAndEnabled() || !_content) return;
    Vec2 delta = data.scrollDelta;
    // A vertical-only list scrolls with a sideways wheel too, and the other way round.
    if (_vertical && !_horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (_horizontal && !_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    // Scrolling up shows what lies above: the content moves down.
    Vec2 position = _content->AnchoredPosition() - delta * _scrollSensitivity;
    // Elastic content may pass the edge here; LateUpdate springs it back.
    if (_movementType == MovementType::Clamped)
        position += CalculateOffset(position - _content->AnchoredPosition());
    SetContentPosition(position);
}

// --- Frame ---------------------------------------------------------------------------------------

void ScrollRect::LateUpdate() {
    Node* content = _content.Get();
    if (!content) return;
    const float dt = Time::UnscaledDeltaTime();
    const Vec2 offset = CalculateOffset({});
    // Also runs without velocity when the content lies outside its limits, for instance after a
    // resize.
    if (!_dragging && dt > 0 && (offset != Vec2{} || _velocity != Vec2{})) {
        Vec2 position = content->AnchoredPosition();
        const bool enabled[2] = {_horizontal, _vertical};
        for (int axis = 0; axis < 2; ++axis) {
            float& v = Axis(_velocity, axis);
            if (!enabled[axis]) {
                v = 0;
                continue;
            }
            if (_movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                float p = Axis(position, axis);
                Axis(position, axis) = SmoothDamp(p, p + Axis(offset, axis), v, _elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (_inertia) {
                // The rate is the share of velocity left after one second, independent of frame
                // rate: at 0.1, a speed of 1000 falls to 100 in a second.
                v *= std::pow(_decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                Axis(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        if (_movementType == MovementType::Clamped) {
            Vec2 clamp = CalculateOffset(position - content->AnchoredPosition());
            position += clamp;
            // Stops momentum at the edge, so it does not keep pushing against the limit.
            if (clamp.x != 0) _velocity.x = 0;
            if (clamp.y != 0) _velocity.y = 0;
        }
        SetContentPosition(position);
    }
    if (_dragging && _inertia && dt > 0 && _havePrevious) {
        const Vec2 fresh = (content->AnchoredPosition() - _previousPosition) / dt;
        // Tracks drag speed so that releasing continues the motion. A frame of 0.02 s blends in
        // 20% of the new speed, one of 0.1 s or more takes it whole. This must run before
        // NotifyIfMoved replaces the previous position.
        _velocity = Vec2::Lerp(_velocity, fresh, std::min(dt * 10, 1.0f));
    }
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    Node* content = _content.Get();
    if (!content) return;
    const Vec2 now = content->AnchoredPosition();
    if (_havePrevious && now != _previousPosition) {
        const Vec2 normalized = NormalizedPosition();
        _onValueChanged.InvokeGuarded([](auto&& f) { detail::Guarded(f); }, normalized);
    }
    // The first call only records a position. The value was read before the listeners ran, so a
    // move made by a listener is reported next frame.
    _previousPosition = now;
    _havePrevious = true;
}

void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = {};
}

void ScrollRect::Deserialize(SerializedFields& f) {
    f.Read("content", _content);
    f.Read("viewport", _viewport);
    f.Read("horizontal", _horizontal);
    f.Read("vertical", _vertical);
    f.ReadEnum("movementType", _movementType,
               {{"Unrestricted", MovementType::Unrestricted},
                {"Elastic", MovementType::Elastic},
                {"Clamped", MovementType::Clamped}});
    f.Read("elasticity", _elasticity);
    f.Read("inertia", _inertia);
    f.Read("decelerationRate", _decelerationRate);
    f.Read("scrollSensitivity", _scrollSensitivity);
}

} // namespace engine
