/*
 * Collects pointer events in one process-wide state and hands them to the event system when
 * Dispatch runs. Press, Move, Release and Tap build an event and put it in the queue, so nothing
 * reacts until the next Dispatch. Back requests skip the queue: RaiseBack calls its handler at
 * once, with captures taking precedence over ordinary listeners.
 */
#include "engine/ui/Input.h"

#include "core/Guarded.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/Listeners.h"

namespace engine {

namespace {

struct InputState {
    std::vector<PointerInput> queue;
    Listeners<> back;
    int nextCapture = 1;
    std::vector<std::pair<int, std::function<void()>>> captures;
    std::uint64_t events = 0;
};

InputState& State() {
    static InputState state;
    return state;
}
StaticReset s_reset([] { State() = InputState{}; });

} // namespace

void Input::Queue(const PointerInput& input) {
    State().queue.push_back(input);
    ++State().events;
}

std::uint64_t Input::EventCount() {
    return State().events;
}

namespace {
PointerInput Make(PointerPhase phase, int pointerId, Vec2 position) {
    PointerInput input;
    input.phase = phase;
    input.pointerId = pointerId;
    input.position = position;
    return input;
}
} // namespace

void Input::Press(Vec2 screen, int pointerId) {
    Queue(Make(PointerPhase::Down, pointerId, screen));
}
void Input::Move(Vec2 screen, int pointerId) {
    Queue(Make(PointerPhase::Move, pointerId, screen));
}
void Input::Release(Vec2 screen, int pointerId) {
    Queue(Make(PointerPhase::Up, pointerId, screen));
}

void Input::Tap(Vec2 screen, int pointerId) {
    Press(screen, pointerId);
    Release(screen, pointerId);
}

bool Input::HasQueued() {
    return !State().queue.empty();
}

void Input::Dispatch() {
    auto& queue = State().queue;
    if (queue.empty()) return;
    // The queue is moved out before processing, so an event queued by a handler waits for the next
    // Dispatch and cannot invalidate this loop.
    std::vector<PointerInput> pending = std::move(queue);
    queue.clear();
    EventSystem* system = EventSystem::Ensure();
    // The system is checked again for each event because handling one may disable it; the
    // remaining events are then dropped.
    for (const PointerInput& input : pending)
        if (system && system->IsActiveAndEnabled()) system->Process(input);
}

int Input::AddBackListener(std::function<void()> listener) {
    return State().back.AddListener(std::move(listener));
}
void Input::RemoveBackListener(int id) {
    State().back.RemoveListener(id);
}

int Input::CaptureBack(std::function<void()> handler) {
    int id = State().nextCapture++;
    State().captures.emplace_back(id, std::move(handler));
    return id;
}

void Input::ReleaseBack(int id) {
    std::erase_if(State().captures, [id](const auto& capture) { return capture.first == id; });
}

// The newest capture alone receives the request. With captures 1 and 2 held, 2 runs; after
// ReleaseBack(2), 1 does. Listeners run when no capture is left.
void Input::RaiseBack() {
    ++State().events;
    if (!State().captures.empty()) {
        // A copy: the handler may release its own capture.
        auto handler = State().captures.back().second;
        detail::Guarded(handler);
        return;
    }
    State().back.InvokeGuarded([](auto&& f) { detail::Guarded(f); });
}

} // namespace engine
