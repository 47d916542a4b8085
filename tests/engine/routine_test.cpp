// Routines: when waits resume, nesting, stopping, ownership, errors and the cost of waiting.

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Host : Component {};

struct RoutineTest : ::testing::Test {
    engine::testing::Harness h;
    Host* host = Node::Create("host")->AddComponent<Host>();
    // The frame count at which a mark was made, so tests read "resumed at frame N".
    std::vector<std::int64_t> marks;
    void Mark() { marks.push_back(Time::FrameCount()); }
};

using Frames = std::vector<std::int64_t>;
} // namespace

TEST_F(RoutineTest, StartRunsAtOnceUpToTheFirstWait) {
    auto routine = [this]() -> Routine {
        Mark();
        co_await NextFrame();
        Mark();
        co_await WaitSeconds(0);
        Mark();
    };
    RoutineHandle handle = host->StartRoutine(routine());
    EXPECT_EQ(marks, (Frames{0}));
    EXPECT_TRUE(handle.IsRunning());
    h.Frames(3);
    EXPECT_EQ(marks, (Frames{0, 1, 2}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
    Time::SetTimeScale(0.5f);
    auto scaled = [this]() -> Routine {
        co_await WaitSeconds(0.5f); // 1 s of real time at half speed: frame 60
        Mark();
    };
    auto real = [this]() -> Routine {
        co_await WaitRealtime(0.5f); // frame 30
        Mark();
        co_await WaitRealtime(0.28f); // 16.8 frames: the first frame past it is 30 + 17
        Mark();
    };
    host->StartRoutine(scaled());
    host->StartRoutine(real());
    h.Frames(70);
    EXPECT_EQ(marks, (Frames{30, 47, 60}));
}

TEST_F(RoutineTest, WaitUntilChecksAtOnceThenEveryFrame) {
    bool ready = true;
    int checks = 0;
    auto routine = [&]() -> Routine {
        co_await WaitUntil([&] { return ready; }); // already true: no suspension
        Mark();
        ready = false;
        co_await WaitUntil([&] {
            ++checks;
            return ready;
        });
        Mark();
    };
    host->StartRoutine(routine());
    EXPECT_EQ(marks, (Frames{0}));
    h.Frames(4);
    ready = true;
    h.Frames(2);
    EXPECT_EQ(marks, (Frames{0, 5}));
    EXPECT_EQ(checks, 1 + 5); // once at the wait, then frames 1..5
}

TEST_F(RoutineTest, AwaitingAChildRunsItToItsEndAndCarriesItsErrors) {
    auto child = [this](int frames) -> Routine {
        for (int i = 0; i < frames; ++i)
            co_await NextFrame();
        Mark();
    };
    auto failing = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("child failed");
    };
    std::string caught;
    auto parent = [&]() -> Routine {
        co_await child(2);
        Mark(); // same frame as the child's end
        co_await child(0);
        try {
            co_await failing();
        } catch (const std::exception& e) {
            caught = e.what();
        }
        Mark();
    };
    host->StartRoutine(parent());
    h.Frames(4);
    EXPECT_EQ(marks, (Frames{2, 2, 2, 3}));
    EXPECT_EQ(caught, "child failed");
    EXPECT_FALSE(h.Log().Contains("child failed")); // handled by the parent, not logged
}

TEST_F(RoutineTest, AnUncaughtErrorIsLoggedAndEndsTheRoutineOnly) {
    auto failing = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("Smoke test could not create gameplay.");
    };
    auto outer = [&]() -> Routine {
        co_await failing();
        Mark(); // never reached
    };
    auto steady = [this]() -> Routine {
        for (;;) {
            co_await NextFrame();
            Mark();
        }
    };
    const int startLine = __LINE__ + 1;
    RoutineHandle bad = host->StartRoutine(outer());
    host->StartRoutine(steady());
    auto throwingWait = []() -> Routine {
        co_await WaitUntil([]() -> bool { throw std::runtime_error("condition failed"); });
    };
    RoutineHandle badWait = host->StartRoutine(throwingWait());
    EXPECT_FALSE(badWait.IsRunning()); // the first check runs inside StartRoutine
    h.Frames(3);
    EXPECT_EQ(h.Log().Count("Smoke test could not create gameplay."), 1);
    EXPECT_EQ(h.Log().Count("condition failed"), 1);
    // The log names the routine by where it was started, and its node.
    EXPECT_TRUE(h.Log().Contains("routine started at routine_test.cpp:" + std::to_string(startLine)));
    EXPECT_TRUE(h.Log().Contains("on \"host\": Smoke test could not create gameplay."));
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_EQ(marks, (Frames{1, 2, 3}));
}

