// TrelixGameController — start, phase loading, entrance, per-frame housekeeping, the pause popup,
// restart and destruction.

#include "ads/TrelixQvAds.h"
#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameHud.h"
#include "board/TrelixGameRewind.h"
#include "board/TrelixGameTools.h"
#include "board/TrelixStopPreview.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "overlays/TrelixEffects.h"
#include "ui/TrelixAmbientMotion.h"

#include <algorithm>

namespace TrelixPort {

using engine::Node;
using engine::Vec3;

namespace {

// Runs a level from scene setup to teardown. Setup adds and binds the helper components, creates
// the board and loads the first phase that holds animals, which an entrance routine scales and
// fades in. From then on Update refits the board, collects hint answers and times the idle hints.
// The entrance and the pause popup both set _transitioning, and taps, hints and idle timing hold
// off while it is set. _ended closes the level: loading, pausing and the back button do nothing
// after it.
constexpr float EntranceSeconds = 0.32f;
constexpr float EntranceStartScale = 0.7f;
constexpr float BoundsCheckInterval = 0.2f;
// Both idle limits count from _lastInteractionTime: past 4 s the shuffle bubble may appear, and
// past 20 s a hint is shown and the count starts over.
constexpr float IdleShuffleHintSeconds = 4;
constexpr float IdleTargetHintSeconds = 20;

} // namespace

// Unscaled, so a changed time scale does not stretch the idle, combo and bounds-check intervals
// measured with it.
float TrelixGameController::Now() {
    return static_cast<float>(engine::Time::UnscaledTime());
}

// ---- Start -------------------------------------------------------------------------------------

void TrelixGameController::InitializeCocosScene(engine::Ref<TrelixHost> host, const LevelDefinition& level,
                                                Node* cocosCanvas, LevelPlace place) {
    _host = host;
    _level = level;
    _place = place;
    _cocosCanvas = cocosCanvas;
    _lastInteractionTime = Now();

    _hud = GetNode().AddComponent<TrelixGameHud>();
    _tools = GetNode().AddComponent<TrelixGameTools>();
    _effects = GetNode().AddComponent<TrelixEffects>();
    _rewind = GetNode().AddComponent<TrelixGameRewind>();
    _stopPreview = GetNode().AddComponent<TrelixStopPreview>();
    _hud->Bind(this, cocosCanvas);
    _tools->Bind(this);
    _rewind->Bind(this);
    _stopPreview->Bind(this);

    _board.CreateRoot(cocosCanvas->FindPath(ScenePaths::Main::LevelArea), level);
    engine::Canvas::ForceUpdateCanvases(); // the scene's canvas takes the screen's shape
    FitBoardToScreen();
    LoadPhase(0);
}

void TrelixGameController::FitBoardToScreen() {
    // Update comes here every frame, so a missing HUD has to be tolerated rather than assumed
    // bound.
    if (!_hud) return;
    _hud->KeepClearOfSafeArea();
    if (const Node* levelArea = _board.LevelArea()) _board.FitLevelArea(_hud->BoardRoom(*levelArea));
}

// ---- Phase loading -----------------------------------------------------------------------------

void TrelixGameController::LoadPhase(int phaseIndex) {
    if (_ended) return;
    TrelixAmbientMotion::Wake();
    // Done before the board is rebuilt, so a pending hint answer about the old phase is dropped
    // with its ticket.
    ResetGuidance(ToolSelection::Cancel);
    phaseIndex = PhaseWithAnimalsFrom(phaseIndex);
    _phaseIndex = phaseIndex;
    if (phaseIndex >= static_cast<int>(_level.phases.size())) {
        Win();
        return;
    }

    _board.BuildPhase(this, _level, phaseIndex);
    // A finished phase arrives here with _transitioning and _completing still set by its
    // completion routine; clearing them gives the board back and lets the pause popup open again.
    _toolMode = ToolMode::None;
    _transitioning = false;
    _completing = false;

    // _remaining counts down as animals leave, while _phaseTotal keeps the starting number, so an
    // emptied phase can be told from one that was not loaded.
    _phaseTotal = _remaining = static_cast<int>(_board.Animals().size());
    _combo = 0;
    _rewind->StartPhase();
    _hud->ShowPhase(phaseIndex);

    StartRoutine(EntranceRoutine());
    _lastInteractionTime = Now();
}

// Returns the phase count when no phase from the index on holds animals. With 5, 0, 0 and 3
// animals, starting at 1 gives 3, and starting at 4 gives 4, which LoadPhase treats as a win.
int TrelixGameController::PhaseWithAnimalsFrom(int phaseIndex) const {
    const int count = static_cast<int>(_level.phases.size());
    // A loop, not a recursion through LoadPhase: a level may hold any number of empty phases.
    int index = std::max(0, phaseIndex);
    while (index < count && _level.phases[index].animals.empty())
        ++index;
    return index;
}

// ---- Entrance ----------------------------------------------------------------------------------

engine::Routine TrelixGameController::EntranceRoutine() {
    _transitioning = true;
    // Held as a Ref because the node can be destroyed while the routine is suspended; the check
    // after each frame relies on it turning null.
    engine::Ref<Node> phase = _board.PhaseRoot();
    Vec3 target = phase->LocalScale();
    auto scaled = [&](float f) { return Vec3{target.x * f, target.y * f, target.z * f}; };
    phase->SetLocalScale(scaled(EntranceStartScale));
    auto* group = phase->GetOrAddComponent<engine::CanvasGroup>();
    group->SetAlpha(0);
    float elapsed = 0;
    while (elapsed < EntranceSeconds) {
        // Halfway, at 0.16 s, the eased value is 0.5, so the scale is 0.7 + 0.3 * 0.5 = 0.85 of
        // the target and the alpha is 0.5.
        float e = engine::Smoothstep(elapsed / EntranceSeconds);
        phase->SetLocalScale(scaled(EntranceStartScale + (1 - EntranceStartScale) * e));
        group->SetAlpha(e);
        co_await engine::NextFrame();
        // Leaves _transitioning alone, since it now belongs to whatever replaced this phase.
        if (!phase) co_return; // the phase was replaced meanwhile
        elapsed += engine::Time::DeltaTime();
    }
    // The last frame drawn in the loop falls short of the end, so the exact scale and full alpha
    // are set here.
    phase->SetLocalScale(target);
    group->SetAlpha(1);
    // Must be cleared before the hint, because ShowHint returns at once while it is set.
    _transitioning = false;
    if (_place.handAtEntrance) ShowHint();
}

// ---- Per-frame housekeeping --------------------------------------------------------------------

void TrelixGameController::Update() {
    // Repeated each frame so that a change of screen shape or safe area is picked up without an
    // event.
    FitBoardToScreen();
    // Polled ahead of the early returns, so an answer that arrives during a transition is still
    // taken; ShowProvenHint then discards it.
    PollHintProof();
    float now = Now();
    if (_ended) {
        _lastInteractionTime = now;
        return;
    }
    bool videoPlaying = _tools && _tools->RewardAdPlaying();
    // Only a rewarded video or an ended level stops this clock; time in the pause popup and the
    // entrance counts too.
    if (!videoPlaying) _elapsedSeconds += engine::Time::UnscaledDeltaTime();
    // Moving the interaction time along makes the idle count start from zero once the board is
    // playable again.
    if (_transitioning || videoPlaying || _toolMode != ToolMode::None) {
        _lastInteractionTime = now;
        return;
    }
    if (now >= _nextBoundsCheckTime) {
        _nextBoundsCheckTime = now + BoundsCheckInterval;
        RecycleStrandedAnimals();
    }
    float idle = now - _lastInteractionTime;
    // The flag is set even when another guide keeps the bubble from showing, so it is not tried
    // again until ResetGuidance clears the flag.
    if (idle > IdleShuffleHintSeconds && !_idleBubbleShown) {
        _idleBubbleShown = true;
        if (!Guidance().IsShowing()) Guidance().ShowShuffle(GuidanceScreen(), ShuffleButton());
    }
    if (idle > IdleTargetHintSeconds) {
        _lastInteractionTime = now;
        ShowHint();
    }
}

// ---- Pause -------------------------------------------------------------------------------------

void TrelixGameController::ShowCocosPause() {
    // Once the last animal is out the board is no longer played: the completion's short wait
    // leads straight on, and a pause opened then would stay drawn under the victory screen.
    if (_completing || _ended) return;
    ResetGuidance(ToolSelection::Cancel);
    TrelixQvAds::TriggerScene(TrelixQvAds::PauseScene);
    Node* popup = _hud->OpenPausePopup();
    // Without a popup in the scene the menu takes its place, and the board is not locked because
    // nothing here could unlock it.
    if (!popup) {
        if (_host) _host->ShowMenu();
        return;
    }
    _transitioning = true;
    // The button handlers keep a Ref, so a popup destroyed in the meantime reaches CloseCocosPause
    // as null, which it accepts.
    engine::Ref<Node> popupRef = popup;
    _hud->BindButton(popup, ScenePaths::Main::PauseBackdrop,
                     [this, popupRef] { CloseCocosPause(popupRef.Get()); });
    _hud->BindButton(popup, ScenePaths::Main::PauseResume,
                     [this, popupRef] { CloseCocosPause(popupRef.Get()); });
    _hud->BindButton(popup, ScenePaths::Main::PauseMenu, [this] {
        if (_host) _host->ShowMenu();
    });
    _hud->BindButton(popup, ScenePaths::Main::PauseSkip, [this] { _tools->SkipLevelWithReward(); });
}

void TrelixGameController::CloseCocosPause(Node* popup) {
    if (popup) popup->SetActive(false);
    // Has to come before the completion check below, since CompletePhaseRoutine gives up while
    // _transitioning is set.
    _transitioning = false;
    _lastInteractionTime = Now();
    // The last animal may have left while the popup held the board: the completion routine
    // refused to run then, so it runs now (unless it already owns the board).
    if (_remaining == 0 && !_ended && !_completing && _phaseTotal > 0) StartRoutine(CompletePhaseRoutine());
}

// Each press undoes one thing, outermost first: the pause popup, then a popup of the host, then a
// waiting tool. Only when none of these is open does it pause the game.
void TrelixGameController::OnBack() {
    if (_ended) return;
    Node* pause = _hud->PausePopup();
    if (pause && pause->ActiveInHierarchy()) {
        CloseCocosPause(pause);
        return;
    }
    if (_host && _host->CloseTopScenePopup()) return;
    // A tool waiting for its animal: back is the selection's own cancel.
    if (CurrentGuide() == GuideKind::Selection) {
        ResetGuidance(ToolSelection::Cancel);
        return;
    }
    ShowCocosPause();
}

void TrelixGameController::PauseForBackground() {
    if (_ended) return;
    // An open popup stays open here, unlike in OnBack, where the same state closes it.
    if (Node* pause = _hud->PausePopup(); pause && pause->ActiveInHierarchy()) return;
    ShowCocosPause();
}

// ---- Restart and destruction -------------------------------------------------------------------

void TrelixGameController::Restart() {
    TrelixQvAds::TriggerScene(TrelixQvAds::RestartScene);
    if (_host) _host->ShowGame();
}

void TrelixGameController::OnDestroy() {
    // The guidance view is created on first use, so a level that showed no guide has none to
    // clear.
    if (_guidance) _guidance->Clear();
}

} // namespace TrelixPort
