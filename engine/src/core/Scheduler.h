#pragma once
// The routine scheduler: every started routine in start order, resumed once per frame when its
// wait is over. Not a public header.

#include "engine/core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <source_location>

namespace engine::detail {

enum class WaitKind : std::uint8_t { Run, NextFrame, ScaledSeconds, RealSeconds, Until, Ended };

// What one routine waits for. The scheduler keeps these in one contiguous table in start order
// and reads only the table each frame, so a waiting routine costs a few bytes of reading.
struct WaitEntry {
    double until{0};           // end of a timed wait, on its clock
    std::int64_t waitFrame{0}; // the frame the wait began in
    RoutineState* state{nullptr};
    WaitKind kind{WaitKind::Run};
    bool paused{false}; // its component is about to be destroyed
};

struct RoutineState {
    std::uint64_t id{0};
    Component* owner{nullptr};
    Routine root;                               // owns the started routine's frame
    std::coroutine_handle<RoutinePromise> leaf; // innermost routine of the chain
    const std::function<bool()>* predicate{nullptr};
    std::size_t slot{0}; // its entry in the wait table
    bool running{false}; // its leaf is executing right now
    bool dead{false};
    RoutineState* prevOwned{nullptr}; // the owner's list of routines
    RoutineState* nextOwned{nullptr};
    RoutineState** ownerHead{nullptr}; // the head of that list, on the owner
    std::source_location where;        // where it was started: names it in error messages

    static RoutineHandle MakeHandle(std::uint64_t id) {
        RoutineHandle h;
        h._id = id;
        return h;
    }
};

class Scheduler {
public:
    static RoutineHandle Start(Component& owner, Routine routine, std::source_location where);
    // Ends the routine if `owner` owns it. Ending a routine that is executing right now takes
    // effect as soon as it suspends.
    static void Stop(std::uint64_t id, Component& owner);
    static void StopAll(Component& owner);
    // Keeps the owner's routines from resuming until its deferred destruction ends them.
    static void Pause(Component& owner);
    static int Count(const Component& owner);
    static bool IsRunning(std::uint64_t id);
    // Phase 4 of the frame: resumes every routine whose wait is over, in start order.
    static void RunFrame();
    static std::size_t LiveCount();
    static void Reset();
};

void SetWait(std::coroutine_handle<RoutinePromise> h, WaitKind kind, float seconds,
             const std::function<bool()>* predicate) noexcept;

} // namespace engine::detail
