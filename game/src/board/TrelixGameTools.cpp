// TrelixGameTools — the tools' videos, what each tool does to the board, prop accounting and the
// level skip.

#include "board/TrelixGameTools.h"

#include "ads/TrelixQvAds.h"
#include "ads/TrelixRewardedAds.h"
#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameHud.h"
#include "board/TrelixGameRewind.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/assets/Strings.h"
#include "engine/core/Random.h"
#include "overlays/TrelixEffects.h"
#include "ui/TrelixHost.h"

#include <algorithm>
#include <utility>

namespace TrelixPort {

namespace {

// Runs the level's prop tools, from the button press to the change on the board. A press leads
// through a rewarded video or straight to the tool; rotate and remove then set a tool mode and
// wait for ApplySelection to receive an animal, while the UFO and shuffle act on the resting
// animals at once. Props are spent through ConsumeProp, and the rewind history is dropped before a
// tool touches an animal. A shared flag keeps a second video from starting while one is under way.
constexpr float FlipDeadlockDelay = 0.45f;
constexpr float ShuffleDeadlockDelay = 0.5f;
constexpr float ShuffleTurnChance = 0.55f;
constexpr int UfoRemovals = 3;
constexpr float UfoInterval = 0.16f;
constexpr float RemoveRise = 240;
constexpr float RemoveSeconds = 0.3f;
constexpr float GrantVolume = 0.75f;

constexpr const char* VideoPlaying = "tools.video_playing";
constexpr const char* ToolVideoIncomplete = "tools.video_incomplete";
constexpr const char* RewardVideoIncomplete = "tools.prop_video_incomplete"; // a prop or the skip
constexpr const char* PropVideoGranted = "tools.prop_video_granted";
constexpr const char* Shuffled = "tools.shuffled";

} // namespace

void TrelixGameTools::Bind(TrelixGameController* game) {
    _game = game;
    TrelixGameHud& hud = game->Hud();
    engine::Node* canvas = game->CocosCanvas();
    using ScenePaths::Main::PropButton;
    hud.BindButton(canvas, PropButton(Prop::Rotate), [this] { BeginRotate(); });
    hud.BindButton(canvas, PropButton(Prop::Ufo), [this] { UseUfo(); });
    hud.BindButton(canvas, PropButton(Prop::Shuffle), [this] { UseShuffle(); });
    hud.BindButton(canvas, PropButton(Prop::Remove), [this] { BeginRemove(); });
}

// Also false before Bind, so code past this check may use _game directly.
bool TrelixGameTools::Idle() const {
    return _game && !_game->Ended() && !_game->Transitioning();
}

// Either source is enough to refuse another video: the flag covers those started here, TrelixQvAds
// a result it still waits for.
bool TrelixGameTools::VideoInProgress() const {
    return _rewardAdPlaying || TrelixQvAds::AwaitingResult();
}

// ---- Videos ------------------------------------------------------------------------------------

void TrelixGameTools::ShowToolReward(const std::string& placement, Prop prop,
                                     std::function<void()> completed) {
    if (!Idle()) return;
    if (VideoInProgress()) {
        _game->Hud().Toast(engine::Strings::Get(VideoPlaying));
        return;
    }
    _game->ResetGuidance(ToolSelection::Cancel);
    // Set before Show, so that an outcome reported at once can clear it; set afterwards, it would
    // stay true and block later videos.
    _rewardAdPlaying = true;
    TrelixRewardedAds::Show("tool_" + placement, *this,
                            [this, prop, completed = std::move(completed)](AdOutcome outcome) {
                                // Cleared before the outcome is looked at, so an unfinished video
                                // does not block the next try.
                                _rewardAdPlaying = false;
                                if (outcome != AdOutcome::Watched) {
                                    _game->Hud().Toast(engine::Strings::Get(ToolVideoIncomplete));
                                    return;
                                }
                                // Granted before the tool goes on, because the tool looks for a
                                // prop in stock: a count of 0 becomes 1, and the use takes it back
                                // to 0. If the level ended during the video, the tool stops at its
                                // Idle check and the prop stays in the save.
                                GrantProp(prop);
                                completed();
                            });
}

// Only adds a prop to the stock. The tool that ran short is not resumed, so the player has to use
// it again.
void TrelixGameTools::RequestRewardedProp(Prop prop) {
    if (VideoInProgress()) {
        _game->Hud().Toast(engine::Strings::Get(VideoPlaying));
        return;
    }
    _game->ResetGuidance(ToolSelection::Cancel);
    _rewardAdPlaying = true;
    TrelixRewardedAds::Show(std::string("prop_") + PropName(prop), *this, [this, prop](AdOutcome outcome) {
        _rewardAdPlaying = false;
        _game->ResetGuidance(ToolSelection::Cancel);
        if (outcome != AdOutcome::Watched) {
            _game->Hud().Toast(engine::Strings::Get(RewardVideoIncomplete));
            return;
        }
        GrantProp(prop);
        _game->Hud().Toast(engine::Strings::Get(PropVideoGranted));
    });
}

void TrelixGameTools::GrantProp(Prop prop) {
    // Saved first, as RefreshProp reads the count back from the save.
    TrelixSave::AddProp(prop);
    _game->Hud().RefreshProp(prop);
    _game->PlaySound("right", GrantVolume);
}

void TrelixGameTools::SkipLevelWithReward() {
    // Asks only for a controller, not for Idle, so a level that has ended can be skipped as well.
    if (!_game) return;
    if (VideoInProgress()) {
        _game->Hud().Toast(engine::Strings::Get(VideoPlaying));
        return;
    }
    _rewardAdPlaying = true;
    TrelixRewardedAds::Show("skip_level", *this, [this](AdOutcome outcome) {
        _rewardAdPlaying = false;
        if (outcome != AdOutcome::Watched) {
            _game->Hud().Toast(engine::Strings::Get(RewardVideoIncomplete));
            return;
        }
        // Advanced before the restart, so that the restart finds the new level already saved.
        TrelixSave::AdvanceLevel();
        _game->Restart();
    });
}

// ---- Props -------------------------------------------------------------------------------------

bool TrelixGameTools::ConsumeProp(Prop prop) {
    int count = TrelixSave::PropCount(prop);
    if (count <= 0) {
        RequestRewardedProp(prop);
        return false;
    }
    TrelixSave::SetProp(prop, count - 1);
    if (_game) _game->Hud().RefreshProp(prop);
    return true;
}

// The same test without spending, for tools that still need an animal to be chosen or a board to
// be proved.
bool TrelixGameTools::EnsurePropAvailable(Prop prop) {
    if (TrelixSave::PropCount(prop) > 0) return true;
    RequestRewardedProp(prop);
    return false;
}

// ---- Flip and remove: a chosen animal ----------------------------------------------------------

void TrelixGameTools::BeginRotate() {
    // Asks for a video at each press, whatever the stock; BeginRemove does so only when no prop is
    // left.
    ShowToolReward("fanzhuan", Prop::Rotate, [this] { BeginRotateCore(); });
}

void TrelixGameTools::BeginRotateCore() {
    // Checked again, since the level may have ended while the video played.
    if (!Idle()) return;
    _game->ResetGuidance(ToolSelection::Cancel);
    if (!EnsurePropAvailable(Prop::Rotate)) return;
    // Set after the reset above, which cancels a tool selection. The prop is not spent until
    // ApplySelection.
    _game->SetToolMode(ToolMode::Rotate);
    ShowSelectionGuide();
}

void TrelixGameTools::BeginRemove() {
    if (!Idle()) return;
    _game->ResetGuidance(ToolSelection::Cancel);
    if (!EnsurePropAvailable(Prop::Remove)) return;
    _game->SetToolMode(ToolMode::Remove);
    ShowSelectionGuide();
}

void TrelixGameTools::ShowSelectionGuide() {
    std::vector<TrelixAnimal*> resting = _game->Board().RestingAnimals();
    // With no animal at rest there is nothing to choose, so the mode just set is cancelled and no
    // prop is spent.
    if (resting.empty()) {
        _game->ResetGuidance(ToolSelection::Cancel);
        return;
    }
    engine::Ref<TrelixGameController> game = _game;
    _game->Guidance().ShowSelection(_game->GuidanceScreen(), resting.front()->AsGuideTarget(), [game] {
        if (game) game->ResetGuidance(ToolSelection::Cancel);
    });
}

// Returns true whenever a tool mode was on, even if no prop could be spent, and false when no tool
// was waiting for an animal.
bool TrelixGameTools::ApplySelection(TrelixAnimal* animal) {
    TrelixGameController* game = _game.Get();
    if (!game) return false;
    switch (game->CurrentToolMode()) {
    case ToolMode::Remove:
        if (ConsumeProp(Prop::Remove)) {
            game->SetToolMode(ToolMode::None);
            game->Rewind().Forget();
            RemoveWithEffect(animal);
        }
        return true;
    case ToolMode::Rotate:
        if (ConsumeProp(Prop::Rotate)) {
            game->SetToolMode(ToolMode::None);
            game->Rewind().Forget();
            TurnAbout(animal);
            game->PlaySound("button", 1.0f);
            // A flip sends no animal off the board, so it starts its own deadlock check, after the
            // turn has had 0.45 s.
            game->StartDeadlockCheck(FlipDeadlockDelay);
        }
        return true;
    case ToolMode::None:
        return false;
    }
    return false;
}

void TrelixGameTools::TurnAbout(TrelixAnimal* animal) {
    // A turn cuts short whatever motion runs: a bump would keep its squash and never resolve.
    if (!animal || !animal->IsActive() || animal->IsMoving()) return;
    // Half a turn: an animal at 90 goes to 270.
    animal->SetAngle(animal->Angle() + 180, TrelixAnimal::Turn::Animated);
}

void TrelixGameTools::RemoveWithEffect(TrelixAnimal* animal) {
    // A moving animal is already on its way (bumping or leaving): a remove now would burst it and
    // leave it on the board.
    if (!animal || !animal->IsActive() || animal->IsMoving() || !_game) return;
    // The move ends 0.3 s later, so its callback holds references and tests the controller again.
    engine::Ref<TrelixAnimal> removed = animal;
    engine::Ref<TrelixGameController> game = _game;
    // The burst is placed in the screen root's local units; without a screen only the burst is
    // left out.
    if (engine::Node* screen = game->Host() ? game->Host()->ScreenRoot() : nullptr)
        game->Effects().PlayAtomBurst(screen, screen->WorldToLocal(animal->GetNode().WorldPosition()));
    // The animal rises 240 units as an escape and is then reported through OnEscaped, like one
    // that ran off.
    animal->MoveTo(animal->Position() + engine::Vec2{0, RemoveRise}, RemoveSeconds,
                   TrelixAnimal::Move::Escape, [game, removed] {
                       if (game) game->OnEscaped(removed.Get());
                   });
}

// ---- UFO and shuffle: the resting animals ------------------------------------------------------

void TrelixGameTools::UseUfo() {
    ShowToolReward("feidie", Prop::Ufo, [this] { UseUfoCore(); });
}

void TrelixGameTools::UseUfoCore() {
    if (!Idle()) return;
    _game->ResetGuidance(ToolSelection::Cancel);
    if (!ConsumeProp(Prop::Ufo)) return;
    _game->Rewind().Forget();
    _game->PlaySound("feidie", 0.8f);
    std::vector<TrelixAnimal*> resting = _game->Board().RestingAnimals();
    int n = static_cast<int>(resting.size());
    for (int i = 0; i < std::min(n, UfoRemovals); ++i) {
        // Draws without repeats: each pick comes from the animals not yet chosen. With five at
        // rest the draws cover indices 0 to 4, 1 to 4 and 2 to 4; with two, both go.
        std::swap(resting[i], resting[engine::Random::Range(i, n)]);
        // The removals start at 0, 0.16 and 0.32 s.
        StartRoutine(RemoveDelayed(resting[i], i * UfoInterval));
    }
}

engine::Routine TrelixGameTools::RemoveDelayed(engine::Ref<TrelixAnimal> animal, float delay) {
    co_await engine::WaitSeconds(delay);
    // The animal may have gone or begun to move during the wait; RemoveWithEffect tests for motion
    // again.
    if (animal) RemoveWithEffect(animal.Get());
}

void TrelixGameTools::UseShuffle() {
    ShowToolReward("xipai", Prop::Shuffle, [this] { UseShuffleCore(); });
}

void TrelixGameTools::UseShuffleCore() {
    if (!Idle()) return;
    _game->ResetGuidance(ToolSelection::Cancel);
    if (!ConsumeProp(Prop::Shuffle)) return;
    _game->Rewind().Forget();
    std::vector<TrelixAnimal*> resting = _game->Board().RestingAnimals();
    // The first animal is turned without a draw, so a shuffle does not leave all of them as they
    // were. Of nine at rest, 1 + 8 × 0.55 = 5.4 turn on average.
    for (size_t i = 0; i < resting.size(); ++i)
        if (i == 0 || engine::Random::Value() < ShuffleTurnChance) TurnAbout(resting[i]);
    _game->Hud().Toast(engine::Strings::Get(Shuffled));
    _game->StartDeadlockCheck(ShuffleDeadlockDelay);
}

} // namespace TrelixPort
