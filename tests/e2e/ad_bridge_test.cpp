// The real executable, headless, driven through its automation commands: the ad bridge installed
// before the first scene, a silent SDK's video timed out, and the board's scene reports and a
// menu video through both the engine's C++ stand-in and the Java stand-in on a real JVM.

#include "TrelixGameRun.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class AdBridge : public TrelixGameRun {
protected:
    // From the game's start: the limited-time popup's video, asked for and handed to the SDK.
    void AskMenuVideo(Child& game) {
        ASSERT_TRUE(game.Started());
        ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
        game.Ask("advance 0.3");
        ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Start::LimitButton))));
        game.Ask("advance 0.3");
        ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Start::LimitReward))));
        ASSERT_TRUE(AdvanceUntilLog(game, "QV Ads rewarded video requested: start_reward", 1));
    }
    static double Time(Child& game) {
        auto answer = nlohmann::json::parse(game.Ask("time").substr(3), nullptr, false);
        return answer.is_object() ? answer.value("time", 0.0) : 0.0;
    }
    // The shown notice's text, or "<none>".
    static std::string NoticeText(Child& game) {
        auto dump = Dump(game);
        return Shown(dump, "Canvas/CollectionNotice") ? TextAt(dump, "Canvas/CollectionNotice/Message")
                                                      : "<none>";
    }

    // The board's toast text, or "<none>".
    static std::string ToastText(Child& game) {
        auto dump = Dump(game);
        return Shown(dump, "Canvas/Toast") ? TextAt(dump, "Canvas/Toast/Message") : "<none>";
    }

    // From the start screen onto the board, then pause, go on, and restart.
    void PauseAndRestart(Child& game) {
        EnterBoard(game);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Main::PauseButton))));
        game.Ask("advance 0.3");
        ASSERT_TRUE(Ok(game.Ask(
            "tap " + OnPauseCanvas(Paths::Under(Paths::Main::PausePopup, Paths::Main::PauseResume)))));
        game.Ask("advance 0.3");
        ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Main::RestartButton))));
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
    EXPECT_EQ(log.find("QV Ads Stage bridge installed", installed + 1), std::string::npos)
        << "installed once";
    EXPECT_LT(installed, log.find("TRELIX_SCENE_FLOW loading"));
    const size_t pause = log.find("Ad SDK stand-in: scene 9");
    const size_t restart = log.find("Ad SDK stand-in: scene 6");
    ASSERT_NE(pause, std::string::npos) << log;
    ASSERT_NE(restart, std::string::npos) << log;
    EXPECT_LT(pause, restart);
}

