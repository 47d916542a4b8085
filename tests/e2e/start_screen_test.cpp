// The real executable, headless, driven through its automation commands on the start screen: the
// contact button's message (kept by a tap inside, closed by a tap on the backdrop), the limited-time
// video through the desktop ad stand-in, and the daily reward of the menu built from code, once per
// local date.

#include "TrelixGameRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

class StartScreen : public TrelixGameRun {
protected:
    // The text at `path` when that node is shown, else "<none>".
    static std::string ShownText(Child& game, const std::string& path) {
        auto dump = Dump(game);
        return Shown(dump, path) ? TextAt(dump, path) : "<none>";
    }

    // Starts the game and runs it to the start screen.
    void Launch(Child& game) {
        ASSERT_TRUE(game.Started());
        ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
        game.Ask("advance 0.2");
    }
};

TEST_F(StartScreen, TheContactMessageClosesOnlyFromItsBackdrop) {
    Child game(Trelix({"--automation"}));
    Launch(game);
    ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Start::ServiceButton))));
    game.Ask("advance 0.5");
    EXPECT_EQ(ShownText(game, "Canvas/Modal/Window/Title"), "联系客服");
    // Drawn, so that its glyphs go into the font's atlas (which the process releases at its exit).
    EXPECT_TRUE(Ok(game.Ask("screenshot " + (_dir / "contact.png").string())));

    ASSERT_TRUE(Ok(game.Ask("tap Canvas/Modal/Window")));
    game.Ask("advance 0.2");
    EXPECT_EQ(ShownText(game, "Canvas/Modal/Window/Title"), "联系客服");

    ASSERT_TRUE(Ok(game.Ask("tap 375 1250"))); // above the window, on the dimmed backdrop
    game.Ask("advance 0.2");
    EXPECT_EQ(ShownText(game, "Canvas/Modal/Window/Title"), "<none>");
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(StartScreen, TheLimitedTimeVideoReportsHowItEnded) {
    struct Case {
        const char* ads;
        const char* notice;
    };
    for (const Case& c : {Case{"complete", "激励视频播放完成"}, Case{"fail", "激励视频播放失败"}}) {
        SCOPED_TRACE(c.ads);
        _log.clear();
        Child game(Trelix({"--automation", "--ads", c.ads}));
        Launch(game);
        ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Start::LimitButton))));
        game.Ask("advance 0.3");
        ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Start::LimitReward))));
        ASSERT_TRUE(AdvanceUntilLog(game, "QV Ads rewarded video requested: start_reward", 1));
        EXPECT_NE(_log.find("TRELIX_REWARDED_CLICK start_reward"), std::string::npos) << _log;
        EXPECT_NE(_log.find("QV Ads invoking "), std::string::npos) << _log;
        EXPECT_NE(_log.find(".showRewardVideo placement=start_reward"), std::string::npos) << _log;

        std::string notice;
        for (double t = 0; t < 4 && notice != c.notice; t += 0.25) {
            game.Ask("advance 0.25");
            notice = ShownText(game, "Canvas/CollectionNotice/Message");
        }
        EXPECT_EQ(notice, c.notice);
        game.Ask("quit");
        EXPECT_EQ(game.Wait(), 0);
    }
}

TEST_F(StartScreen, TheMenuBuiltFromCodeGrantsTheDailyRewardOncePerDate) {
    // A start scene without its authored menu gets the menu built from code.
    auto resources = CopyResources();
    std::ofstream(resources / "Scenes" / "start.json") << R"({"nodes": [{"name": "Canvas", "components": [
        {"type": "Canvas"},
        {"type": "CanvasScaler", "fields": {"scaleMode": "ScaleWithScreenSize", "referenceResolution": [750, 1334]}},
        {"type": "GraphicRaycaster"}]}]})";

    struct Day {
        const char* date;
        bool granted;
        int props; // "shuffle" and "ufo" afterwards
    };
    for (const Day& day : {Day{"20270301", true, 4}, Day{"20270301", false, 4}, Day{"20270302", true, 5}}) {
        SCOPED_TRACE(day.date);
        _log.clear();
        Child game(Trelix({"--automation", "--resources", resources.string(), "--date", day.date}));
        Launch(game);
        std::string title = ShownText(game, "Canvas/Modal/Window/Title");
        if (day.granted) {
            EXPECT_EQ(title, "每日奖励");
            EXPECT_TRUE(Ok(game.Ask("tap Canvas/Modal/Window/Claim")));
            game.Ask("advance 0.2");
            EXPECT_EQ(ShownText(game, "Canvas/Modal/Window/Title"), "<none>");
        } else {
            EXPECT_EQ(title, "<none>");
        }
        game.Ask("quit");
        EXPECT_EQ(game.Wait(), 0);

        auto prefs = nlohmann::json::parse(Read("prefs/prefs.json"), nullptr, false);
        ASSERT_TRUE(prefs.is_object()) << Read("prefs/prefs.json");
        EXPECT_EQ(prefs.value("TrelixStage.Prop.shuffle", 0), day.props);
        EXPECT_EQ(prefs.value("TrelixStage.Prop.ufo", 0), day.props);
        EXPECT_EQ(prefs.value("TrelixStage.Daily", std::string()), day.date);
    }
}

} // namespace
