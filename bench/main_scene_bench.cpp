// The drawn frame of the real main scene: the HUD and the pictures of the game over a board from
// the shipped level data, drawn every frame (as a window does) on the offscreen GL driver.
//   Level199Difficult  the difficult phase of the shipped level 199
//   Animals60          six columns of ten animals (the crowded board of board_bench)
//   Animals240         twelve columns of twenty animals at half size
// For each board, at rest (nothing moving, no guide showing: the frames run between the idle guide
// and the next hint):
//   DrawnFrameAtRest   one whole frame (updates, layout, draw-list build, GL draw)
//   DrawListBuild      building the draw list alone (the canvas walk, geometry and batching); the
//                      second argument N > 0 moves every Nth animal by a pixel before each build,
//                      as animals on the run do, so their graphics are packed again
// Counters: draw calls per frame, draw items, animals, and allocations per frame (every operator
// new of the program is counted while the benchmark loop runs); for the build, the quads drawn and
// the bytes a quad costs to upload (vertices, indices and text styles).
// FrameWhileAProofRuns: undrawn frames of the main scene while 回退's proof runs on its worker (a
// board of twelve rings and a pair that can never both leave, which the proof gives up on after
// its budget): the main thread's CPU time per frame, median and most.
//
//   build/dev/bench/main_scene_bench

#include "MainSceneSupport.h"
#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameRewind.h"
#include "engine/core/Application.h"
#include "engine/render/DrawList.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/Harness.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/ScreenDrawing.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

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
    const auto* ui = engine::ScreenDrawing::Get();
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
    std::vector<engine::Node*> moving;
    const auto& animals = scene.game->Board().Animals();
    for (std::size_t i = 0; state.range(1) > 0 && i < animals.size();
         i += static_cast<std::size_t>(state.range(1)))
        moving.push_back(&animals[i]->GetNode());
    engine::CanvasRenderer::BuildDrawList(list, screen);
    float step = 1;
    const long before = engine::testing::AllocationCount();
    for (auto _ : state) {
        for (engine::Node* node : moving)
            node->SetAnchoredPosition(node->AnchoredPosition() + engine::Vec2{step, 0});
        step = -step;
        engine::CanvasRenderer::BuildDrawList(list, screen);
    }
    const long allocations = engine::testing::AllocationCount() - before;
    state.counters["drawCalls"] = static_cast<double>(list.Commands().size());
    state.counters["animals"] = Animals(scene);
    state.counters["moving"] = static_cast<double>(moving.size());
    std::size_t quads = 0;
    for (const engine::DrawCommand& c : list.Commands())
        quads += c.Triangles() / 2;
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["bytesPerQuad"] = static_cast<double>(list.UploadBytes()) / static_cast<double>(quads);
    state.counters["allocsPerBuild"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void FrameWhileAProofRuns(benchmark::State& state) {
    auto harness = TrelixTest::StartGameOn("main", {}, TrelixTest::Subsystems::AsTheExecutable);
    harness->Frames(1);
    TrelixGameController* game =
        TrelixTest::PlayOnMainScene(*harness, TrelixTest::RingsAndAPairThatCannotLeave());
    harness->Seconds(TrelixTest::BoardRestsAfterSeconds);
    std::vector<double> frames;
    double proofMs = 0;
    for (auto _ : state) {
        game->OnAnimalTapped(game->AnimalAt(0)); // a bump: the history's second board
        harness->Frames(1);
        harness->Seconds(1);
        auto start = std::chrono::steady_clock::now();
        game->Rewind().Rewind();
        while (game->Rewind().Busy() && frames.size() < 100000) {
            double before = ThreadCpuMs();
            harness->Frames(1);
            frames.push_back(ThreadCpuMs() - before);
        }
        proofMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (frames.empty()) {
        state.SkipWithError("no proof ran");
        return;
    }
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["medianCpuMs"] = frames[frames.size() / 2];
    state.counters["maxCpuMs"] = frames.back();
    state.counters["proofMs"] = proofMs;
}

} // namespace

// 0: level 199's difficult phase, 1: 60 animals, 2: 240 animals; for the build, 0 (at rest), every
// tenth animal or every animal moving.
// 600 frames are ten seconds of game time, all before the next hint is due.
BENCHMARK(DrawnFrameAtRest)->DenseRange(0, 2)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawListBuild)
    ->ArgsProduct({{0, 1, 2}, {0}})
    ->ArgsProduct({{1, 2}, {10, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWhileAProofRuns)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
