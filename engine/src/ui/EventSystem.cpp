/*
 * Turns pointer input into calls on the handler components of nodes. Process finds the topmost
 * node under the pointer by walking the canvas draw entries backwards, then runs hover, press,
 * drag and release steps according to the phase. These steps share one PointerEventData per
 * pointer id, which is also what the handlers receive, so the order in which its fields are set
 * and cleared matters. Handlers may change the tree, so nodes are kept as Ref and looked up again
 * between steps.
 */
#include "engine/ui/EventSystem.h"

#include "core/Guarded.h"
#include "engine/core/StaticReset.h"
#include "engine/scene/SerializedFields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}
StaticReset s_reset([] { Systems().clear(); });

// --- Handler dispatch ----------------------------------------------------------------------------

template <typename H> bool HasHandler(const Node& node) {
    // Disabled components and those about to be destroyed do not count, so an event passes up to
    // the next ancestor that can take it.
    for (const auto& c : node.Components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled() && !c->IsPendingDestroy()) return true;
    return false;
}

// The node at or above `start` that handles H, or null.
template <typename H> Node* HandlerNode(Node* start) {
    for (Node* n = start; n; n = n->Parent())
        if (HasHandler<H>(*n)) return n;
    return nullptr;
}

// Calls every active handler H on the node. Handlers may change the tree: the list is copied
// first, and a component that went inactive meanwhile is skipped.
template <typename H, typename F> void Execute(Node* node, F&& call) {
    // Accepts null, so callers can pass the result of a Ref or a search without testing it.
    if (!node || !node->ActiveInHierarchy()) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : node->Components())
        if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    for (auto& target : targets) {
        Component* c = target.Get();
        if (!c || !c->IsActiveAndEnabled() || c->IsPendingDestroy()) continue;
        H* handler = dynamic_cast<H*>(c);
        detail::Guarded([&] { call(*handler); });
    }
}

template <typename H, typename F> Node* ExecuteHierarchy(Node* start, F&& call) {
    // One node at most receives the event: the search stops at the nearest handler, and ancestors
    // above it are not told. The node is returned so that Press can remember who took it.
    Node* node = HandlerNode<H>(start);
    if (node) Execute<H>(node, std::forward<F>(call));
    return node;
}

bool IsAncestorOrSelf(const Node* ancestor, const Node* node) {
    for (const Node* n = node; n; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}

Node* CommonAncestor(Node* a, Node* b) {
    // Either node may be the answer: if a is itself an ancestor of b, the first step returns a.
    // Nodes in separate trees give null.
    for (Node* n = a; n; n = n->Parent())
        if (IsAncestorOrSelf(n, b)) return n;
    return nullptr;
}

bool FiltersAccept(const Node& node, Vec2 point) {
    // A filter on an ancestor also counts, so one on a parent can reject points for everything
    // below it.
    for (const Node* n = &node; n; n = n->Parent())
        for (const auto& c : n->Components()) {
            auto* filter = dynamic_cast<const IRaycastFilter*>(c.get());
            if (filter && c->IsActiveAndEnabled() && !filter->IsRaycastLocationValid(point)) return false;
        }
    return true;
}

} // namespace

// --- Event system ----------------------------------------------------------------------------------

EventSystem* EventSystem::Current() {
    // Systems are listed in the order they were enabled, so the earliest one still active wins.
    for (EventSystem* s : Systems())
        if (s->IsActiveAndEnabled()) return s;
    return nullptr;
}

EventSystem* EventSystem::Ensure() {
    if (EventSystem* current = Current()) return current;
    Node* node = Node::Create("EventSystem");
    // The node is kept across scene loads, so the created system outlives the scene that first
    // asked for it.
    node->DontDestroyOnLoad();
    auto* system = node->AddComponent<EventSystem>();
    node->AddComponent<StandaloneInputModule>();
    return system;
}

void EventSystem::OnEnable() {
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    std::erase(Systems(), this);
    // Open presses and hovers are ended before the records go, so handlers still get their up,
    // end-drag and exit calls.
    for (auto& [id, data] : _pointers)
        CancelPointer(*data);
    _pointers.clear();
}

void EventSystem::Deserialize(SerializedFields& f) {
    int threshold = _dragThreshold;
    if (f.Read("dragThreshold", threshold)) SetDragThreshold(threshold);
}

