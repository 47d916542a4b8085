// Routines: the Routine handle, the awaitables and the scheduler that resumes them.
//
// The scheduler keeps one RoutineState per started routine, in start order. A waiting routine is
// checked once per frame against its wait (frame, clock, or predicate) without allocating. Every
// resume happens in Advance's loop: awaiting a child makes the child the leaf and the loop runs
// it; a finished leaf returns control to its parent in the same loop. No coroutine resumes
// another directly, so the stack stays flat however many children finish at once.

#include "core/Guarded.h"
#include "core/Scheduler.h"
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

bool Routine::Done() const {
    return !_handle || _handle.done();
}

bool RoutineHandle::IsRunning() const {
    return detail::Scheduler::IsRunning(_id);
}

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
    std::vector<WaitEntry> waits; // start order; ended entries are dropped after each frame pass
    std::unordered_map<std::uint64_t, RoutineState*> byId;
    std::uint64_t nextId{0};
    bool inFrame{false};
    bool hasEnded{false};
};

SchedulerState& S() {
    static SchedulerState s;
    return s;
}

StaticReset s_reset([] { Scheduler::Reset(); });

// NOTE: the table may grow while a routine runs (it can start others): never keep a reference
// to an entry across a resume.
WaitEntry& EntryOf(const RoutineState& r) {
    return S().waits[r.slot];
}

// `head` is the owner's list of routines (its lifecycle state).
void Link(RoutineState& r, Component& owner, RoutineState*& head) {
    r.owner = &owner;
    r.ownerHead = &head;
    r.nextOwned = head;
    if (head) head->prevOwned = &r;
    head = &r;
}

void Unlink(RoutineState& r) {
    if (!r.owner) return;
    if (r.prevOwned)
        r.prevOwned->nextOwned = r.nextOwned;
    else
        *r.ownerHead = r.nextOwned;
    if (r.nextOwned) r.nextOwned->prevOwned = r.prevOwned;
    r.prevOwned = r.nextOwned = nullptr;
    r.owner = nullptr;
    r.ownerHead = nullptr;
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
    EntryOf(r).kind = WaitKind::Ended;
    S().hasEnded = true;
    Unlink(r);
    S().byId.erase(r.id);
    if (!r.running) DestroyFrames(r);
}

void EndRun(RoutineState& r) {
    r.running = false;
    if (r.dead) DestroyFrames(r);
}

// "routine started at Board.cpp:120 (Board::Drop) on \"Canvas/board\": <message>"
void LogRoutineError(const RoutineState& r, std::exception_ptr error) {
    std::string file = r.where.file_name();
    if (auto slash = file.rfind('/'); slash != std::string::npos) file.erase(0, slash + 1);
    const Node* node = r.owner ? r.owner->NodePtr() : nullptr;
    LogException(error, "routine started at " + file + ":" + std::to_string(r.where.line()) + " (" +
                            r.where.function_name() + ") on \"" + (node ? node->Path() : std::string("?")) +
                            "\"");
}

// Runs the chain until its leaf waits, or the routine ends.
void Advance(RoutineState& r) {
    for (;;) {
        auto h = r.leaf;
        if (h.done()) {
            auto parent = h.promise().parent;
            if (!parent) {
                if (h.promise().exception) LogRoutineError(r, h.promise().exception);
                Kill(r);
                return;
            }
            // The parent's await_resume rethrows a child's exception into the parent.
            r.leaf = h = parent;
        }
        EntryOf(r).kind = WaitKind::Run;
        r.running = true;
        h.resume();
        EndRun(r);
        if (r.dead || EntryOf(r).kind != WaitKind::Run) return;
    }
}

bool Ready(const WaitEntry& e, std::int64_t frame, double time, double unscaled) {
    if (e.waitFrame >= frame || e.paused) return false;
    switch (e.kind) {
    case WaitKind::Run:
    case WaitKind::NextFrame:
        return true;
    case WaitKind::ScaledSeconds:
        return time + TimeEpsilon >= e.until;
    case WaitKind::RealSeconds:
        return unscaled + TimeEpsilon >= e.until;
    case WaitKind::Until: {
        RoutineState& r = *e.state;
        bool ready = false;
        r.running = true;
        try {
            ready = (*r.predicate)();
        } catch (...) {
            LogRoutineError(r, std::current_exception());
            Kill(r);
        }
        EndRun(r);
        return ready && !r.dead;
    }
    case WaitKind::Ended:
        return false;
    }
    return false;
}

