#pragma once
// Internals of Routine: the promise and the awaiter of a child routine. Included by Routine.h.
//
// A started routine is one RoutineState in the scheduler. The state remembers the innermost routine
// of its chain (the leaf) and what the leaf waits for. Awaiting a child makes the child the leaf;
// a finished leaf hands control back to its parent. The scheduler resumes leaves in a loop, never
// by symmetric transfer, so a long run of children that finish at once cannot grow the stack.

#include <coroutine>
#include <exception>

namespace engine {
namespace detail {

struct RoutinePromise {
    RoutineState* state{nullptr};                 // the started routine this frame runs in
    std::coroutine_handle<RoutinePromise> parent; // the routine awaiting this one, if any
    std::exception_ptr exception;

    Routine get_return_object() noexcept { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

// Makes child the leaf of parent's chain; the scheduler runs it next.
void AwaitChild(std::coroutine_handle<RoutinePromise> parent,
                std::coroutine_handle<RoutinePromise> child) noexcept;

} // namespace detail

struct Routine::Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    void await_suspend(Handle parent) const noexcept { detail::AwaitChild(parent, child); }
    void await_resume() const {
        if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
    }
};

inline Routine::Awaiter Routine::operator co_await() && noexcept {
    return Awaiter{_handle};
}

} // namespace engine
