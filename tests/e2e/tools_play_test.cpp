// The real executable, headless, driven through its automation commands: the guides on the first
// level, a board that cannot move prompting the shuffle tool, each tool through the desktop
// stand-in's videos (completed and failed), the level skip, and the difficulty banner between
// phases (and a resource root without it).

#include "TrelixGameRun.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

struct Box {
    double x, y, w, h;
    double Right() const { return x + w; }
    double Top() const { return y + h; }
};

Box BoxAt(const json& dump, const std::string& path) {
    const json* node = NodeAt(dump, path);
    if (!node) return {0, 0, 0, 0};
    const json& r = (*node)["rect"];
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

// The paths of the active phase's animals that are still on the board.
std::vector<std::string> AnimalsOnBoard(const json& dump) {
    std::vector<std::string> paths;
    VisitNodes(dump, [&](const json& node) {
        std::string path = node.value("path", "");
        if (node.value("name", "").rfind("Animal_", 0) == 0 &&
            path.find("/RuntimeLevel/") != std::string::npos && node.value("active", false))
            paths.push_back(path);
    });
    return paths;
}

// A level file whose first level is `phases` (each a list of animals).
void WriteLevels(const std::filesystem::path& resources, const json& phases) {
    std::filesystem::path file = resources / "Trelix/Data/levels.json";
    json levels = json::parse(std::ifstream(file));
    json level = levels["levels"][0];
    json base = level["phases"][0];
    level["phases"] = json::array();
    for (const json& animals : phases) {
        json phase = base;
        phase["animals"] = animals;
        level["phases"].push_back(phase);
    }
    for (size_t i = 1; i < level["phases"].size(); ++i)
        level["phases"][i]["name"] = "Difficult";
    levels["levels"][0] = level;
    std::ofstream(file, std::ios::trunc) << levels.dump();
}

json Pig(double x, double y, double angle) {
    return {{"x", x}, {"y", y}, {"angle", angle}, {"type", "zhu"}};
}

// Four animals in a ring, each facing the next: no tap frees any of them.
const json Ring =
    json::array({Pig(-100, -100, 180), Pig(-100, 100, 90), Pig(100, 100, 0), Pig(100, -100, 270)});

class ToolsPlay : public TrelixGameRun {
protected:
    void Prefs(const json& values) {
        std::ofstream(_dir / "prefs/prefs.json", std::ios::trunc) << values.dump();
    }
    json StoredPrefs() const { return json::parse(Read("prefs/prefs.json"), nullptr, false); }
    // A tool button, its stand-in video (2 s) and its answer.
    void PressAndWatch(Child& game, Prop prop) {
        ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Main::PropButton(prop)))));
        game.Ask("advance 2.4");
    }
    static std::string Count(const json& dump, Prop prop) {
        return TextAt(dump, OnCanvas(Paths::Main::PropLabel(prop)));
    }
    static std::string Toast(const json& dump) { return TextAt(dump, "Canvas/Toast/Message"); }
};

TEST_F(ToolsPlay, TheFirstLevelSpotlightsAFreeAnimalThenPointsAtTheShuffleWhenIdle) {
    Child game(Trelix({"--automation"}));
    EnterBoard(game);
    if (HasFatalFailure()) return;
    json dump = Dump(game);
    ASSERT_TRUE(Shown(dump, "Canvas/IdleTargetGuide"));
    ASSERT_TRUE(Ok(game.Ask("screenshot " + (_dir / "target-guide.png").string())));
    Box above = BoxAt(dump, "Canvas/IdleTargetGuide/SpotlightShade0");
    Box below = BoxAt(dump, "Canvas/IdleTargetGuide/SpotlightShade1");
    Box left = BoxAt(dump, "Canvas/IdleTargetGuide/SpotlightShade2");
    Box right = BoxAt(dump, "Canvas/IdleTargetGuide/SpotlightShade3");
    // The hole between the four shades holds an animal of the board.
    Box hole{left.Right(), below.Top(), right.x - left.Right(), above.y - below.Top()};
    ASSERT_GT(hole.w, 20);
    ASSERT_GT(hole.h, 20);
    int inside = 0;
    for (const std::string& animal : AnimalsOnBoard(dump)) {
        Box a = BoxAt(dump, animal);
        inside += a.x + a.w / 2 > hole.x && a.x + a.w / 2 < hole.Right() && a.y + a.h / 2 > hole.y &&
                  a.y + a.h / 2 < hole.Top();
    }
    EXPECT_EQ(inside, 1);

    game.Ask("advance 4"); // the hint goes at 3.4 s; 4 s without input bring the shuffle guide
    dump = Dump(game);
    EXPECT_FALSE(Shown(dump, "Canvas/IdleTargetGuide"));
    EXPECT_TRUE(Shown(dump, "Canvas/IdleShuffleGuide"));
    EXPECT_EQ(TextAt(dump, "Canvas/IdleShuffleGuide/Bubble/Message"), "试试洗牌，换个方向！");
    ASSERT_TRUE(Ok(game.Ask("screenshot " + (_dir / "shuffle-guide.png").string())));
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
}

