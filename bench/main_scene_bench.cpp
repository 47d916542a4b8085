// The drawn frame of the real main scene: the HUD and the pictures of the game over a board from
// the shipped level data, drawn every frame (as a window does) on the offscreen GL driver.
//   Level199Difficult  the difficult phase of the shipped level 199
//   Animals60          six columns of ten animals (the crowded board of board_bench)
//   Animals240         twelve columns of twenty animals at half size
// For each board, at rest (nothing moving):
//   DrawnFrameAtRest   one whole frame (updates, layout, draw-list build, GL draw)
//   DrawListBuild      building the draw list alone (the canvas walk, geometry and batching)
// Counters: draw calls per frame, draw items, animals, and allocations per frame (every operator
// new of the program is counted while the benchmark loop runs).
//
//   build/dev/bench/main_scene_bench

#include "app/TrelixApp.h"
#include "app/TrelixGame.h"
#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "data/TrelixLevelData.h"
#include "engine/core/Application.h"
#include "engine/render/DrawList.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace TrelixPort;

namespace {

// Columns by rows of animals facing up and down by turns, every box apart from the others.
LevelDefinition Grid(int columns, int rows, float scale) {
    PhaseDefinition phase;
    phase.name = "Difficult";
    phase.scaleX = phase.scaleY = scale;
    const float dx = 100.0f * scale, dy = 180.0f * scale;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            phase.animals.push_back({dx * c - dx * (columns - 1) / 2, dy * (rows - 1) / 2 - dy * r,
                                     (r + c) % 2 ? 0.0f : 180.0f, (r * columns + c) % 3 ? "zhu" : "niu"});
    LevelDefinition level;
    level.id = "bench";
    level.phases = {phase};
    return level;
}

// The shipped level 199, cut down to its difficult phase.
LevelDefinition Level199Difficult() {
    std::optional<LevelDatabase> database;
    LevelIndex levels;
    TrelixLevelData::LoadDatabase(database, levels);
    LevelDefinition level = TrelixLevelData::CurrentLevel(*database, levels, 199);
    std::erase_if(level.phases, [](const PhaseDefinition& p) {
        std::string name = p.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char ch) { return std::tolower(ch); });
        return name != "difficult";
    });
    if (level.phases.empty()) throw std::runtime_error("level 199 has no difficult phase");
    return level;
}

struct MainScene {
    std::unique_ptr<engine::testing::Harness> harness;
    TrelixGameController* game{nullptr};

    explicit MainScene(const std::function<LevelDefinition()>& makeLevel) {
        engine::UiSystem::Install().SetAlwaysDraw(true);
        InstallGame();
        harness = std::make_unique<engine::testing::Harness>(
            engine::testing::HarnessOptions{.resourceRoot = TRELIX_RESOURCE_DIR, .firstScene = "main"});
        harness->Frames(1);
        TrelixApp* app = TrelixApp::Instance();
        if (auto* old = engine::SceneManager::FindObjectOfType<TrelixGameController>(false))
            engine::Destroy(&old->GetNode());
        if (engine::Node* board = app->ScreenRoot()->FindPath("main/levelParent/RuntimeLevel"))
            engine::Destroy(board);
        harness->Frames(1);
        auto* node = engine::Node::Create("GameController", app->ScreenRoot());
        game = node->AddComponent<TrelixGameController>();
        game->InitializeCocosScene(app, makeLevel(), app->ScreenRoot());
        harness->Seconds(2); // past the entrance: the board rests
    }
    int Animals() const { return static_cast<int>(game->Board().Animals().size()); }
};

const std::function<LevelDefinition()> Boards[] = {Level199Difficult, [] { return Grid(6, 10, 1); },
                                                   [] { return Grid(12, 20, 0.5f); }};

void DrawnFrameAtRest(benchmark::State& state) {
    MainScene scene(Boards[state.range(0)]);
    scene.harness->Frames(3);
    const long before = engine::testing::AllocationCount();
    for (auto _ : state)
        scene.harness->Frames(1);
    const auto* ui = engine::UiSystem::Get();
    state.counters["drawCalls"] = ui->LastDrawCalls();
    state.counters["items"] = static_cast<double>(ui->LastDrawList().Items().size());
    state.counters["animals"] = scene.Animals();
    state.counters["allocsPerFrame"] = static_cast<double>(engine::testing::AllocationCount() - before) /
                                       static_cast<double>(state.iterations());
}

void DrawListBuild(benchmark::State& state) {
    MainScene scene(Boards[state.range(0)]);
    scene.harness->Frames(3);
    engine::DrawList list;
    const engine::Vec2 screen{float(engine::Application::ScreenWidth()),
                              float(engine::Application::ScreenHeight())};
    engine::CanvasRenderer::BuildDrawList(list, screen);
    const long before = engine::testing::AllocationCount();
    for (auto _ : state)
        engine::CanvasRenderer::BuildDrawList(list, screen);
    state.counters["drawCalls"] = static_cast<double>(list.Commands().size());
    state.counters["animals"] = scene.Animals();
    state.counters["allocsPerBuild"] = static_cast<double>(engine::testing::AllocationCount() - before) /
                                       static_cast<double>(state.iterations());
}

} // namespace

// 0: level 199's difficult phase, 1: 60 animals, 2: 240 animals.
BENCHMARK(DrawnFrameAtRest)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawListBuild)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
