// The component lifecycle: the creation-ordered component list, the Start/Update/LateUpdate
// phases, activation callbacks, and deferred destruction.
//
//   Objects · Callback boundary · Component list · Activation · Phases · Destruction

#include "core/Lifecycle.h"

#include "core/Scheduler.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cassert>

namespace engine {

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

void ClearHook(const detail::ComponentLife& life, Component& c, HookBit bit) {
    auto& s = State();
    const size_t index = life.registryIndex;
    if (index < s.components.size() && s.components[index] == &c)
        s.hooks[index] &= static_cast<std::uint8_t>(~bit);
}

void PauseRoutines(Node& node) {
    for (auto& c : node.Components())
        detail::Scheduler::Pause(*c);
    for (int i = 0; i < node.ChildCount(); ++i)
        PauseRoutines(*node.Child(i));
}

void MarkSubtreePending(detail::TreeKey key, Node& node) {
    node.MarkPendingDestroy(key);
    for (auto& c : node.Components())
        c->MarkPendingDestroy(key);
    for (int i = 0; i < node.ChildCount(); ++i)
        MarkSubtreePending(key, *node.Child(i));
}

StaticReset s_reset([] { detail::Lifecycle::Reset(); });
} // namespace

// --- Objects -----------------------------------------------------------------------------------

Object::Object() : _lifeline(std::make_shared<detail::Lifeline>()) {
    _lifeline->target = this;
}

Object::~Object() {
    _lifeline->target = nullptr;
}

void Destroy(Object* object) {
    if (object && !object->IsPendingDestroy()) detail::Lifecycle::Destroy(*object);
}

void Destroy(Object* object, float seconds) {
    if (seconds <= 0) return Destroy(object);
    if (!object || object->IsPendingDestroy()) return;
    State().timedDestroys.emplace_back(object, Time::UnscaledTime() + seconds);
}

namespace detail {

void Lifecycle::Destroy(Object& object) {
    if (auto* node = dynamic_cast<Node*>(&object)) {
        MarkSubtreePending({}, *node);
        PauseRoutines(*node);
    } else {
        object.MarkPendingDestroy({});
        if (auto* c = dynamic_cast<Component*>(&object)) Scheduler::Pause(*c);
    }
    State().destroyQueue.emplace_back(&object);
}

// --- Callback boundary ---------------------------------------------------------------------------

void LogException(std::exception_ptr error, std::string_view where) {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown exception";
    }
    Log::Error(where.empty() ? message : std::string(where) + ": " + message);
}

// --- Component list ------------------------------------------------------------------------------

void Lifecycle::Register(Component& c, Node& node) {
    auto& s = State();
    c.SetNode({}, &node);
    c.MarkPendingDestroy({}, node.IsPendingDestroy());
    c.Life({}).registryIndex = s.components.size();
    s.components.push_back(&c);
    s.hooks.push_back(UpdateHook | LateUpdateHook);
    s.notStarted.emplace_back(&c);
}

void Lifecycle::Unregister(Component& c) {
    auto& list = State().components;
    const size_t index = c.Life({}).registryIndex;
    if (index < list.size() && list[index] == &c) {
        list[index] = nullptr;
        State().hasHoles = true;
    }
}

static void Compact(LifecycleKey key) {
    auto& s = State();
    if (!s.hasHoles) return;
    size_t kept = 0;
    for (size_t i = 0; i < s.components.size(); ++i) {
        if (!s.components[i]) continue;
        s.components[kept] = s.components[i];
        s.hooks[kept] = s.hooks[i];
        s.components[kept]->Life(key).registryIndex = kept;
        ++kept;
    }
    s.components.resize(kept);
    s.hooks.resize(kept);
    s.hasHoles = false;
}

// --- Activation ----------------------------------------------------------------------------------

bool Lifecycle::IsBuilding(const Node& node) {
    const Scene* scene = node.GetScene();
    return scene && !scene->IsLoaded();
}

// Idempotent: callbacks may re-enter it for the same component, so every step re-reads the state.
void Lifecycle::Sync(Component& c) {
    Node& node = c.GetNode();
    auto& life = c.Life({});
    const bool nodeActive = node.ActiveInHierarchy();
    if (!nodeActive && life.routines) Scheduler::StopAll(c);
    if (nodeActive && !life.awoken && !c.IsPendingDestroy()) {
        life.awoken = true;
        Guarded([&] { c.Call({}, Hook::Awake); });
    }
    const bool want = node.ActiveInHierarchy() && c.Enabled() && life.awoken && !life.destroyCalled;
    if (want && !life.enabledCalled) {
        if (c.IsPendingDestroy()) return;
        life.enabledCalled = true;
        Guarded([&] { c.Call({}, Hook::OnEnable); });
    } else if (!want && life.enabledCalled) {
        life.enabledCalled = false;
        Guarded([&] { c.Call({}, Hook::OnDisable); });
    }
}

