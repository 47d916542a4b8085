#pragma once
// Pointer events. The event system turns pointer input (SDL mouse and touch, or injected points)
// into events on nodes: a press is tested against the ray-target graphics under canvases that
// carry a GraphicRaycaster, front to back; canvas groups that do not block hits are skipped; every
// raycast filter on the graphic's node and its ancestors must accept the point. The front-most
// accepted graphic is hit, and each event goes to the nearest node at or above it that handles it.
//
//   down   → the nearest IPointerDownHandler (or, without one, the nearest click handler) becomes
//            the pressed object; the nearest IDragHandler becomes the drag candidate
//   move   → enter/exit along the hovered chain; past the drag threshold (10 reference units of
//            the candidate's canvas) the candidate gets begin drag, then drag; a drag that starts
//            elsewhere than the pressed object sends it pointer up and cancels its click, while a
//            press that stays within the threshold keeps it (a button in a scroll list)
//   up     → pointer up on the pressed object; click when the nearest click handler under the
//            release is the pressed object; end drag; a touch then exits everything it entered
//
// Components receive events by implementing the handler interfaces below. Handlers run inside
// the engine's callback boundary: an exception is logged and the frame goes on.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

class Graphic;

enum class PointerButton { Left, Right, Middle };

// The state of one pointer (a finger, or the mouse with id MouseId), alive while it exists.
struct PointerEventData {
    static constexpr int MouseId = -1;

    int pointerId{MouseId};
    PointerButton button{PointerButton::Left};
    Vec2 position;
    Vec2 delta; // since the previous event of this pointer
    Vec2 pressPosition;
    Vec2 scrollDelta; // mouse wheel, in lines (y up)
    bool pressed{false};
    bool dragging{false};
    bool eligibleForClick{false};
    bool useDragThreshold{true};
    int clickCount{0};
    Ref<Node> pointerCurrent;  // the node hit by the last raycast
    Ref<Node> pointerEnter;    // the hovered node
    Ref<Node> pointerPress;    // the node that took the press
    Ref<Node> rawPointerPress; // the node actually hit at the press
    Ref<Node> pointerDrag;     // the node that takes drags
    std::vector<Ref<Node>> hovered;

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// --- Handler interfaces --------------------------------------------------------------------------
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

// One graphic under a screen point, front-most first.
struct RaycastResult {
    Graphic* graphic{nullptr};
    Node* node{nullptr};
    int sortingOrder{0};
    int depth{0}; // place in draw order: larger is in front
};

enum class PointerPhase { Down, Move, Up, Cancel, Scroll };

// One piece of pointer input, in screen pixels (origin lower-left, y up).
struct PointerInput {
    PointerPhase phase{PointerPhase::Down};
    int pointerId{PointerEventData::MouseId};
    Vec2 position;
    PointerButton button{PointerButton::Left};
    Vec2 scroll; // for Scroll
};

class EventSystem : public Component {
public:
    // The active event system (the first enabled one), or null.
    static EventSystem* Current();
    // Creates a node "EventSystem" with an event system and an input module, kept across scene
    // loads, unless an active one exists. Returns the current one.
    static EventSystem* Ensure();

    // In reference units: a drag handler's canvas scales it to pixels, so the same finger jitter
    // keeps a tap on a dense screen as on a coarse one.
    int DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(int units) { _dragThreshold = units < 0 ? 0 : units; }

    // Every ray-target graphic under the point that a press could reach, front-most first.
    static std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);

    // Handles one piece of input at once (the UI subsystem feeds it queued input each frame).
    void Process(const PointerInput& input);
    // The pointer's state while it exists (a touch from down to up; the mouse always), else null.
    const PointerEventData* Pointer(int pointerId) const;
    bool IsPointerDragging(int pointerId) const;

    void Deserialize(SerializedFields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PointerEventData& Data(int pointerId);
    void Press(PointerEventData& data, Node* hit);
    void Release(PointerEventData& data, Node* hit);
    void Drag(PointerEventData& data);
    float DragThresholdPixels(const Node& dragHandler) const;
    void EnterExit(PointerEventData& data, Node* target);
    void CancelPointer(PointerEventData& data);

    int _dragThreshold{10};
    std::map<int, std::unique_ptr<PointerEventData>> _pointers;
};

// The standard pointer input module; the event system does the work, this marks where input is
// taken (scene data and EnsureEventSystem carry one).
class StandaloneInputModule : public Component {};

} // namespace engine