TEST_F(ToolsPlay, ABoardThatCannotMovePromptsTheShuffleAndTheShuffleFreesItOrPromptsAgain) {
    WriteLevels(CopyResources(), json::array({Ring}));
    Child game(Trelix({"--automation", "--resources", (_dir / "resources").string(), "--ads", "complete"}));
    EnterBoard(game);
    if (HasFatalFailure()) return;
    json dump = Dump(game);
    std::vector<std::string> animals = AnimalsOnBoard(dump);
    ASSERT_EQ(animals.size(), 4u);
    game.Ask("advance 3.5"); // the entrance's shuffle hint has gone
    ASSERT_FALSE(Shown(Dump(game), "Canvas/IdleShuffleGuide"));
    // A tap only bumps; the check after the stop prompts the shuffle tool.
    std::string tapped = game.Ask("tap " + animals[0]);
    ASSERT_TRUE(Ok(tapped)) << tapped;
    game.Ask("advance 0.6");
    ASSERT_TRUE(Shown(Dump(game), "Canvas/IdleShuffleGuide"));

    PressAndWatch(game, Prop::Shuffle);
    game.Ask("advance 0.1");
    dump = Dump(game);
    EXPECT_EQ(Toast(dump), "已重新调整朝向");
    EXPECT_EQ(Count(dump, Prop::Shuffle), "3"); // one granted by the video, one spent
    game.Ask("advance 0.6");                    // the turns, then the check 0.5 s after the shuffle
    if (!Shown(Dump(game), "Canvas/IdleShuffleGuide")) {
        // Not prompted again: an animal is free, and the 20 s hint spotlights it.
        game.Ask("advance 21");
        EXPECT_TRUE(Shown(Dump(game), "Canvas/IdleTargetGuide"));
    }
    game.Ask("quit");
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_EQ(StoredPrefs().value("TrelixStage.Prop.shuffle", -1), 3);
}

TEST_F(ToolsPlay, FlipAndUfoThroughCompletedAndFailedVideos) {
    for (const char* mode : {"complete", "fail"}) {
        SCOPED_TRACE(mode);
        bool granted = std::string(mode) == "complete";
        Prefs(json::object());
        Child game(Trelix({"--automation", "--ads", mode}));
        EnterBoard(game);
        if (HasFatalFailure()) return;
        game.Ask("advance 3.5");
        json before = Dump(game);

        // Flip: the video, then the selection guide over a hidden HUD; Cancel keeps the prop.
        PressAndWatch(game, Prop::Rotate);
        json during = Dump(game);
        if (granted) {
            EXPECT_EQ(Count(during, Prop::Rotate), "4");
            EXPECT_TRUE(Shown(during, "Canvas/TargetSelectionGuide"));
            ASSERT_TRUE(Ok(game.Ask("screenshot " + (_dir / "selection-guide.png").string())));
            ASSERT_TRUE(Ok(game.Ask("tap Canvas/TargetSelectionGuide/Cancel")));
            game.Ask("advance 0.2");
        } else {
            EXPECT_EQ(Toast(during), "广告未完整播放，未获得道具使用权");
            EXPECT_EQ(Count(during, Prop::Rotate), "3");
            EXPECT_FALSE(Shown(during, "Canvas/TargetSelectionGuide"));
        }
        json after = Dump(game);
        EXPECT_FALSE(Shown(after, "Canvas/TargetSelectionGuide"));
        EXPECT_EQ(*NodeAt(after, OnCanvas(Paths::Main::TopBar)),
                  *NodeAt(before, OnCanvas(Paths::Main::TopBar))); // the HUD as it was
        EXPECT_EQ(Count(after, Prop::Rotate), granted ? "4" : "3");

        // UFO: three of the four animals go, at 0, 0.16 and 0.32 s.
        ASSERT_EQ(AnimalsOnBoard(after).size(), 4u);
        ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Main::PropButton(Prop::Ufo)))));
        game.Ask("advance 2.02");
        if (granted) {
            ASSERT_TRUE(Ok(game.Ask("screenshot " + (_dir / "ufo-burst.png").string())));
        }
        game.Ask("advance 1");
        json ufo = Dump(game);
        EXPECT_EQ(AnimalsOnBoard(ufo).size(), granted ? 1u : 4u);
        EXPECT_EQ(Count(ufo, Prop::Ufo), "3");
        if (!granted) {
            EXPECT_EQ(Toast(ufo), "广告未完整播放，未获得道具使用权");
        }
        game.Ask("quit");
        EXPECT_EQ(game.Wait(), 0);
        json prefs = StoredPrefs();
        EXPECT_EQ(prefs.value("TrelixStage.Prop.rotate", 3), granted ? 4 : 3);
        EXPECT_EQ(prefs.value("TrelixStage.Prop.ufo", 3), 3);
    }
}

