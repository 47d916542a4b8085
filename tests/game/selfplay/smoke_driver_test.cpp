// The self-play driver: switched on only by the exact argument, once per run; it reaches the board
// and taps two free animals before it reports.

#include "BoardTestSupport.h"
#include "selfplay/TrelixSmokeDriver.h"

namespace TrelixTest {
namespace {

class BoardSmoke : public BoardTest {
protected:
    void SetUp() override {}
    TrelixPort::TrelixSmokeDriver* Driver() const {
        return App() ? App()->GetNode().GetComponent<TrelixPort::TrelixSmokeDriver>() : nullptr;
    }
};

TEST_F(BoardSmoke, WithTheSwitchItWalksIntoALevelTapsTwiceAndReportsAfterThreePointFourSeconds) {
    Start({"-trelix-autogame"}, "start");
    ASSERT_TRUE(H().Log().Contains("TRELIX_SCENE_FLOW start"));
    ASSERT_NE(Driver(), nullptr);
    double bound = engine::Time::UnscaledTime();
    TrelixGameController* game = nullptr;
    ASSERT_TRUE(H().RunUntil(
        [&] {
            if (!game) game = Game();
            return H().Log().Contains(TrelixPort::TrelixSmokeDriver::SuccessLine);
        },
        600));
    EXPECT_NEAR(engine::Time::UnscaledTime() - bound, 3.4, 0.05);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->PhaseIndex(), 0);
    // Two taps on free animals: two escapes, no bump.
    EXPECT_EQ(Played("click"), 2);
    EXPECT_EQ(Played("tan"), 0);
    EXPECT_EQ(game->PhaseTotal() - game->Remaining(), 2);

    // Back on the start screen later in the run, no second driver begins.
    Host()->ShowMenu();
    Seconds(5);
    EXPECT_EQ(App()
                  ->GetNode()
                  .GetComponentsInChildren<TrelixPort::TrelixSmokeDriver>(engine::Inactive::Include)
                  .size(),
              1u);
    EXPECT_EQ(H().Log().Count(TrelixPort::TrelixSmokeDriver::SuccessLine), 1);
}

TEST_F(BoardSmoke, WithoutTheExactSwitchThereIsNoDriver) {
    for (const char* arg : {"-trelix-autogamex", "trelix-autogame"}) {
        Start({arg}, "start");
        Seconds(4);
        EXPECT_EQ(Driver(), nullptr) << arg;
        EXPECT_FALSE(H().Log().Contains(TrelixPort::TrelixSmokeDriver::SuccessLine)) << arg;
    }
}

} // namespace
} // namespace TrelixTest
