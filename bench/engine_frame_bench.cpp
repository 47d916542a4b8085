// The cost of one frame of the loop: 10,000 nodes, each with one component that updates every
// frame (it nudges its node, so the transform is marked dirty) and one routine that waits.
// Reported as the time per node per frame ("per_node").

#include "engine/core/Component.h"
#include "engine/testing/Harness.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {
constexpr int NodeCount = 10000;

enum class Wait { Seconds, NextFrame, Until };

struct Mover : Component {
    Wait wait{Wait::Seconds};
    float phase{0};
    void Start() override { StartRoutine(Waiter()); }
    void Update() override {
        phase += 0.01f;
        GetNode().SetAnchoredPosition({phase, 0});
    }
    Routine Waiter() {
        for (;;) {
            if (wait == Wait::Seconds) co_await WaitSeconds(1e6f);
            if (wait == Wait::NextFrame) co_await NextFrame();
            if (wait == Wait::Until) co_await WaitUntil([this] { return phase < 0; });
        }
    }
};

void FrameLoop(benchmark::State& state) {
    engine::testing::Harness h;
    Node* root = Node::Create("root");
    for (int i = 0; i < NodeCount; ++i)
        Node::Create("n", root)->AddComponent<Mover>()->wait = static_cast<Wait>(state.range(0));
    h.Frames(2); // starts every component and its routine
    for (auto _ : state)
        h.Frames(1);
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * NodeCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(FrameLoop)
    ->ArgName("wait")
    ->Arg(static_cast<int>(Wait::Seconds))
    ->Arg(static_cast<int>(Wait::NextFrame))
    ->Arg(static_cast<int>(Wait::Until))
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
