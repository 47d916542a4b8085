// The drawn frame of the real main scene: the HUD and the pictures of the game over a board from
// the shipped level data, drawn every frame (as a window does) on the offscreen GL driver.
//   Level199Difficult  the difficult phase of the shipped level 199
//   Animals60          six columns of ten animals (the crowded board of board_bench)
//   Animals240         twelve columns of twenty animals at half size
// For each board, at rest (nothing moving, no guide showing: the frames run between the idle guide
// and the next hint):
//   DrawnFrameAtRest   one whole frame (updates, layout, draw-list build, GL draw)
//   DrawListBuild      building the draw list alone (the canvas walk, geometry and batching)
// Counters: draw calls per frame, draw items, animals, and allocations per frame (every operator
// new of the program is counted while the benchmark loop runs).
//
//   build/dev/bench/main_scene_bench

#include "MainSceneSupport.h"
#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "engine/core/Application.h"
#include "engine/render/DrawList.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/Harness.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace TrelixPort;

namespace {

int Animals(const TrelixTest::DrawnBoardAtRest& scene) {
    return static_cast<int>(scene.game->Board().Animals().size());
}

const std::function<LevelDefinition()> Boards[] = {TrelixTest::Level199Difficult,
                                                   [] { return TrelixTest::AnimalGrid(6, 10, 1); },
                                                   [] { return TrelixTest::AnimalGrid(12, 20, 0.5f); }};

void DrawnFrameAtRest(benchmark::State& state) {
    TrelixTest::DrawnBoardAtRest scene(Boards[state.range(0)]);
    const long before = engine::testing::AllocationCount();
    for (auto _ : state)
        scene.harness->Frames(1);
    const long allocations = engine::testing::AllocationCount() - before;
    const auto* ui = engine::UiSystem::Get();
    state.counters["drawCalls"] = ui->LastDrawCalls();
    state.counters["items"] = static_cast<double>(ui->LastDrawList().Items().size());
    state.counters["animals"] = Animals(scene);
    state.counters["allocsPerFrame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void DrawListBuild(benchmark::State& state) {
    TrelixTest::DrawnBoardAtRest scene(Boards[state.range(0)]);
    engine::DrawList list;
    const engine::Vec2 screen{float(engine::Application::ScreenWidth()),
                              float(engine::Application::ScreenHeight())};
    engine::CanvasRenderer::BuildDrawList(list, screen);
    const long before = engine::testing::AllocationCount();
    for (auto _ : state)
        engine::CanvasRenderer::BuildDrawList(list, screen);
    const long allocations = engine::testing::AllocationCount() - before;
    state.counters["drawCalls"] = static_cast<double>(list.Commands().size());
    state.counters["animals"] = Animals(scene);
    state.counters["allocsPerBuild"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

} // namespace

// 0: level 199's difficult phase, 1: 60 animals, 2: 240 animals.
// 600 frames are ten seconds of game time, all before the next hint is due.
BENCHMARK(DrawnFrameAtRest)->DenseRange(0, 2)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawListBuild)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