TEST_F(AdBridge, ASilentSdkRefusesTheNextVideoUntilTheTimeOutShowsTheFailure) {
    Child game(Trelix({"--automation", "--ads", "silent"}));
    AskMenuVideo(game);
    if (HasFatalFailure()) return;

    // Past the stand-in's two-second video, which never answers: further presses are refused.
    const double requested = Time(game);
    for (double at : {3.0, 30.0, 59.5}) {
        game.Ask("advance " + std::to_string(requested + at - Time(game)));
        ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Start::LimitReward))));
        game.Ask("frames 1");
        EXPECT_EQ(NoticeText(game), "<none>") << at << " s after the request";
    }
    _log += game.Ask("log");
    EXPECT_EQ(Occurrences(_log, "TRELIX_REWARDED_CLICK start_reward"), 1u) << _log;

    ASSERT_TRUE(AdvanceUntilLog(game, "no result within 60 s", 3));
    game.Ask("frames 1");
    EXPECT_EQ(NoticeText(game), "激励视频播放失败");
    ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Start::LimitReward))));
    game.Ask("frames 1");
    _log += game.Ask("log");
    EXPECT_EQ(Occurrences(_log, "TRELIX_REWARDED_CLICK start_reward"), 2u)
        << "after the time-out a press is taken";
    // The timed-out video's result is still owed: the press is answered at once, the SDK not asked.
    EXPECT_EQ(Occurrences(_log, "placement=start_reward"), 1u) << _log;
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(AdBridge, WhileAMenuVideoGoesUnansweredTheBoardsVideosSayTheyMustWait) {
    Child game(Trelix({"--automation", "--ads", "silent"}));
    AskMenuVideo(game);
    if (HasFatalFailure()) return;
    const double requested = Time(game);
    game.Ask("advance 3"); // the stand-in's video ends without an answer
    ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Start::LimitClose))));
    game.Ask("advance 0.3");
    ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Start::StartButton))));
    ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 2));
    game.Ask("advance 0.5");

    ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Main::PropButton(Prop::Rotate)))));
    game.Ask("frames 1");
    EXPECT_EQ(ToastText(game), "广告正在播放，请稍候") << "no video was played, so none was cut short";
    game.Ask("advance 2");
    ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Main::PauseButton))));
    game.Ask("advance 0.3");
    ASSERT_TRUE(
        Ok(game.Ask("tap " + OnPauseCanvas(Paths::Under(Paths::Main::PausePopup, Paths::Main::PauseSkip)))));
    game.Ask("frames 1");
    EXPECT_EQ(ToastText(game), "广告正在播放，请稍候") << "the skip says why it does nothing";
    _log += game.Ask("log");
    EXPECT_EQ(_log.find("placement=tool_fanzhuan"), std::string::npos) << _log;
    EXPECT_EQ(_log.find("placement=skip_level"), std::string::npos) << _log;

    // Once the menu's video has timed out its result is still owed (a late one would be taken for
    // the skip's), so the skip still waits; once that is given up too, the skip asks for its own.
    game.Ask("advance " + std::to_string(requested + 59.8 - Time(game)));
    ASSERT_TRUE(AdvanceUntilLog(game, "no result within 60 s", 1));
    ASSERT_TRUE(
        Ok(game.Ask("tap " + OnPauseCanvas(Paths::Under(Paths::Main::PausePopup, Paths::Main::PauseSkip)))));
    game.Ask("frames 1");
    EXPECT_EQ(ToastText(game), "广告正在播放，请稍候");
    game.Ask("advance " + std::to_string(requested + 119.8 - Time(game)));
    ASSERT_TRUE(AdvanceUntilLog(game, "given up, videos are asked for again", 1));
    ASSERT_TRUE(
        Ok(game.Ask("tap " + OnPauseCanvas(Paths::Under(Paths::Main::PausePopup, Paths::Main::PauseSkip)))));
    EXPECT_TRUE(AdvanceUntilLog(game, "QV Ads rewarded video requested: skip_level", 1));
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

#ifdef TRELIX_QVADS_JAVA_CLASSPATH
// Named Jni*: the game they run starts a JVM, which the sanitizer build runs without the leak check.
class JniAdBridge : public AdBridge {};

TEST_F(JniAdBridge, TheJavaStandInOnARealJvmAnswersTheVideoFromAJavaThread) {
    Child game(Trelix({"--automation", "--jvm-classpath", TRELIX_QVADS_JAVA_CLASSPATH, "--ads", "complete"}),
               (_dir / "stderr.txt").string());
    AskMenuVideo(game);
    if (HasFatalFailure()) return;
    // The Java video plays on the wall clock: keep the game running while it does.
    std::string notice = "<none>";
    for (int i = 0; i < 200 && notice == "<none>"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        game.Ask("advance 0.05");
        notice = NoticeText(game);
    }
    EXPECT_EQ(notice, "激励视频播放完成");
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_NE(Read("stderr.txt")
                  .find("Ad SDK stand-in (Java): the video ended; answering \"1\" from thread qvads-video"),
              std::string::npos)
        << Read("stderr.txt");
}

TEST_F(JniAdBridge, TheJavaStandInOnARealJvmGetsTheSceneReports) {
    Child game(Trelix({"--automation", "--jvm-classpath", TRELIX_QVADS_JAVA_CLASSPATH}),
               (_dir / "stderr.txt").string());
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
