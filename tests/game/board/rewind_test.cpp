// 回退 when the proof runs out of its budget: the board goes back to before the latest bump,
// unproven, and the prop is spent.
#include "BoardTestSupport.h"
#include "board/TrelixGameRewind.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"

#include <chrono>
#include <thread>

namespace TrelixTest {
namespace {

namespace Main = TrelixPort::ScenePaths::Main;

using TrelixPort::Prop;
using TrelixPort::PropInitialCount;
using TrelixPort::TrelixSave;

class BoardRewind : public BoardTest {};

TEST_F(BoardRewind, AProofOutOfBudgetGoesBackToBeforeTheLatestBump) {
    engine::LogCapture log;
    TrelixGameController* game = Play(RingsAndAPairThatCannotLeave());
    const engine::Vec2 start = AnimalAt(0)->Position();
    Tap(*AnimalAt(0)); // a bump of the first ring
    Seconds(1);
    ASSERT_GT((AnimalAt(0)->Position() - start).Length(), 10);
    ASSERT_EQ(game->Rewind().Steps(), 2);

    TapNode(Main::PropButton(Prop::Rewind));
    EXPECT_TRUE(game->Rewind().Busy());
    for (int i = 0; i < 120000 && game->Rewind().Busy(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frames(1);
    }
    Seconds(0.5); // the glide back
    EXPECT_TRUE(log.Contains("TRELIX_REWIND step 1 -> 0 unproven"));
    EXPECT_LT((AnimalAt(0)->Position() - start).Length(), 0.01f);
    EXPECT_EQ(TrelixSave::PropCount(Prop::Rewind), PropInitialCount - 1);
    EXPECT_EQ(game->Rewind().Steps(), 1);
}

} // namespace
} // namespace TrelixTest
