// The cost of one frame on a crowded board: a difficult phase of 60 animals (skeleton visuals in
// low animation mode) on the real main scene and HUD, with 10 of them running, others resting.
// Measures the game's and the engine's updates of a frame, without drawing (headless runs draw
// only when a screenshot asks for a frame). Also: one tap on that board, decided and started; and
// the frames of a UFO's three bursts of sparks on a board of 40, with the draw list they build.
//
//   build/dev/bench/board_bench

#include "MainSceneSupport.h"
#include "ads/TrelixRewardedAds.h"
#include "app/TrelixGame.h"
#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameTools.h"
#include "data/TrelixSave.h"
#include "engine/app/UiSystem.h"
#include "engine/core/Application.h"
#include "engine/render/DrawList.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "engine/ui/CanvasRenderer.h"
#include "overlays/TrelixEffects.h"

#include <benchmark/benchmark.h>
#include <memory>

using TrelixPort::Prop;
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

// Five columns of eight, all facing down, every box apart from the others.
LevelDefinition FortyLevel() {
    PhaseDefinition phase;
    phase.name = "Easy";
    phase.scaleX = phase.scaleY = 1;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 5; ++c)
            phase.animals.push_back(
                {110.0f * c - 220, 630 - 180.0f * r, 0.0f, (r * 5 + c) % 3 ? "zhu" : "yang"});
    LevelDefinition level;
    level.id = "bench";
    level.phases = {phase};
    return level;
}

struct Board {
    std::unique_ptr<engine::testing::Harness> harness;
    TrelixGameController* game{nullptr};

    explicit Board(const LevelDefinition& level = CrowdedLevel()) {
        harness = TrelixTest::StartGameOn("main");
        harness->Frames(1);
        game = TrelixTest::PlayOnMainScene(*harness, level);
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
            animal->MoveTo({p.x, -p.y}, 2.0f, TrelixAnimal::Move::Stop, nullptr);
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

// Frames while a UFO takes three animals off a board of 40 (three bursts of 14 sparks, 0.16 s
// apart, each spark up to 0.48 s): the update of a frame and the draw list it builds, per frame.
void UfoBurstFrame(benchmark::State& state) {
    constexpr int BurstFrames = 50; // 0.32 s of starts and 0.48 s of sparks, at 60 frames a second
    std::unique_ptr<Board> board;
    engine::DrawList list;
    engine::Vec2 screen{static_cast<float>(engine::Application::ScreenWidth()),
                        static_cast<float>(engine::Application::ScreenHeight())};
    int frame = 0, maxDraws = 0, maxSparks = 0, restDraws = 0;
    for (auto _ : state) {
        if (frame % BurstFrames == 0) {
            state.PauseTiming();
            if (!board || board->game->Remaining() < 4) {
                board.reset();
                board = std::make_unique<Board>(FortyLevel());
                TrelixRewardedAds::SetService(nullptr); // the tool's video is granted at once
                screen = {static_cast<float>(engine::Application::ScreenWidth()),
                          static_cast<float>(engine::Application::ScreenHeight())};
                engine::CanvasRenderer::BuildDrawList(list, screen);
                restDraws = static_cast<int>(list.Commands().size());
            }
            TrelixSave::SetProp(Prop::Ufo, 3);
            board->game->Tools().UseUfo();
            state.ResumeTiming();
        }
        board->harness->Frames(1);
        engine::CanvasRenderer::BuildDrawList(list, screen);
        maxDraws = std::max(maxDraws, static_cast<int>(list.Commands().size()));
        state.PauseTiming();
        int sparks = 0;
        engine::Node* root = TrelixTest::AppScreenRoot();
        for (int i = 0; i < root->ChildCount(); ++i)
            sparks += root->Child(i)->Name().rfind("Atom", 0) == 0;
        maxSparks = std::max(maxSparks, sparks);
        state.ResumeTiming();
        ++frame;
    }
    state.counters["draw_calls_max"] = maxDraws;
    state.counters["draw_calls_at_rest"] = restDraws;
    // The sparks alone: three bursts on the resting board, nothing taken off.
    for (int i = 0; i < 3; ++i)
        board->game->Effects().PlayAtomBurst(TrelixTest::AppScreenRoot(), {-100.0f + 100 * i, 0});
    board->harness->Frames(2);
    engine::CanvasRenderer::BuildDrawList(list, screen);
    state.counters["draw_calls_sparks_only"] = static_cast<double>(list.Commands().size());
    state.counters["sparks_max"] = maxSparks;
    state.counters["animals"] = 40;
}

} // namespace

BENCHMARK(UfoBurstFrame)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(CrowdedBoardFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(CrowdedBoardTapDecision)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
