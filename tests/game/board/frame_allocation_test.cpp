// Drawn frames of the real main scene at rest allocate nothing: the HUD and a board from the level
// data, with the executable's subsystems (sound, platform services), drawn every frame on the
// offscreen GL driver, through the controller's periodic work (the stranded-animal check, the idle
// timers); also with the pause popup open, and on the start screen (whose icons and guide hand
// loop their clips).

#include "MainSceneSupport.h"
#include "board/TrelixGameHud.h"
#include "engine/testing/AllocationCounter.h"
#include "guidance/TrelixGuidanceView.h"

#include <gtest/gtest.h>

namespace TrelixTest {
namespace {

long AllocationsOver(engine::testing::Harness& h, double seconds) {
    const long before = engine::testing::AllocationCount();
    h.Seconds(seconds);
    return engine::testing::AllocationCount() - before;
}

TEST(FramesAtRest, ABoardAtRestAllocatesNothing) {
    const struct {
        const char* name;
        TrelixPort::LevelDefinition (*level)();
    } boards[] = {{"level 199, difficult", Level199Difficult},
                  {"60 animals", [] { return AnimalGrid(6, 10, 1); }}};
    for (const auto& board : boards) {
        SCOPED_TRACE(board.name);
        DrawnBoardAtRest scene(board.level);
        ASSERT_FALSE(scene.game->Guidance().IsShowing());
        EXPECT_EQ(AllocationsOver(*scene.harness, 3), 0);
        EXPECT_FALSE(scene.game->Guidance().IsShowing()) << "no guide came meanwhile";
    }
}

TEST(FramesAtRest, ThePausePopupOverABoardAllocatesNothing) {
    auto h = StartGameOn("main", {}, Subsystems::AsTheExecutable);
    h->Frames(1);
    TrelixPort::TrelixGameController* game = PlayOnMainScene(*h, AnimalGrid(6, 10, 1));
    h->Seconds(0.5);
    game->OnBack();
    h->Seconds(1); // the popup's entrance
    ASSERT_TRUE(game->Hud().PausePopup() && game->Hud().PausePopup()->ActiveInHierarchy());
    DrawEveryFrame(*h);
    EXPECT_EQ(AllocationsOver(*h, 2), 0);
}

TEST(FramesAtRest, TheStartScreenAllocatesNothing) {
    auto h = StartGameOn("start", {}, Subsystems::AsTheExecutable);
    h->Seconds(1);
    DrawEveryFrame(*h);
    h->Seconds(1); // the batching's buffers grow to what the moving items of the clips' runs need
    EXPECT_EQ(AllocationsOver(*h, 3), 0);
}

} // namespace
} // namespace TrelixTest
