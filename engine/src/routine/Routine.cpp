// Routines: the Routine handle, the awaitables and the scheduler that resumes them.
//
// The scheduler keeps one RoutineState per started routine, in start order. A waiting routine is
// checked once per frame against its wait (frame, clock, or predicate) without allocating. Every
// resume happens in Advance's loop: awaiting a child makes the child the leaf and the loop runs
// it; a finished leaf returns control to its parent in the same loop. No coroutine resumes
// another directly, so the stack stays flat however many children finish at once.

#include "routine/Scheduler.h"

#include "core/EngineAccess.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"

#include <unordered_map>
#include <vector>

namespace engine {

// --- Routine -----------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        Handle old = std::exchange(_handle, std::exchange(o._handle, {}));
        if (old) old.destroy();
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

bool Routine::Done() const { return !_handle || _handle.done(); }

bool RoutineHandle::IsRunning() const { return detail::Scheduler::IsRunning(_id); }

// --- Awaitables --------------------------------------------------------------------------------

void NextFrame::await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept {
    detail::SetWait(h, detail::WaitKind::NextFrame, 0, nullptr);
}
void WaitSeconds::await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept {
    detail::SetWait(h, detail::WaitKind::ScaledSeconds, seconds, nullptr);
}
void WaitRealtime::await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept {
    detail::SetWait(h, detail::WaitKind::RealSeconds, seconds, nullptr);
}
void WaitUntil::await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept {
    detail::SetWait(h, detail::WaitKind::Until, 0, &predicate);
}

namespace detail {

namespace {
// Fixed steps accumulate in double; a wait of k steps must not miss its frame by a rounding error.
constexpr double TimeEpsilon = 1e-5;

struct SchedulerState {
    std::vector<RoutineState*> order; // start order; dead entries are deleted after each frame pass
    std::unordered_map<std::uint64_t, RoutineState*> byId;
    std::uint64_t nextId { 0 };
    bool inFrame { false };
};

SchedulerState& S() {
    static SchedulerState s;
    return s;
}

StaticReset s_reset([] { Scheduler::Reset(); });

void Link(RoutineState& r, Component& owner) {
    RoutineState*& head = EngineAccess::Routines(owner);
    r.owner = &owner;
    r.nextOwned = head;
    if (head) head->prevOwned = &r;
    head = &r;
}

void Unlink(RoutineState& r) {
    if (!r.owner) return;
    if (r.prevOwned)
        r.prevOwned->nextOwned = r.nextOwned;
    else
        EngineAccess::Routines(*r.owner) = r.nextOwned;
    if (r.nextOwned) r.nextOwned->prevOwned = r.prevOwned;
    r.prevOwned = r.nextOwned = nullptr;
    r.owner = nullptr;
}

// Destroys the chain's frames (the root frame owns the awaited children through their Routine
// temporaries). The state is already out of every list, so nothing can resume a freed frame.
void DestroyFrames(RoutineState& r) {
    Routine doomed = std::move(r.root);
    r.leaf = {};
}

void Kill(RoutineState& r) {
    if (r.dead) return;
    r.dead = true;
    Unlink(r);
    S().byId.erase(r.id);
    if (!r.running) DestroyFrames(r);
}

void EndRun(RoutineState& r) {
    r.running = false;
    if (r.dead) DestroyFrames(r);
}

// Runs the chain until its leaf waits, or the routine ends.
void Advance(RoutineState& r) {
    for (;;) {
        auto h = r.leaf;
        if (h.done()) {
            auto parent = h.promise().parent;
            if (!parent) {
                if (h.promise().exception) LogException(h.promise().exception);
                Kill(r);
                return;
            }
            // The parent's await_resume rethrows a child's exception into the parent.
            r.leaf = h = parent;
        }
        r.wait = WaitKind::Run;
        r.running = true;
        h.resume();
        EndRun(r);
        if (r.dead || r.wait != WaitKind::Run) return;
    }
}

bool Ready(RoutineState& r, std::int64_t frame, double time, double unscaled) {
    if (r.waitFrame >= frame) return false;
    switch (r.wait) {
    case WaitKind::Run:
    case WaitKind::NextFrame: return true;
    case WaitKind::ScaledSeconds: return time + TimeEpsilon >= r.until;
    case WaitKind::RealSeconds: return unscaled + TimeEpsilon >= r.until;
    case WaitKind::Until: {
        bool ready = false;
        r.running = true;
        try {
            ready = (*r.predicate)();
        } catch (...) {
            LogException(std::current_exception());
            Kill(r);
        }
        EndRun(r);
        return ready && !r.dead;
    }
    }
    return false;
}
} // namespace

void AwaitChild(std::coroutine_handle<RoutinePromise> parent, std::coroutine_handle<RoutinePromise> child) noexcept {
    RoutineState* r = parent.promise().state;
    child.promise().state = r;
    child.promise().parent = parent;
    if (!r) return;
    r->leaf = child;
    r->wait = WaitKind::Run;
}

void SetWait(std::coroutine_handle<RoutinePromise> h, WaitKind kind, float seconds,
             const std::function<bool()>* predicate) noexcept {
    RoutineState* r = h.promise().state;
    if (!r) return;
    r->wait = kind;
    r->waitFrame = Time::FrameCount();
    r->predicate = predicate;
    if (kind == WaitKind::ScaledSeconds) r->until = Time::TimeSinceStart() + seconds;
    if (kind == WaitKind::RealSeconds) r->until = Time::UnscaledTime() + seconds;
}

// --- Scheduler ---------------------------------------------------------------------------------

RoutineHandle Scheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    Node* node = owner.NodePtr();
    if (!node || !node->ActiveInHierarchy()) {
        Log::Warning("StartRoutine: \"" + (node ? node->Path() : std::string("(no node)")) +
                     "\" is inactive; the routine does not run");
        return {};
    }
    auto& s = S();
    auto* r = new RoutineState;
    r->id = ++s.nextId;
    r->leaf = routine.Release();
    r->root = Routine(r->leaf);
    r->leaf.promise().state = r;
    Link(*r, owner);
    s.byId.emplace(r->id, r);
    s.order.push_back(r);
    Advance(*r);
    return RoutineState::MakeHandle(r->id);
}

void Scheduler::Stop(std::uint64_t id, Component& owner) {
    auto it = S().byId.find(id);
    if (it == S().byId.end()) return;
    if (it->second->owner != &owner) {
        Log::Warning("StopRoutine: the routine does not run on \"" + owner.GetNode().Path() + "\"");
        return;
    }
    Kill(*it->second);
}

void Scheduler::StopAll(Component& owner) {
    while (RoutineState* r = EngineAccess::Routines(owner)) Kill(*r);
}

int Scheduler::Count(const Component& owner) {
    int n = 0;
    for (const RoutineState* r = EngineAccess::Routines(owner); r; r = r->nextOwned) ++n;
    return n;
}

bool Scheduler::IsRunning(std::uint64_t id) { return id != 0 && S().byId.count(id) != 0; }

std::size_t Scheduler::LiveCount() { return S().byId.size(); }

void Scheduler::RunFrame() {
    auto& s = S();
    if (s.inFrame) return;
    s.inFrame = true;
    const std::int64_t frame = Time::FrameCount();
    const double time = Time::TimeSinceStart();
    const double unscaled = Time::UnscaledTime();
    // Routines started during the pass are appended and wait for the next frame anyway.
    const size_t count = s.order.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState* r = s.order[i];
        // A routine whose component is about to be destroyed is not resumed again.
        if (r->dead || r->running || r->owner->IsPendingDestroy()) continue;
        if (Ready(*r, frame, time, unscaled)) Advance(*r);
    }
    std::erase_if(s.order, [](RoutineState* r) {
        if (!r->dead || r->running) return false;
        delete r;
        return true;
    });
    s.inFrame = false;
}

void Scheduler::Reset() {
    auto& s = S();
    for (RoutineState* r : s.order) Kill(*r);
    for (RoutineState* r : s.order) delete r;
    s.order.clear();
    s.byId.clear();
    s.nextId = 0;
    s.inFrame = false;
}

} // namespace detail
} // namespace engine
