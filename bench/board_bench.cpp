// The cost of one frame on a crowded board: a difficult phase of 60 animals (skeleton visuals in
// low animation mode) on the real main scene and HUD, with 10 of them running, others resting.
// Measures the game's and the engine's updates of a frame, without drawing (headless runs draw
// only when a screenshot asks for a frame). Also: one tap on that board, decided and started.
//
//   build/dev/bench/board_bench

#include "board/TrelixAnimal.h"
#include "app/TrelixApp.h"
#include "app/TrelixGame.h"
#include "board/TrelixGameController.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace TrelixPort;

namespace {

constexpr int Columns = 6;
constexpr int Rows = 10;
constexpr int Moving = 10;

// Six columns of ten, facing up and down by turns; every box apart from the others.
LevelDefinition CrowdedLevel() {
    PhaseDefinition phase;
    phase.name = "Difficult";
    phase.scaleX = phase.scaleY = 1;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            phase.animals.push_back({100.0f * c - 250, 810 - 180.0f * r, (r + c) % 2 ? 0.0f : 180.0f,
                                     (r * Columns + c) % 3 ? "zhu" : "niu"});
    LevelDefinition level;
    level.id = "bench";
    level.phases = {phase};
    return level;
}

struct Board {
    std::unique_ptr<engine::testing::Harness> harness;
    TrelixGameController* game{nullptr};

    Board() {
        engine::UiSystem::Install();
        InstallGame();
        harness = std::make_unique<engine::testing::Harness>(
            engine::testing::HarnessOptions{.resourceRoot = TRELIX_RESOURCE_DIR, .firstScene = "main"});
        harness->Frames(1);
        TrelixApp* app = TrelixApp::Instance();
        if (auto* old = engine::SceneManager::FindObjectOfType<TrelixGameController>(false))
            engine::Destroy(&old->GetNode());
        if (engine::Node* board =
                app->ScreenRoot()->FindPath("main/levelParent/RuntimeLevel"))
            engine::Destroy(board);
        harness->Frames(1);
        auto* node = engine::Node::Create("GameController", app->ScreenRoot());
        game = node->AddComponent<TrelixGameController>();
        game->InitializeCocosScene(app, CrowdedLevel(), app->ScreenRoot());
        harness->Seconds(0.5); // past the entrance
    }

    // Keeps `Moving` animals running: long runs back and forth inside the board.
    void KeepRunning() {
        int running = 0;
        for (const auto& animal : game->Board().Animals())
            running += animal && animal->IsMoving();
        for (const auto& animal : game->Board().Animals()) {
            if (running >= Moving) break;
            if (!animal || animal->IsMoving() || !animal->IsActive()) continue;
            engine::Vec2 p = animal->Position();
            animal->MoveTo({p.x, -p.y}, 2.0f, false, nullptr);
            ++running;
        }
    }
};

void CrowdedBoardFrame(benchmark::State& state) {
    Board board;
    board.KeepRunning();
    board.harness->Frames(2);
    for (auto _ : state) {
        board.KeepRunning();
        board.harness->Frames(1);
    }
    int moving = 0;
    for (const auto& animal : board.game->Board().Animals())
        moving += animal && animal->IsMoving();
    state.counters["animals"] = static_cast<double>(board.game->Board().Animals().size());
    state.counters["moving"] = moving;
}

// Deciding a tap on the crowded board: the tap target at a screen point and the obstacle search.
void CrowdedBoardTapDecision(benchmark::State& state) {
    Board board;
    TrelixAnimal* animal = board.game->AnimalAt(Columns * Rows / 2);
    engine::Vec2 screen = animal->Rect()->LocalToScreen(animal->VisualBounds().Center());
    for (auto _ : state) {
        float hit = 0;
        benchmark::DoNotOptimize(board.game->Board().FindTapTarget(screen));
        benchmark::DoNotOptimize(board.game->Board().FindNearestObstacle(animal, hit));
    }
}

} // namespace

BENCHMARK(CrowdedBoardFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(CrowdedBoardTapDecision)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
