// The real executable, headless, driven through its automation commands: the back button on the
// start screen and on the board, as a player with an Android phone would press it.

#include "TrelixGameRun.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class BackButton : public TrelixGameRun {
protected:
    bool ShownNow(Child& game, const std::string& path) { return Shown(Dump(game), path); }
    void Back(Child& game) {
        ASSERT_TRUE(Ok(game.Ask("back")));
        game.Ask("advance 0.1");
    }
};

TEST_F(BackButton, ClosesThePopupOnTheStartScreenThenPausesAndUnpausesTheBoard) {
    Child game(Trelix({"--automation"}));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
    game.Ask("advance 0.3");

    Back(game); // nothing open: the game asks whether to leave, and back again stays
    EXPECT_TRUE(ShownNow(game, "Canvas/Modal/Window/Quit"));
    EXPECT_EQ(TextAt(Dump(game), "Canvas/Modal/Window/Title"), "退出游戏？");
    Back(game);
    EXPECT_FALSE(ShownNow(game, "Canvas/Modal/Window/Quit"));
    ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Start::RegionButton))));
    game.Ask("advance 0.3");
    EXPECT_TRUE(ShownNow(game, OnCanvas(Paths::Start::RegionPopup)));
    Back(game);
    EXPECT_FALSE(ShownNow(game, OnCanvas(Paths::Start::RegionPopup)));

    ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Start::StartButton))));
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 2));
    game.Ask("advance 0.5");
    Back(game);
    EXPECT_TRUE(ShownNow(game, OnPauseCanvas(Paths::Main::PausePopup)));
    Back(game);
    EXPECT_FALSE(ShownNow(game, OnPauseCanvas(Paths::Main::PausePopup)));
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);

    const std::string log = Read("log.txt");
    EXPECT_EQ(log.find("TRELIX_SCENE_FLOW start"), log.rfind("TRELIX_SCENE_FLOW start"))
        << "back never left the start screen";
    EXPECT_NE(log.find("Ad SDK stand-in: scene 9"), std::string::npos)
        << "a pause by back is reported like one by its button";
}

TEST_F(BackButton, OnTheStartScreenAsksAndItsConfirmEndsTheGame) {
    Child game(Trelix({"--automation"}));
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
    game.Ask("advance 0.3");
    Back(game);
    ASSERT_TRUE(ShownNow(game, "Canvas/Modal/Window/Quit"));
    ASSERT_TRUE(Ok(game.Ask("tap Canvas/Modal/Window/Cancel")));
    game.Ask("advance 0.1");
    EXPECT_FALSE(ShownNow(game, "Canvas/Modal/Window/Quit")) << "取消 closes the question";
    Back(game);
    game.Ask("tap Canvas/Modal/Window/Quit");
    game.Ask("advance 0.1"); // the answer to this is the end of the output, if the game ended
    EXPECT_EQ(game.Wait(), 0) << "退出 ends the game";
}

} // namespace
