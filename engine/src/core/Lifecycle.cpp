// The component lifecycle: the creation-ordered component list, the Start/Update/LateUpdate
// phases, activation callbacks, and deferred destruction.
//
//   Objects · Callback boundary · Component list · Activation · Phases · Destruction

#include "core/EngineAccess.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"
#include "core/Scheduler.h"

#include <algorithm>
#include <cassert>

namespace engine {

using detail::EngineAccess;

namespace {
struct LifecycleState {
    // Every live component in creation order; a deleted one leaves a null until the list is
    // compacted after deferred destruction, so walks by index stay valid while it changes.
    std::vector<Component*> components;
    // Beside each: which per-frame hooks it still may override. Reaching a base hook clears the
    // bit, so a phase skips components without the hook and never touches their memory.
    std::vector<std::uint8_t> hooks;
    bool hasHoles{false};
    // Components that have not had Start yet (creation order).
    std::vector<Ref<Component>> notStarted;
    std::vector<Ref<Object>> destroyQueue;
    // Timed destructions: the object and the unscaled time at which it goes.
    std::vector<std::pair<Ref<Object>, double>> timedDestroys;
};

LifecycleState& State() {
    static LifecycleState state;
    return state;
}

enum HookBit : std::uint8_t { UpdateHook = 1, LateUpdateHook = 2 };

void ClearHook(Component& c, HookBit bit) {
    auto& s = State();
    const size_t index = EngineAccess::RegistryIndex(c);
    if (index < s.components.size() && s.components[index] == &c)
        s.hooks[index] &= static_cast<std::uint8_t>(~bit);
}

void PauseRoutines(Node& node) {
    for (auto& c : EngineAccess::Components(node))
        detail::Scheduler::Pause(*c);
    for (auto& child : EngineAccess::Children(node))
        PauseRoutines(*child);
}

StaticReset s_reset([] { detail::ResetLifecycle(); });
} // namespace

// --- Objects -----------------------------------------------------------------------------------

Object::Object() : _lifeline(std::make_shared<detail::Lifeline>()) {
    _lifeline->target = this;
}

Object::~Object() {
    _lifeline->target = nullptr;
}

void Destroy(Object* object) {
    if (!object || object->IsPendingDestroy()) return;
    if (auto* node = dynamic_cast<Node*>(object)) {
        detail::MarkPendingDestroy(*node);
        PauseRoutines(*node);
    } else {
        EngineAccess::PendingDestroy(*object) = true;
        if (auto* c = dynamic_cast<Component*>(object)) detail::Scheduler::Pause(*c);
    }
    State().destroyQueue.emplace_back(object);
}

void Destroy(Object* object, float seconds) {
    if (seconds <= 0) return Destroy(object);
    if (!object || object->IsPendingDestroy()) return;
    State().timedDestroys.emplace_back(object, Time::UnscaledTime() + seconds);
}

namespace detail {

// --- Callback boundary ---------------------------------------------------------------------------

void LogException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown exception");
    }
}

// --- Component list ------------------------------------------------------------------------------

void RegisterComponent(Component& c) {
    auto& s = State();
    EngineAccess::RegistryIndex(c) = s.components.size();
    s.components.push_back(&c);
    s.hooks.push_back(UpdateHook | LateUpdateHook);
    s.notStarted.emplace_back(&c);
}

void UnregisterComponent(Component& c) {
    auto& list = State().components;
    const size_t index = EngineAccess::RegistryIndex(c);
    if (index < list.size() && list[index] == &c) {
        list[index] = nullptr;
        State().hasHoles = true;
    }
}

std::size_t ComponentCount() {
    auto& list = State().components;
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](Component* c) { return c; }));
}

static void Compact() {
    auto& s = State();
    if (!s.hasHoles) return;
    size_t kept = 0;
    for (size_t i = 0; i < s.components.size(); ++i) {
        if (!s.components[i]) continue;
        s.components[kept] = s.components[i];
        s.hooks[kept] = s.hooks[i];
        EngineAccess::RegistryIndex(*s.components[kept]) = kept;
        ++kept;
    }
    s.components.resize(kept);
    s.hooks.resize(kept);
    s.hasHoles = false;
}

// --- Activation ----------------------------------------------------------------------------------

bool IsBuilding(const Node& node) {
    const Scene* scene = node.GetScene();
    return scene && !scene->IsLoaded();
}

// Idempotent: callbacks may re-enter it for the same component, so every step re-reads the state.
void SyncComponent(Component& c) {
    Node& node = c.GetNode();
    const bool nodeActive = node.ActiveInHierarchy();
    if (!nodeActive && EngineAccess::Routines(c)) Scheduler::StopAll(c);
    if (nodeActive && !EngineAccess::Awoken(c) && !c.IsPendingDestroy()) {
        EngineAccess::Awoken(c) = true;
        Guarded([&] { EngineAccess::CallAwake(c); });
    }
    const bool want =
        node.ActiveInHierarchy() && c.Enabled() && EngineAccess::Awoken(c) && !EngineAccess::DestroyCalled(c);
    if (want && !EngineAccess::EnabledCalled(c)) {
        if (c.IsPendingDestroy()) return;
        EngineAccess::EnabledCalled(c) = true;
        Guarded([&] { EngineAccess::CallOnEnable(c); });
    } else if (!want && EngineAccess::EnabledCalled(c)) {
        EngineAccess::EnabledCalled(c) = false;
        Guarded([&] { EngineAccess::CallOnDisable(c); });
    }
}

