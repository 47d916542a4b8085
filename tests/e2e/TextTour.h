#pragma once
// A walk through every screen of the real executable under --automation: the loading screen, the
// start screen and each of its popups and modals, the menu built from code, a board with each
// guide, the pause popup, each tool's toast, the victory screen and its ranking, the unlock view
// and the loading screen's error. Each screen is handed to a visitor by name with its tree dump,
// so one walk serves the tests that read every text the player can see.
#include "TrelixGameRun.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The active texts of a dump, by node path (a path that several nodes share keeps them in order).
inline std::map<std::string, std::vector<std::string>> ActiveTexts(const nlohmann::json& dump) {
    std::map<std::string, std::vector<std::string>> texts;
    VisitNodes(dump, [&](const nlohmann::json& node) {
        if (node.contains("text") && node.value("active", false))
            texts[node.value("path", "")].push_back(node.value("text", ""));
    });
    return texts;
}

class TextTour : public TrelixGameRun {
protected:
    // Called with the screen's name and the game it is on (to dump it, or take a screenshot).
    using Visitor = std::function<void(const std::string& screen, Child& game)>;

    // Walks every screen with the options given to each run (a locale, a screen size).
    void Walk(const std::vector<std::string>& options, const Visitor& visit) {
        Menu(options, visit);
        if (HasFatalFailure()) return;
        MenuBuiltFromCode(options, visit);
        if (HasFatalFailure()) return;
        BoardAndTools(options, visit);
        if (HasFatalFailure()) return;
        FailedVideos(options, visit);
        if (HasFatalFailure()) return;
        UnansweredVideo(options, visit);
        if (HasFatalFailure()) return;
        Victory(options, visit);
        if (HasFatalFailure()) return;
        LoadingError(options, visit);
    }

private:
    std::vector<std::string> Run(const std::vector<std::string>& options, std::vector<std::string> more) {
        more.insert(more.end(), {"--automation", "--seed", "7", "--date", "20270105"});
        more.insert(more.end(), options.begin(), options.end());
        return Trelix(more);
    }
    void FreshPrefs(const nlohmann::json& values = nlohmann::json::object()) {
        std::filesystem::remove_all(_dir / "prefs");
        std::filesystem::create_directories(_dir / "prefs");
        std::ofstream(_dir / "prefs/prefs.json") << values.dump();
    }
    void Ready(Child& game) {
        _log.clear();
        ASSERT_TRUE(game.Started());
        ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
    }
    void ToStart(Child& game) {
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
        game.Ask("advance 0.3");
    }
    static void Tap(Child& game, const std::string& path, double after = 0.4) {
        const std::string answer = game.Ask("tap " + path);
        EXPECT_EQ(answer.rfind("ok", 0), 0u) << path << ": " << answer;
        game.Ask("advance " + std::to_string(after));
    }
    static void Back(Child& game) {
        game.Ask("back");
        game.Ask("advance 0.4");
    }
    static void Quit(Child& game) {
        game.Ask("quit");
        EXPECT_EQ(game.Wait(), 0);
    }

    void Menu(const std::vector<std::string>& options, const Visitor& visit) {
        FreshPrefs({{"TrelixStage.CollectedPets", 3}});
        Child game(Run(options, {}));
        Ready(game);
        if (HasFatalFailure()) return;
        game.Ask("advance 0.5");
        visit("loading", game);
        ToStart(game);
        if (HasFatalFailure()) return;
        visit("start", game);
        const std::pair<std::string_view, const char*> modals[] = {
            {Paths::Start::ServiceButton, "contact"}, {Paths::Start::ShareButton, "share"},
            {Paths::Start::RegionButton, "region"},   {Paths::Start::SettingsButton, "settings"},
            {Paths::Start::SkinButton, "skins"},      {Paths::Start::LimitButton, "limited-time"},
        };
        for (const auto& [button, screen] : modals) {
            Tap(game, OnCanvas(button));
            visit(screen, game);
            if (std::string(screen) != "limited-time") Back(game);
        }
        Tap(game, OnCanvas(Paths::Start::LimitReward), 0.6);
        visit("video", game);
        game.Ask("advance 2");
        visit("video-notice", game);
        Back(game);
        Tap(game, OnCanvas(Paths::Start::HandbookButton));
        visit("handbook", game);
        Tap(game, OnCanvas(Paths::Start::HandbookPopup, Paths::Handbook::ListContent) + "/Pet_1");
        visit("pet-detail", game);
        Back(game);
        Tap(game, OnCanvas(Paths::Start::HandbookPopup, Paths::Handbook::ListContent) + "/Pet_5");
        visit("pet-locked", game);
        Quit(game);
    }