// --- Raycast -----------------------------------------------------------------------------------------

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 point) {
    std::vector<RaycastResult> hits;
    const std::vector<CanvasEntry>& entries = CanvasRenderer::Collect();
    // Later entries are drawn on top, so going backwards puts the topmost hit first; Process
    // relies on this when it takes hits.front().
    for (std::size_t i = entries.size(); i-- > 0;) {
        const CanvasEntry& e = entries[i];
        // A mask's pop entry repeats the graphic of its push entry, and testing both would report
        // it twice.
        if (e.kind == CanvasEntry::Kind::MaskPop || !e.blocksRaycasts || !e.canvas) continue;
        Graphic* g = e.graphic;
        if (!g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
        // The entry's canvas is the nearest one that applies, so a nested canvas needs a raycaster
        // of its own to be hit.
        auto* tester = e.canvas->GetComponent<GraphicRaycaster>();
        if (!tester || !tester->IsActiveAndEnabled()) continue;
        // A negative determinant means the graphic is mirrored on the screen.
        if (tester->IgnoreReversedGraphics() && g->GetNode().WorldMatrix().Determinant() < 0) continue;
        if (!g->Raycast(point) || !FiltersAccept(g->GetNode(), point)) continue;
        hits.push_back({g, &g->GetNode(), e.sortingOrder, static_cast<int>(i)});
    }
    return hits;
}

// --- Pointer processing ------------------------------------------------------------------------------

PointerEventData& EventSystem::Data(int pointerId) {
    // The record sits behind a unique_ptr, so references to it stay valid while other pointers are
    // added.
    auto& slot = _pointers[pointerId];
    if (!slot) {
        slot = std::make_unique<PointerEventData>();
        slot->pointerId = pointerId;
    }
    return *slot;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : it->second.get();
}

bool EventSystem::IsPointerDragging(int pointerId) const {
    const PointerEventData* d = Pointer(pointerId);
    return d && d->dragging;
}

void EventSystem::Process(const PointerInput& input) {
    // Only the primary button presses; other buttons still move the pointer.
    if ((input.phase == PointerPhase::Down || input.phase == PointerPhase::Up) &&
        input.button != PointerButton::Left)
        return;
    PointerEventData& data = Data(input.pointerId);
    const bool touch = input.pointerId != PointerEventData::MouseId;
    // A touch that has just landed has no earlier position to measure from, so its delta is zero.
    // The mouse keeps its record between presses and has a real one.
    data.delta = input.phase == PointerPhase::Down && touch ? Vec2{} : input.position - data.position;
    data.position = input.position;
    data.button = input.button;
    // Handled before the raycast, since a cancelled pointer has no target.
    if (input.phase == PointerPhase::Cancel) {
        CancelPointer(data);
        if (touch) _pointers.erase(input.pointerId);
        return;
    }
    auto hits = RaycastAll(input.position);
    Node* hit = hits.empty() ? nullptr : hits.front().node;
    data.pointerCurrent = hit;
    switch (input.phase) {
    case PointerPhase::Down:
        if (data.pressed) Release(data, hit); // a press never seen released ends first
        EnterExit(data, hit);
        Press(data, hit);
        break;
    case PointerPhase::Move:
        EnterExit(data, hit);
        if (data.pressed) Drag(data);
        break;
    case PointerPhase::Up:
        // Movement that arrives together with the release is applied first, so it can still start
        // or advance a drag before Release ends it.
        if (data.pressed && data.IsPointerMoving()) Drag(data);
        Release(data, hit);
        // A lifted finger hovers over nothing: it leaves its whole chain and its record is erased,
        // after which data must not be used. The mouse stays and hovers over whatever is under it.
        if (touch) {
            EnterExit(data, nullptr);
            _pointers.erase(input.pointerId);
        } else {
            EnterExit(data, hit);
        }
        break;
    case PointerPhase::Scroll:
        data.scrollDelta = input.scroll;
        ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(data); });
        data.scrollDelta = {};
        break;
    case PointerPhase::Cancel:
        break;
    }
}