TEST_F(ToolsPlay, RemoveWithNoneLeftAsksForItsVideoAndSkipOpensLevelTwo) {
    for (const char* mode : {"fail", "complete"}) {
        SCOPED_TRACE(mode);
        bool granted = std::string(mode) == "complete";
        Prefs({{"TrelixStage.Prop.remove", 0}});
        Child game(Trelix({"--automation", "--ads", mode}));
        EnterBoard(game);
        if (HasFatalFailure()) return;
        PressAndWatch(game, Prop::Remove);
        json dump = Dump(game);
        EXPECT_FALSE(Shown(dump, "Canvas/TargetSelectionGuide"));
        EXPECT_EQ(Toast(dump), granted ? "成功播放广告获取奖励" : "广告未完整播放，未获得奖励");
        EXPECT_EQ(Count(dump, Prop::Remove), granted ? "1" : "0");
        if (granted) {
            // The granted prop on the next press: choose an animal, and it goes.
            ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Main::PropButton(Prop::Remove)))));
            game.Ask("advance 0.2");
            std::vector<std::string> animals = AnimalsOnBoard(Dump(game));
            ASSERT_TRUE(Ok(game.Ask("tap " + animals[0])));
            game.Ask("advance 0.05");
            ASSERT_TRUE(Ok(game.Ask("screenshot " + (_dir / "remove-burst.png").string())));
            game.Ask("advance 0.5");
            dump = Dump(game);
            EXPECT_EQ(AnimalsOnBoard(dump).size(), animals.size() - 1);
            EXPECT_EQ(Count(dump, Prop::Remove), "0");
        }

        // Skip from the pause popup.
        ASSERT_TRUE(Ok(game.Ask("tap " + OnCanvas(Paths::Main::PauseButton))));
        game.Ask("advance 0.3");
        ASSERT_TRUE(Ok(
            game.Ask("tap " + OnPauseCanvas(Paths::Under(Paths::Main::PausePopup, Paths::Main::PauseSkip)))));
        game.Ask("advance 2.4");
        if (granted) {
            ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW main", 2));
        }
        game.Ask("advance 0.5");
        EXPECT_EQ(TextAt(Dump(game), OnCanvas(Paths::Main::LevelLabel)), granted ? "第 2 关" : "第 1 关");
        game.Ask("quit");
        EXPECT_EQ(game.Wait(), 0);
        EXPECT_EQ(StoredPrefs().value("TrelixStage.Level", 1), granted ? 2 : 1);
    }
}

TEST_F(ToolsPlay, TheDifficultyBannerHoldsTapsAndAResourceRootWithoutItGoesOn) {
    const json easy = json::array({Pig(0, 0, 180)});
    const json difficult = json::array({Pig(-100, 0, 180), Pig(100, 0, 180)});
    for (bool banner : {true, false}) {
        SCOPED_TRACE(banner ? "banner" : "no banner");
        std::filesystem::remove_all(_dir / "resources");
        std::filesystem::path resources = CopyResources();
        WriteLevels(resources, json::array({easy, difficult}));
        if (!banner) std::filesystem::remove_all(resources / "Trelix/Spine/difficulty");
        Prefs(json::object());
        Child game(Trelix({"--automation", "--resources", resources.string()}));
        EnterBoard(game);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Ok(game.Ask("tap " + AnimalsOnBoard(Dump(game)).at(0))));
        game.Ask("advance 1.2"); // out in 0.72 s, then the completion pause of 0.35 s
        json dump = Dump(game);
        if (banner) {
            EXPECT_TRUE(Shown(dump, "Canvas/DifficultyTransition/难度升级动画"));
            ASSERT_TRUE(Ok(game.Ask("screenshot " + (_dir / "difficulty-banner.png").string())));
            ASSERT_TRUE(
                Ok(game.Ask("tap " + OnCanvas(Paths::Main::PauseButton)))); // under the banner: nothing
            game.Ask("advance 0.3");
            EXPECT_FALSE(Shown(Dump(game), OnPauseCanvas(Paths::Main::PausePopup)));
            game.Ask("advance 1.2");
        }
        dump = Dump(game);
        EXPECT_FALSE(Shown(dump, "Canvas/DifficultyTransition"));
        EXPECT_EQ(AnimalsOnBoard(dump).size(), 2u); // the difficult phase is on
        game.Ask("quit");
        EXPECT_EQ(game.Wait(), 0);
        const std::string log = Read("log.txt");
        const std::string missing = "The Cocos difficulty transition Spine asset is missing.";
        size_t first = log.find(missing);
        if (banner) {
            EXPECT_EQ(first, std::string::npos);
        } else {
            ASSERT_NE(first, std::string::npos) << log;
            EXPECT_EQ(log.find(missing, first + 1), std::string::npos) << "logged once";
        }
        std::filesystem::remove(_dir / "log.txt");
    }
}

} // namespace
