// The real executable, headless, driven through its automation commands: the ad bridge installed
// before the first scene, and the board's scene reports reaching the SDK, both the engine's C++
// stand-in and the Java stand-in on a real JVM.

#include "TrelixGameRun.h"

#include <gtest/gtest.h>
#include <string>

namespace {

bool Ok(const std::string& answer) {
    return answer.rfind("ok", 0) == 0;
}

class AdBridge : public TrelixGameRun {
protected:
    // From the start screen onto the board, then pause, go on, and restart.
    void PauseAndRestart(Child& game) {
        ASSERT_TRUE(game.Started());
        ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
        ASSERT_TRUE(Ok(game.Ask("tap Canvas/bottomUI/start")));
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 2));
        game.Ask("advance 0.5");
        ASSERT_TRUE(Ok(game.Ask("tap Canvas/top/btn_stop")));
        game.Ask("advance 0.3");
        ASSERT_TRUE(Ok(game.Ask("tap TrelixPauseCanvas/stopnode/kuang/btn_jixu")));
        game.Ask("advance 0.3");
        ASSERT_TRUE(Ok(game.Ask("tap Canvas/top/btn_again")));
        _log += game.Ask("log");
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 2));
    }
};

TEST_F(AdBridge, InstalledOnceBeforeTheFirstSceneAndTheBoardReportsPauseAndRestart) {
    Child game(Trelix({"--automation"}));
    PauseAndRestart(game);
    if (HasFatalFailure()) return;
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);

    const std::string log = Read("log.txt");
    const size_t installed = log.find("QV Ads Stage bridge installed");
    ASSERT_NE(installed, std::string::npos) << log;
    EXPECT_EQ(log.find("QV Ads Stage bridge installed", installed + 1), std::string::npos) << "installed once";
    EXPECT_LT(installed, log.find("TRELIX_SCENE_FLOW loading"));
    const size_t pause = log.find("Ad SDK stand-in: scene 9");
    const size_t restart = log.find("Ad SDK stand-in: scene 6");
    ASSERT_NE(pause, std::string::npos) << log;
    ASSERT_NE(restart, std::string::npos) << log;
    EXPECT_LT(pause, restart);
}

#ifdef TRELIX_QVADS_JAVA_CLASSPATH
TEST_F(AdBridge, TheJavaStandInOnARealJvmGetsTheSceneReports) {
    Child game(Trelix({"--automation", "--jvm-classpath", TRELIX_QVADS_JAVA_CLASSPATH}), (_dir / "stderr.txt").string());
    PauseAndRestart(game);
    if (HasFatalFailure()) return;
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);

    EXPECT_NE(Read("log.txt").find("JavaBridge: started a JVM"), std::string::npos) << Read("log.txt");
    const std::string java = Read("stderr.txt");
    const size_t pause = java.find("Ad SDK stand-in (Java): scene 9");
    const size_t restart = java.find("Ad SDK stand-in (Java): scene 6");
    ASSERT_NE(pause, std::string::npos) << java;
    ASSERT_NE(restart, std::string::npos) << java;
    EXPECT_LT(pause, restart);
}
#endif

} // namespace