void EventSystem::Press(PointerEventData& data, Node* hit) {
    // The state is reset before any handler runs, so handlers see the new press and not leftovers
    // of the last one.
    data.pressed = true;
    data.eligibleForClick = true;
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.delta = {};
    Node* press =
        ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // With no pointer-down handler, the nearest click handler counts as pressed. Pressing a label
    // inside a button that handles clicks alone therefore stores the button, which Release later
    // compares.
    if (!press) press = HandlerNode<IPointerClickHandler>(hit);
    data.pointerPress = press;
    data.rawPointerPress = hit;
    // The drag target is looked up separately and may be a different node, such as a scrolling
    // container around the pressed button.
    Node* drag = HandlerNode<IDragHandler>(hit);
    data.pointerDrag = drag;
    if (drag)
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::Drag(PointerEventData& data) {
    Node* drag = data.pointerDrag.Get();
    if (!drag) return;
    if (!data.dragging) {
        const Vec2 moved = data.position - data.pressPosition;
        // The distance is taken from the press position, not from the last move, so slow movement
        // adds up. With a threshold of 10 and a canvas scale of 2, a drag starts at 20 pixels.
        if (data.useDragThreshold && moved.Length() < DragThresholdPixels(*drag)) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
        // Another object took the drag: the pressed one is let go and will not be clicked.
        if (Node* press = data.pointerPress.Get(); press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.eligibleForClick = false;
            data.pointerPress.Reset();
            data.rawPointerPress.Reset();
        }
    }
    // Looked up again because a begin-drag handler may have destroyed the node.
    if (Node* d = data.pointerDrag.Get()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
}

float EventSystem::DragThresholdPixels(const Node& dragHandler) const {
    const Canvas* canvas = Canvas::Of(dragHandler);
    return float(_dragThreshold) * (canvas ? canvas->ScaleFactor() : 1.0f);
}

void EventSystem::Release(PointerEventData& data, Node* hit) {
    // The handlers run in the order up, click, end drag, and the record is cleared after them, so
    // each can still read the press and drag state.
    Node* press = data.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    Node* click = HandlerNode<IPointerClickHandler>(hit);
    // A click needs the release to land on the same handler node that took the press. A null hit
    // finds no handler and so gives no click.
    if (press && press == click && data.eligibleForClick) {
        ++data.clickCount;
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (Node* drag = data.pointerDrag.Get(); drag && data.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.pressed = false;
    data.dragging = false;
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    data.pointerDrag.Reset();
}

void EventSystem::CancelPointer(PointerEventData& data) {
    // Clearing the click flag and passing no hit lets Release send up and end-drag calls without a
    // click.
    if (data.pressed) {
        data.eligibleForClick = false;
        Release(data, nullptr);
    }
    EnterExit(data, nullptr);
}

void EventSystem::EnterExit(PointerEventData& data, Node* target) {
    auto exit = [&](Node* n) {
        Execute<IPointerExitHandler>(n, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    };
    if (!target) {
        // The list is moved out first, so the loop does not depend on data.hovered while exit
        // handlers run.
        std::vector<Ref<Node>> hovered = std::move(data.hovered);
        data.hovered.clear();
        for (auto& n : hovered)
            if (Node* node = n.Get()) exit(node);
        data.pointerEnter.Reset();
        return;
    }
    Node* old = data.pointerEnter.Get();
    if (old == target) return;
    if (!old && !data.hovered.empty()) { // the hovered node is gone: leave what is left of its chain
        std::vector<Ref<Node>> hovered = std::move(data.hovered);
        data.hovered.clear();
        for (auto& n : hovered)
            if (Node* node = n.Get()) exit(node);
    }
    // Nodes shared by both chains get neither call. Going from C in A/B/C to D in A/D, the common
    // node is A: C and B are exited, D is entered, and A stays hovered.
    Node* common = old ? CommonAncestor(old, target) : nullptr;
    for (Node* n = old; n && n != common; n = n->Parent()) {
        exit(n);
        // References to nodes that no longer exist are dropped along with the exited one.
        std::erase_if(data.hovered, [&](const Ref<Node>& h) { return h.Get() == n || !h; });
    }
    data.pointerEnter = target;
    for (Node* n = target; n && n != common; n = n->Parent()) {
        Execute<IPointerEnterHandler>(n, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        // Each node of the chain is recorded, with or without an enter handler, so that later
        // exits can find it.
        data.hovered.emplace_back(n);
    }
}

} // namespace engine