// --- Phases --------------------------------------------------------------------------------------

void Lifecycle::RunStarts() {
    auto& list = State().notStarted;
    if (list.empty()) return;
    // A component created by a Start is started in this same pass (the walk sees it appended).
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].Get();
        if (!c) continue;
        auto& life = c->Life({});
        if (life.started || !life.enabledCalled || c->IsPendingDestroy()) continue;
        life.started = true;
        Guarded([&] { c->Call({}, Hook::Start); });
    }
    std::erase_if(list, [](const Ref<Component>& r) { return !r || r.Get()->Life({}).started; });
}

// Components created during the walk are past `count` and wait for the next frame.
static void RunPhase(LifecycleKey key, std::uint8_t bit, Hook hook) {
    auto& s = State();
    const size_t count = s.components.size();
    for (size_t i = 0; i < count; ++i) {
        if (!(s.hooks[i] & bit)) continue;
        Component* c = s.components[i];
        if (!c) continue;
        const auto& life = c->Life(key);
        if (!life.started || !life.enabledCalled || c->IsPendingDestroy()) continue;
        try {
            c->Call(key, hook);
        } catch (...) {
            LogException(std::current_exception());
        }
    }
}

void Lifecycle::RunUpdates() {
    RunPhase({}, UpdateHook, Hook::Update);
}

void Lifecycle::RunLateUpdates() {
    RunPhase({}, LateUpdateHook, Hook::LateUpdate);
}

// --- Destruction ---------------------------------------------------------------------------------

void Lifecycle::TearDown(Component& c) {
    Scheduler::StopAll(c);
    auto& life = c.Life({});
    if (life.enabledCalled) {
        life.enabledCalled = false;
        Guarded([&] { c.Call({}, Hook::OnDisable); });
    }
    if (life.awoken && !life.destroyCalled) {
        life.destroyCalled = true;
        Guarded([&] { c.Call({}, Hook::OnDestroy); });
    }
}

// A child an OnDestroy moves elsewhere is no longer torn down with this node.
void Lifecycle::TearDown(Node& node) {
    for (const auto& ref : ComponentsOf(node))
        if (Component* c = ref.Get(); c && c->NodePtr() == &node) TearDown(*c);
    for (const auto& ref : ChildrenOf(node))
        if (Node* child = ref.Get(); child && child->Parent() == &node) TearDown(*child);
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

void Lifecycle::FlushDestroyQueue() {
    QueueDueTimedDestroys();
    auto& queue = State().destroyQueue;
    // OnDestroy may destroy more objects: they join this same flush.
    for (size_t i = 0; i < queue.size(); ++i) {
        Object* object = queue[i].Get();
        if (!object) continue;
        if (auto* node = dynamic_cast<Node*>(object)) {
            TearDown(*node);
            if (queue[i].Get()) node->Detach({});
        } else if (auto* c = dynamic_cast<Component*>(object)) {
            TearDown(*c);
            if (queue[i].Get()) c->GetNode().DetachComponent({}, *c);
        }
    }
    queue.clear();
    Compact({});
}

void Lifecycle::Reset() {
    auto& s = State();
    s.destroyQueue.clear();
    s.timedDestroys.clear();
    s.notStarted.clear();
    Compact({});
}

} // namespace detail

// --- Component ---------------------------------------------------------------------------------

Component::Component() = default;

Component::~Component() {
    Lifeline()->target = nullptr;
    detail::Scheduler::StopAll(*this);
    detail::Lifecycle::Unregister(*this);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_node && !detail::Lifecycle::IsBuilding(*_node)) detail::Lifecycle::Sync(*this);
}

void Component::Call(detail::LifecycleKey, detail::Hook hook) {
    using detail::Hook;
    switch (hook) {
    case Hook::Awake:
        return Awake();
    case Hook::OnEnable:
        return OnEnable();
    case Hook::Start:
        return Start();
    case Hook::Update:
        return Update();
    case Hook::LateUpdate:
        return LateUpdate();
    case Hook::OnDisable:
        return OnDisable();
    case Hook::OnDestroy:
        return OnDestroy();
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _node && _node->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine, std::source_location where) {
    return detail::Scheduler::Start(*this, std::move(routine), where);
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
    ClearHook(_life, *this, UpdateHook);
}

void Component::LateUpdate() {
    ClearHook(_life, *this, LateUpdateHook);
}

} // namespace engine
