#pragma once
// Frame-stepped routines as C++20 coroutines.
//
//   engine::Routine Foo::Blink() {
//       co_await engine::WaitRealtime(0.5f);   // unscaled seconds
//       co_await engine::WaitSeconds(1.0f);    // scaled seconds
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([&] { return _ready; });
//       co_await Other();                      // runs another routine to its end
//   }
//
// A Routine is move-only and has exactly one owner that resumes it: the scheduler of the component
// it was started on. Destroying a Routine destroys its frame. A routine does nothing until it is
// started (Component::StartRoutine) or awaited by a running routine.
//
// Waits: a wait that begins in frame N is first checked in frame N + 1, so NextFrame() and
// WaitSeconds(0) resume in the next frame. WaitSeconds(s) resumes in the first frame whose time is
// at least s later than the frame the wait began in. WaitUntil checks its condition at once and
// then once per frame. A waiting routine allocates nothing per frame. An exception thrown inside a
// routine travels up through the routines awaiting it; one that leaves the started routine ends
// it and is logged.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

namespace detail {
struct RoutinePromise;
struct RoutineState;
} // namespace detail

class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const;
    Handle Release() { return std::exchange(_handle, {}); }

    // co_await of another routine: it runs to its end, then the awaiting routine continues.
    struct Awaiter;
    Awaiter operator co_await() && noexcept;

private:
    Handle _handle{};
};

// Identifies a running routine for StopRoutine; empty once the routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

private:
    friend struct detail::RoutineState;
    friend class Component;
    std::uint64_t _id{0};
};

// --- Awaitables --------------------------------------------------------------------------------
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

// The predicate lives in the awaiting routine's frame for the whole wait; the scheduler calls it
// through a pointer, so a waiting routine costs one call per frame and no allocation.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

} // namespace engine

#include "engine/core/RoutineDetail.h"