    // A start scene without its authored menu: the daily reward, the ranking and the windows
    // built from code.
    void MenuBuiltFromCode(const std::vector<std::string>& options, const Visitor& visit) {
        FreshPrefs();
        const std::filesystem::path resources = _dir / "bare";
        std::filesystem::remove_all(resources);
        std::filesystem::copy(TRELIX_RESOURCE_DIR, resources, std::filesystem::copy_options::recursive);
        std::ofstream(resources / "Scenes/start.json", std::ios::trunc) << R"({"nodes": [{"name": "Canvas",
            "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "fields": {"scaleMode": "ScaleWithScreenSize",
            "referenceResolution": [750, 1334]}}, {"type": "GraphicRaycaster"}]}]})";
        Child game(Run(options, {"--resources", resources.string()}));
        Ready(game);
        if (HasFatalFailure()) return;
        ToStart(game);
        if (HasFatalFailure()) return;
        visit("daily-reward", game);
        Tap(game, "Canvas/Modal/Window/Claim");
        visit("menu", game);
        for (const char* button : {"Rank", "Handbook", "Skin", "Settings"}) {
            Tap(game, std::string("Canvas/") + button);
            visit(std::string("menu-") + button, game);
            Back(game);
        }
        Quit(game);
    }

    void BoardAndTools(const std::vector<std::string>& options, const Visitor& visit) {
        FreshPrefs({{"TrelixStage.Prop.remove", 0}});
        Child game(Run(options, {"--ads", "complete"}));
        EnterBoard(game);
        if (HasFatalFailure()) return;
        visit("board-target-guide", game);
        game.Ask("advance 4");
        visit("board-shuffle-guide", game);
        Tap(game, OnCanvas(Paths::Main::PauseButton));
        visit("pause", game);
        Back(game);
        Tap(game, OnCanvas(Paths::Main::PropButton(Prop::Rotate)), 2.4);
        visit("tool-selection-guide", game);
        Tap(game, "Canvas/TargetSelectionGuide/Cancel");
        game.Ask("advance 2");
        Tap(game, OnCanvas(Paths::Main::PropButton(Prop::Remove)), 2.4);
        visit("toast-prop-granted", game);
        game.Ask("advance 2");
        Tap(game, OnCanvas(Paths::Main::PropButton(Prop::Shuffle)), 2.5);
        visit("toast-shuffled", game);
        Quit(game);
    }

    void FailedVideos(const std::vector<std::string>& options, const Visitor& visit) {
        FreshPrefs({{"TrelixStage.Prop.remove", 0}});
        Child game(Run(options, {"--ads", "fail"}));
        EnterBoard(game);
        if (HasFatalFailure()) return;
        Tap(game, OnCanvas(Paths::Main::PropButton(Prop::Rotate)), 2.4);
        visit("toast-tool-video-incomplete", game);
        game.Ask("advance 2");
        Tap(game, OnCanvas(Paths::Main::PropButton(Prop::Remove)), 2.4);
        visit("toast-prop-video-incomplete", game);
        Quit(game);
    }

    // A video that never answers: the next tool asks the player to wait.
    void UnansweredVideo(const std::vector<std::string>& options, const Visitor& visit) {
        FreshPrefs();
        Child game(Run(options, {"--ads", "silent"}));
        EnterBoard(game);
        if (HasFatalFailure()) return;
        Tap(game, OnCanvas(Paths::Main::PropButton(Prop::Rotate)), 2.4);
        Tap(game, OnCanvas(Paths::Main::PropButton(Prop::Ufo)), 0.1);
        visit("toast-video-playing", game);
        Quit(game);
    }

    // The first level won by the level tool's order: the pet it unlocks, then the victory screen
    // and its ranking once the player's row has risen.
    void Victory(const std::vector<std::string>& options, const Visitor& visit) {
        FreshPrefs();
        const auto phases = Solve("1");
        ASSERT_FALSE(phases.empty());
        Child game(Run(options, {}));
        EnterBoard(game);
        if (HasFatalFailure()) return;
        for (const auto& phase : phases) {
            PlayPhase(game, phase);
            if (HasFatalFailure()) return;
            game.Ask("advance 3");
        }
        visit("unlock", game);
        Tap(game, OnCanvas(Paths::Main::VictoryScreen, Paths::Victory::UnlockClose), 0.1);
        visit("victory", game);
        game.Ask("advance 2.5");
        visit("victory-ranking", game);
        Quit(game);
    }

    void LoadingError(const std::vector<std::string>& options, const Visitor& visit) {
        FreshPrefs();
        const std::filesystem::path resources = _dir / "nolevels";
        std::filesystem::remove_all(resources);
        std::filesystem::copy(TRELIX_RESOURCE_DIR, resources, std::filesystem::copy_options::recursive);
        std::filesystem::remove(resources / "Trelix/Data/levels.json");
        Child game(Run(options, {"--resources", resources.string()}));
        Ready(game);
        if (HasFatalFailure()) return;
        game.Ask("advance 5");
        visit("loading-error", game);
        Quit(game);
    }
};