TEST_F(RoutineTest, StopOneOrAllFromOutsideOrInside) {
    auto ticker = [this]() -> Routine {
        for (;;) {
            co_await NextFrame();
            Mark();
        }
    };
    RoutineHandle a = host->StartRoutine(ticker());
    RoutineHandle b = host->StartRoutine(ticker());
    EXPECT_EQ(host->RunningRoutineCount(), 2);
    h.Frames(1);
    host->StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    h.Frames(1);
    host->StopAllRoutines();
    EXPECT_FALSE(b.IsRunning());
    h.Frames(2);
    EXPECT_EQ(marks, (Frames{1, 1, 2}));

    // A routine that stops its own component's routines ends at that point; one that stops a
    // routine later in the same frame keeps that one from resuming.
    marks.clear();
    auto selfStopping = [this]() -> Routine {
        co_await NextFrame();
        host->StopAllRoutines();
        Mark(); // the rest of this step still runs; the routine ends at its next suspension
        co_await NextFrame();
        Mark();
    };
    host->StartRoutine(selfStopping());
    host->StartRoutine(ticker());
    h.Frames(3);
    EXPECT_EQ(marks, (Frames{5}));
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, RoutinesEndWithDeactivationAndDestructionButNotWhenDisabled) {
    auto ticker = [](std::vector<std::int64_t>& out) -> Routine {
        for (;;) {
            co_await NextFrame();
            out.push_back(Time::FrameCount());
        }
    };
    Node* parent = Node::Create("parent");
    auto* onChild = Node::Create("child", parent)->AddComponent<Host>();
    auto* disabled = Node::Create("other")->AddComponent<Host>();
    Frames childTicks, disabledTicks;
    RoutineHandle childRoutine = onChild->StartRoutine(ticker(childTicks));
    disabled->StartRoutine(ticker(disabledTicks));
    disabled->SetEnabled(false);
    h.Frames(2);
    parent->SetActive(false); // ends the child's routine at once
    EXPECT_FALSE(childRoutine.IsRunning());
    parent->SetActive(true);
    h.Frames(2);
    EXPECT_EQ(childTicks, (Frames{1, 2}));
    EXPECT_EQ(disabledTicks, (Frames{1, 2, 3, 4}));

    // Starting on an inactive node runs nothing.
    parent->SetActive(false);
    bool ran = false;
    auto probe = [&]() -> Routine {
        ran = true;
        co_return;
    };
    EXPECT_FALSE(onChild->StartRoutine(probe()).IsRunning());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(h.Log().Contains("is inactive; the routine does not run"));

    // Destruction: not resumed in the frame the component is pending, gone after.
    RoutineHandle doomed = disabled->StartRoutine(ticker(disabledTicks));
    Destroy(disabled);
    h.Frames(1);
    EXPECT_EQ(disabledTicks.back(), 4);
    EXPECT_FALSE(doomed.IsRunning());
}

TEST_F(RoutineTest, StoppingAWaitingChainFreesEveryFrame) {
    // Run under AddressSanitizer: a parent waiting on a child that waits on a condition, stopped
    // mid-wait, must not leave a freed frame in the scheduler.
    int steps = 0;
    auto child = [&]() -> Routine { co_await WaitUntil([&] { return ++steps > 100; }); };
    auto parent = [&]() -> Routine {
        co_await child();
        co_await NextFrame();
    };
    for (int i = 0; i < 3; ++i)
        host->StartRoutine(parent());
    h.Frames(2);
    host->StopAllRoutines();
    h.Frames(2);
    EXPECT_EQ(steps, 3 + 3 * 2);
}

TEST_F(RoutineTest, AHundredThousandChildrenThatFinishAtOnceDoNotGrowTheStack) {
    auto immediate = [](int& count) -> Routine {
        ++count;
        co_return;
    };
    int count = 0;
    auto chain = [&]() -> Routine {
        for (int i = 0; i < 100000; ++i)
            co_await immediate(count);
        Mark();
    };
    host->StartRoutine(chain());
    EXPECT_EQ(count, 100000);
    EXPECT_EQ(marks, (Frames{0}));
}

TEST_F(RoutineTest, WaitingRoutinesAllocateNothingPerFrame) {
    bool never = false;
    auto waiter = [&](int kind) -> Routine {
        for (;;) {
            if (kind == 0) co_await NextFrame();
            if (kind == 1) co_await WaitSeconds(1000);
            if (kind == 2) co_await WaitRealtime(1000);
            if (kind == 3) co_await WaitUntil([&] { return never; });
        }
    };
    for (int i = 0; i < 100; ++i)
        host->StartRoutine(waiter(i % 4));
    h.Frames(2); // settle the first frame's one-time work (started lists, first waits)
    const long before = engine::testing::AllocationCount();
    h.Frames(30);
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0);
}
