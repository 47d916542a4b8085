#pragma once
// Test support for the board: the real game started on the main scene in a harness, with the real
// resources, a recording audio backend, and taps that go through the real pointer path (a screen
// point, the raycast, the animals' raycast filters, the press handler).
//
// A test plays its own level with Play(level): the controller the app built for the saved level
// is replaced by one for `level`, on the same scene and HUD.

#include "MainSceneSupport.h"
#include "ads/TrelixRewardedAds.h"
#include "app/TrelixGame.h"
#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameHud.h"
#include "board/TrelixGameTools.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/app/UiSystem.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "rules/TrelixLevelRecords.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace TrelixTest {

using TrelixPort::AnimalDefinition;
using TrelixPort::LevelDefinition;
using TrelixPort::PhaseDefinition;
using TrelixPort::TrelixAnimal;
using TrelixPort::TrelixGameController;

// Level building -----------------------------------------------------------------------------------

inline AnimalDefinition Animal(float x, float y, float angle, std::string type = "zhu") {
    return AnimalDefinition{x, y, angle, std::move(type)};
}

inline PhaseDefinition Phase(std::vector<AnimalDefinition> animals, std::string name = "Easy") {
    PhaseDefinition p;
    p.name = std::move(name);
    p.scaleX = p.scaleY = 1;
    p.animals = std::move(animals);
    return p;
}

inline LevelDefinition Level(std::vector<PhaseDefinition> phases, std::string id = "test") {
    LevelDefinition l;
    l.id = std::move(id);
    l.phases = std::move(phases);
    return l;
}

// Rewarded videos that wait for the test's answer --------------------------------------------------

class HeldVideos final : public TrelixPort::ITrelixRewardedAdService {
public:
    void Show(const std::string& placement, std::function<void(TrelixPort::AdOutcome)> completed) override {
        _asked.push_back(placement);
        _pending.push_back(std::move(completed));
    }
    // Answers the oldest video still waiting.
    void Answer(TrelixPort::AdOutcome outcome) {
        ASSERT_FALSE(_pending.empty()) << "no video is waiting";
        auto answer = std::move(_pending.front());
        _pending.erase(_pending.begin());
        if (answer) answer(outcome);
    }
    const std::vector<std::string>& Asked() const { return _asked; }
    size_t Waiting() const { return _pending.size(); }

private:
    std::vector<std::string> _asked;
    std::vector<std::function<void(TrelixPort::AdOutcome)>> _pending;
};

// The fixture ---------------------------------------------------------------------------------------

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }
    void TearDown() override { _harness.reset(); }

    // (Re)starts the game on the main scene with these extra command-line arguments.
    void Start(std::vector<std::string> args, std::string firstScene = "main",
               Subsystems subsystems = Subsystems::Ui) {
        _harness.reset();
        _harness = StartGameOn(std::move(firstScene), std::move(args), subsystems);
        _audio = &engine::Audio::Install<engine::RecordingAudioBackend>();
        Frames(1);
    }

    // Enters a main scene that lacks the victory screen "gameOverNode" (the shipped scene without
    // it), as a scene converted without that screen would be: a win then shows the result panel.
    void EnterMainWithoutVictoryScreen() {
        std::ifstream file(std::string(TRELIX_RESOURCE_DIR) + "/Scenes/main.json");
        auto scene = nlohmann::json::parse(file);
        auto& children = scene["nodes"][0]["children"];
        for (auto it = children.begin(); it != children.end();)
            it = (*it)["name"] == TrelixPort::ScenePaths::Main::VictoryScreen ? children.erase(it) : it + 1;
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneFromJson("main", scene.dump(), &error)) << error;
        Frames(1);
        ASSERT_FALSE(Find(TrelixPort::ScenePaths::Main::VictoryScreen));
    }

    // From now on every rewarded video waits until the test answers it.
    HeldVideos& HoldVideos() {
        auto videos = std::make_shared<HeldVideos>();
        TrelixPort::TrelixRewardedAds::SetService(videos);
        return *videos;
    }

    engine::testing::Harness& H() { return *_harness; }
    void Frames(int n) { _harness->Frames(n); }
    void Seconds(double s) { _harness->Seconds(s); }

    TrelixPort::TrelixApp* App() const { return TrelixPort::TrelixAppProbe::Instance(); }
    // The app as the screens' parts see it: the way to the menu or the board, closing what is open.
    TrelixPort::TrelixHost* Host() const { return App(); }
    TrelixGameController* Game() const {
        return engine::SceneManager::FindObjectOfType<TrelixGameController>(engine::Inactive::Skip);
    }
    engine::Node* Screen() const { return AppScreenRoot(); }
    engine::Node* Find(std::string_view path) const { return Screen() ? Screen()->FindPath(path) : nullptr; }

    // Replaces the app's controller by one playing `level`, and with Entrance::RunPast runs past
    // the entrance (and the proof a hint may wait for); with Entrance::Stay the level is still in it.
    enum class Entrance { RunPast, Stay };
    TrelixGameController* Play(const LevelDefinition& level, Entrance entrance = Entrance::RunPast) {
        TrelixGameController* game = PlayOnMainScene(*_harness, level);
        if (entrance == Entrance::RunPast) {
            Seconds(0.4);
            WaitForHint(*game);
        }
        return game;
    }
    // Frame by frame until the hint's proof has answered on its worker thread (real time passes).
    void WaitForHint(const TrelixGameController& game) {
        for (int i = 0; i < 60000 && game.HintPending(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
        }
        EXPECT_FALSE(game.HintPending());
    }

    TrelixAnimal* AnimalAt(int index) const { return Game() ? Game()->AnimalAt(index) : nullptr; }

    // The screen point of a local point of a node (default: its centre).
    static engine::Vec2 ScreenOf(const engine::Node& node, engine::Vec2 local = {}) {
        return node.LocalToScreen(local);
    }
    // The centre of what is visible of an animal.
    static engine::Vec2 ScreenOf(const TrelixAnimal& animal) {
        return animal.Rect()->LocalToScreen(animal.VisualBounds().Center());
    }

    // A press and release at a screen point, dispatched through the event system in the next frame.
    void TapAt(engine::Vec2 screen) {
        engine::Input::Tap(screen);
        Frames(1);
    }
    void Tap(const TrelixAnimal& animal) { TapAt(ScreenOf(animal)); }
    void TapNode(std::string_view path) {
        engine::Node* node = Find(path);
        ASSERT_NE(node, nullptr) << path;
        auto corners = node->WorldCorners();
        TapAt((corners[0] + corners[2]) / 2);
    }

    // Sounds played since the start (or the last ClearSounds), by clip name.
    int Played(std::string_view clip) const {
        return static_cast<int>(_audio->PlaysOf("Trelix/Audio/" + std::string(clip)).size());
    }
    std::vector<engine::RecordingAudioBackend::Play> PlaysOf(std::string_view clip) const {
        return _audio->PlaysOf("Trelix/Audio/" + std::string(clip));
    }
    void ClearSounds() { _audio->Clear(); }

    std::unique_ptr<engine::testing::Harness> _harness;
    engine::RecordingAudioBackend* _audio{nullptr};
};

} // namespace TrelixTest
