#pragma once
// The real main scene playing a level of the caller's, for the board tests and the benchmarks: the
// game started headless as the executable starts it (the UI and the game installed, then the
// first scene), and on the scene "main" the controller the app built for the saved level replaced
// by one for the given level. Also the boards that the drawn-frame benchmark and its allocation
// test share. Free of GoogleTest, so that the benchmarks include it too.

#include "AppProbe.h"
#include "app/TrelixGame.h"
#include "board/TrelixGameController.h"
#include "data/TrelixLevelData.h"
#include "data/TrelixScenePaths.h"
#include "engine/app/UiSystem.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/SceneManager.h"
#include "engine/standin/AdSdkStandIn.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ScreenDrawing.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace TrelixTest {

// Which engine subsystems run the game: the UI alone (tests of the game's own behaviour), or
// all that the executable adds (besides the UI, the sound device and the platform services with
// the desktop stand-in of the ad SDK).
enum class Subsystems { Ui, AsTheExecutable };

// The game started on `firstScene` with the shipped resources and these extra command-line
// arguments, before its first frame.
inline std::unique_ptr<engine::testing::Harness> StartGameOn(std::string firstScene,
                                                             std::vector<std::string> args = {},
                                                             Subsystems subsystems = Subsystems::Ui) {
    engine::UiSystem::Install(TrelixPort::UiSettings());
    if (subsystems == Subsystems::AsTheExecutable) {
        engine::Application::AddSubsystem(engine::CreateAudioSubsystem());
        engine::Application::AddSubsystem(
            std::make_unique<engine::PlatformServices>(engine::AdSdkStandIn::Make));
    }
    TrelixPort::InstallGame();
    return std::make_unique<engine::testing::Harness>(engine::testing::HarnessOptions{
        .resourceRoot = TRELIX_RESOURCE_DIR, .args = std::move(args), .firstScene = std::move(firstScene)});
}

// The current scene's screen root, as the app hands it to the screens' parts; null before the app
// is launched.
inline engine::Node* AppScreenRoot() {
    TrelixPort::TrelixHost* host = TrelixPort::TrelixAppProbe::Instance();
    return host ? host->ScreenRoot() : nullptr;
}

// Replaces the app's controller by one playing `level`, on the same scene and HUD, and starts its
// entrance (the caller runs the frames). What an earlier level left on the screen goes first.
inline TrelixPort::TrelixGameController* PlayOnMainScene(engine::testing::Harness& harness,
                                                         const TrelixPort::LevelDefinition& level) {
    engine::Node* screen = AppScreenRoot();
    if (auto* old =
            engine::SceneManager::FindObjectOfType<TrelixPort::TrelixGameController>(engine::Inactive::Skip))
        engine::Destroy(&old->GetNode());
    engine::Node* area = screen->FindPath(TrelixPort::ScenePaths::Main::LevelArea);
    if (engine::Node* board = area ? area->Find("RuntimeLevel") : nullptr) {
        board->SetName("RuntimeLevel (old)"); // gone at the end of the frame; found no more meanwhile
        engine::Destroy(board);
    }
    // A result panel or the victory screen over everything.
    for (int i = screen->ChildCount() - 1; i >= 0; --i)
        if (screen->Child(i)->Name() == "ResultOverlay") engine::Destroy(screen->Child(i));
    if (engine::Node* victory = screen->FindPath(TrelixPort::ScenePaths::Main::VictoryScreen))
        victory->SetActive(false);
    harness.Frames(1);
    engine::Node* node = engine::Node::Create("GameController", screen);
    auto* game = node->AddComponent<TrelixPort::TrelixGameController>();
    game->InitializeCocosScene(TrelixPort::TrelixAppProbe::Instance(), level, screen);
    return game;
}

// From now on every frame is drawn, headless too, as a window draws; the first few open the
// display, grow the buffers and upload the textures.
inline void DrawEveryFrame(engine::testing::Harness& harness) {
    engine::ScreenDrawing::Get()->SetAlwaysDraw(true);
    harness.Frames(3);
}

// Seconds after PlayOnMainScene by which the board rests: nothing moves and no guide shows. The
// entrance, the hint shown after it and the idle guide that follows have come and gone; the next
// hint comes 20 s after the last one.
inline constexpr double BoardRestsAfterSeconds = 8;

// The main scene, with every subsystem of the executable, playing the level `makeLevel` makes once
// the game runs (level data is read from its resources), run until the board rests, and from then
// on drawn every frame.
struct DrawnBoardAtRest {
    std::unique_ptr<engine::testing::Harness> harness;
    TrelixPort::TrelixGameController* game{nullptr};

    explicit DrawnBoardAtRest(const std::function<TrelixPort::LevelDefinition()>& makeLevel)
        : harness(StartGameOn("main", {}, Subsystems::AsTheExecutable)) {
        harness->Frames(1);
        game = PlayOnMainScene(*harness, makeLevel());
        harness->Seconds(BoardRestsAfterSeconds); // undrawn: quicker
        DrawEveryFrame(*harness);
    }
};

// Columns by rows of animals facing up and down by turns, every box apart from the others.
inline TrelixPort::LevelDefinition AnimalGrid(int columns, int rows, float scale) {
    TrelixPort::PhaseDefinition phase;
    phase.name = "Difficult";
    phase.scaleX = phase.scaleY = scale;
    const float dx = 100.0f * scale, dy = 180.0f * scale;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            phase.animals.push_back({dx * c - dx * (columns - 1) / 2, dy * (rows - 1) / 2 - dy * r,
                                     (r + c) % 2 ? 0.0f : 180.0f, (r * columns + c) % 3 ? "zhu" : "niu"});
    TrelixPort::LevelDefinition level;
    level.id = "grid";
    level.phases = {phase};
    return level;
}

// Twelve rings any bump opens and, above them, two animals facing each other that can never both
// leave: lost, but only a long search tells (the solver gives up on it within the game's budget).
inline TrelixPort::LevelDefinition RingsAndAPairThatCannotLeave() {
    TrelixPort::PhaseDefinition phase;
    phase.name = "Rings";
    phase.scaleX = phase.scaleY = 0.3f;
    auto add = [&](float x, float y, float angle) { phase.animals.push_back({x, y, angle, "zhu"}); };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            float x = -300 + c * 300.0f, y = -700 + r * 450.0f;
            add(x - 90, y + 120, 90);
            add(x + 90, y + 120, 0);
            add(x + 90, y - 120, 270);
            add(x - 90, y - 120, 180);
        }
    add(-200, 1000, 90);
    add(200, 1000, 270);
    TrelixPort::LevelDefinition level;
    level.id = "rings";
    level.phases = {phase};
    return level;
}

// The shipped level 199, cut down to its difficult phase.
inline TrelixPort::LevelDefinition Level199Difficult() {
    std::optional<TrelixPort::LevelDatabase> database;
    TrelixPort::LevelIndex levels;
    TrelixPort::TrelixLevelData::LoadDatabase(database, levels);
    TrelixPort::LevelDefinition level = TrelixPort::TrelixLevelData::CurrentLevel(*database, levels, 199);
    std::erase_if(level.phases, [](const TrelixPort::PhaseDefinition& p) {
        std::string name = p.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char ch) { return std::tolower(ch); });
        return name != "difficult";
    });
    if (level.phases.empty()) throw std::runtime_error("level 199 has no difficult phase");
    return level;
}

} // namespace TrelixTest