void DropEnded() {
    auto& s = S();
    if (!s.hasEnded) return;
    size_t kept = 0;
    for (size_t i = 0; i < s.waits.size(); ++i) {
        WaitEntry& e = s.waits[i];
        if (e.kind == WaitKind::Ended && !e.state->running) {
            delete e.state;
            continue;
        }
        e.state->slot = kept;
        s.waits[kept++] = e;
    }
    s.waits.resize(kept);
    s.hasEnded = false;
}
} // namespace

void AwaitChild(std::coroutine_handle<RoutinePromise> parent,
                std::coroutine_handle<RoutinePromise> child) noexcept {
    RoutineState* r = parent.promise().state;
    child.promise().state = r;
    child.promise().parent = parent;
    if (!r || r->dead) return; // stopped while running: it ends at this suspension
    r->leaf = child;
    EntryOf(*r).kind = WaitKind::Run;
}

void SetWait(std::coroutine_handle<RoutinePromise> h, WaitKind kind, float seconds,
             const std::function<bool()>* predicate) noexcept {
    RoutineState* r = h.promise().state;
    if (!r || r->dead) return; // stopped while running: it ends at this suspension
    r->predicate = predicate;
    WaitEntry& e = EntryOf(*r);
    e.kind = kind;
    e.waitFrame = Time::FrameCount();
    if (kind == WaitKind::ScaledSeconds) e.until = Time::TimeSinceStart() + seconds;
    if (kind == WaitKind::RealSeconds) e.until = Time::UnscaledTime() + seconds;
}

// --- Scheduler ---------------------------------------------------------------------------------

RoutineHandle Scheduler::Start(Component& owner, Routine routine, std::source_location where) {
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
    r->where = where;
    r->leaf = routine.Release();
    r->root = Routine(r->leaf);
    r->leaf.promise().state = r;
    Link(*r, owner, owner.Life({}).routines);
    s.byId.emplace(r->id, r);
    r->slot = s.waits.size();
    s.waits.push_back(WaitEntry{0, 0, r, WaitKind::Run, owner.IsPendingDestroy()});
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
    while (RoutineState* r = owner.Life({}).routines)
        Kill(*r);
}

void Scheduler::Pause(Component& owner) {
    for (RoutineState* r = owner.Life({}).routines; r; r = r->nextOwned)
        EntryOf(*r).paused = true;
}

int Scheduler::Count(const Component& owner) {
    int n = 0;
    for (const RoutineState* r = owner.Life({}).routines; r; r = r->nextOwned)
        ++n;
    return n;
}

bool Scheduler::IsRunning(std::uint64_t id) {
    return id != 0 && S().byId.count(id) != 0;
}

std::size_t Scheduler::LiveCount() {
    return S().byId.size();
}

void Scheduler::RunFrame() {
    auto& s = S();
    if (s.inFrame) return;
    s.inFrame = true;
    const std::int64_t frame = Time::FrameCount();
    const double time = Time::TimeSinceStart();
    const double unscaled = Time::UnscaledTime();
    // Routines started during the pass are appended and wait for the next frame anyway.
    const size_t count = s.waits.size();
    for (size_t i = 0; i < count; ++i)
        if (Ready(s.waits[i], frame, time, unscaled)) Advance(*s.waits[i].state);
    DropEnded();
    s.inFrame = false;
}

void Scheduler::Reset() {
    auto& s = S();
    for (size_t i = 0; i < s.waits.size(); ++i)
        Kill(*s.waits[i].state);
    for (auto& e : s.waits)
        delete e.state;
    s.waits.clear();
    s.byId.clear();
    s.nextId = 0;
    s.hasEnded = false;
    s.inFrame = false;
}

} // namespace detail
} // namespace engine