// --- Phases --------------------------------------------------------------------------------------

void RunStarts() {
    auto& list = State().notStarted;
    if (list.empty()) return;
    // A component created by a Start is started in this same pass (the walk sees it appended).
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].Get();
        if (!c || EngineAccess::Started(*c) || !EngineAccess::EnabledCalled(*c) || c->IsPendingDestroy())
            continue;
        EngineAccess::Started(*c) = true;
        Guarded([&] { EngineAccess::CallStart(*c); });
    }
    std::erase_if(list, [](const Ref<Component>& r) { return !r || EngineAccess::Started(*r.Get()); });
}

// Components created during the walk are past `count` and wait for the next frame.
template <typename Call> static void RunPhase(std::uint8_t hook, Call call) {
    auto& s = State();
    const size_t count = s.components.size();
    for (size_t i = 0; i < count; ++i) {
        if (!(s.hooks[i] & hook)) continue;
        Component* c = s.components[i];
        if (!c || !EngineAccess::Started(*c) || !EngineAccess::EnabledCalled(*c) || c->IsPendingDestroy())
            continue;
        try {
            call(*c);
        } catch (...) {
            LogException(std::current_exception());
        }
    }
}

void RunUpdates() {
    RunPhase(UpdateHook, [](Component& c) { EngineAccess::CallUpdate(c); });
}

void RunLateUpdates() {
    RunPhase(LateUpdateHook, [](Component& c) { EngineAccess::CallLateUpdate(c); });
}

// --- Destruction ---------------------------------------------------------------------------------

void TearDown(Component& c) {
    Scheduler::StopAll(c);
    if (EngineAccess::EnabledCalled(c)) {
        EngineAccess::EnabledCalled(c) = false;
        Guarded([&] { EngineAccess::CallOnDisable(c); });
    }
    if (EngineAccess::Awoken(c) && !EngineAccess::DestroyCalled(c)) {
        EngineAccess::DestroyCalled(c) = true;
        Guarded([&] { EngineAccess::CallOnDestroy(c); });
    }
}

void TearDown(Node& node) {
    auto& components = EngineAccess::Components(node);
    for (size_t i = 0; i < components.size(); ++i)
        TearDown(*components[i]);
    auto& children = EngineAccess::Children(node);
    for (size_t i = 0; i < children.size(); ++i)
        TearDown(*children[i]);
}

void DeleteNode(Node& node) {
    auto& siblings =
        node.Parent() ? EngineAccess::Children(*node.Parent()) : EngineAccess::Roots(*node.GetScene());
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &node; });
    if (it == siblings.end()) return;
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    owned.reset();
}

static void DeleteComponent(Component& c) {
    auto& components = EngineAccess::Components(c.GetNode());
    auto it = std::find_if(components.begin(), components.end(), [&](auto& p) { return p.get() == &c; });
    if (it == components.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    components.erase(it);
    owned.reset();
}

// Moves the timed destructions that are due (and drops those whose object is gone) to the queue.
static void QueueDueTimedDestroys() {
    auto& timed = State().timedDestroys;
    const double now = Time::UnscaledTime();
    std::erase_if(timed, [now](auto& entry) {
        if (!entry.first) return true;
        if (entry.second > now) return false;
        Destroy(entry.first.Get());
        return true;
    });
}

void FlushDestroyQueue() {
    QueueDueTimedDestroys();
    auto& queue = State().destroyQueue;
    // OnDestroy may destroy more objects: they join this same flush.
    for (size_t i = 0; i < queue.size(); ++i) {
        Object* object = queue[i].Get();
        if (!object) continue;
        if (auto* node = dynamic_cast<Node*>(object)) {
            TearDown(*node);
            if (queue[i].Get()) DeleteNode(*node);
        } else if (auto* c = dynamic_cast<Component*>(object)) {
            TearDown(*c);
            if (queue[i].Get()) DeleteComponent(*c);
        }
    }
    queue.clear();
    Compact();
}

void ResetLifecycle() {
    auto& s = State();
    s.destroyQueue.clear();
    s.timedDestroys.clear();
    s.notStarted.clear();
    Compact();
}

} // namespace detail

// --- Component ---------------------------------------------------------------------------------

Component::Component() = default;

Component::~Component() {
    Lifeline()->target = nullptr;
    detail::Scheduler::StopAll(*this);
    detail::UnregisterComponent(*this);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_node && !detail::IsBuilding(*_node)) detail::SyncComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _node && _node->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return detail::Scheduler::Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    detail::Scheduler::Stop(handle._id, *this);
    handle._id = 0;
}

void Component::StopAllRoutines() {
    detail::Scheduler::StopAll(*this);
}

int Component::RunningRoutineCount() const {
    return detail::Scheduler::Count(*this);
}

void Component::Deserialize(SerializedFields&) {}

void Component::Update() {
    ClearHook(*this, UpdateHook);
}

void Component::LateUpdate() {
    ClearHook(*this, LateUpdateHook);
}

} // namespace engine
