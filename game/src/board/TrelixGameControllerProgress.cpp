// TrelixGameController — animals counted out, the combo, phase completion, the win, the deadlock
// check, and the guides the controller asks for.

#include "ads/TrelixQvAds.h"
#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameHud.h"
#include "board/TrelixGameTools.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/assets/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "overlays/TrelixEffects.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace TrelixPort {

namespace {

// Counts animals off the board and decides what follows. OnEscaped lowers _remaining and updates
// the combo; at zero the completion routine loads the next phase with animals or ends in Win. A
// delayed check looks for a stuck board and answers with the shuffle prompt or, while the bump
// lesson is due, a hint. A hint points at a free animal at once; otherwise the board goes to the
// proof service, and PollHintProof collects the answer under _hintTicket. ResetGuidance zeroes
// that ticket, so an answer about an earlier board is ignored.
constexpr float ComboWindowSeconds = 6;
constexpr int ComboShownFrom = 3;
constexpr float CompletionPauseSeconds = 0.35f;
constexpr float EscapeDeadlockDelay = 0.25f;

// The sound of a combo milestone, or null.
const char* ComboSound(int combo) {
    // Only the exact counts have a sound: 10 plays one, while 11 and 40 play none. The combo grows
    // by one at a time, so a run does not jump over a milestone.
    switch (combo) {
    case 10:
        return "good";
    case 20:
        return "great";
    case 30:
        return "excellent";
    default:
        return nullptr;
    }
}

} // namespace

// ---- Escapes and combo -------------------------------------------------------------------------

void TrelixGameController::OnEscaped(TrelixAnimal*) {
    // Stops at zero, so a surplus report cannot make the count negative and defeat the checks for
    // exactly 0.
    _remaining = std::max(0, _remaining - 1);

    float now = Now();
    // The limit is inclusive and runs from the previous escape, not from the start of the combo.
    // With a combo of 4 and the last escape at 10 s, one at 16 s makes 5, while one at 16.5 s
    // starts again at 1.
    _combo = now - _lastEscapeTime <= ComboWindowSeconds ? _combo + 1 : 1;
    _lastEscapeTime = now;
    if (_combo >= ComboShownFrom) {
        _hud->ShowCombo(_combo);
        if (const char* sound = ComboSound(_combo)) PlaySound(sound, 0.8f);
    }

    if (_remaining == 0)
        StartRoutine(CompletePhaseRoutine());
    else if (BumpLessonDue())
        StartDeadlockCheck(EscapeDeadlockDelay); // escapes can leave the board stuck too
}

// The lesson stays due on its level until ShowProvenHint has pointed at a bump and stored the
// setting.
bool TrelixGameController::BumpLessonDue() const {
    return _level.id == BumpLessonLevel && !TrelixSave::IsOn(Setting::BumpLesson);
}

void TrelixGameController::OnRewound(int remaining, int combo) {
    _remaining = remaining;
    _combo = combo;
    // Counted as an escape just now, so the restored combo gets a full 6 s window instead of
    // expiring at once.
    _lastEscapeTime = Now();
    ResetGuidance(ToolSelection::Cancel);
}

// ---- Phase completion and win ------------------------------------------------------------------

engine::Routine TrelixGameController::CompletePhaseRoutine() {
    // A second start finds _transitioning set by the first and does nothing. An open pause popup
    // blocks it the same way, and CloseCocosPause starts the routine again.
    if (_transitioning || _ended) co_return;
    ResetGuidance(ToolSelection::Cancel);
    _transitioning = true;
    // Tells this wait apart from other transitions: ShowCocosPause refuses while it is set, and
    // LoadPhase clears it.
    _completing = true;
    PlaySound("right", 0.8f);

    co_await engine::WaitSeconds(CompletionPauseSeconds);

    // Empty phases are skipped: the level goes on with the next phase that holds animals.
    int next = PhaseWithAnimalsFrom(_phaseIndex + 1);
    if (next < static_cast<int>(_level.phases.size())) {
        // Awaited, so the old board is replaced only after the transition effect has finished.
        co_await _effects->PlayDifficultyTransition(_host ? _host->ScreenRoot() : _cocosCanvas.Get());
        LoadPhase(next);
    } else {
        Win();
    }
}

void TrelixGameController::Win() {
    // Makes a win count once; a second pass would record another level and show another result.
    if (_ended) return;
    TrelixQvAds::TriggerScene(TrelixQvAds::WinScene);
    _transitioning = true;
    _ended = true;
    _hud->HideCombo(); // the victory screen covers the top bar on short screens
    PlaySound("win", 1.0f);
    TrelixSave::Win saved = TrelixSave::RecordLevelWin();
    _unlockedPet = saved.unlockedPet;
    const std::string won = "TrelixGameController: level " + _level.id + " won in " +
                            std::to_string(static_cast<int>(_elapsedSeconds)) + " s; ";
    if (saved.saved)
        engine::Log::Info(won + "saved level " + std::to_string(saved.level));
    else
        engine::Log::Warning(won + "level " + std::to_string(saved.level) +
                             " is not saved yet: the store could not be written (the next save tries again)");
    // The button's action holds the host rather than this controller, so it does not depend on the
    // controller still existing when it is pressed.
    engine::Ref<TrelixHost> host = _host;
    std::function<void()> next = [host] {
        if (host) host->ShowGame();
    };
    // The first win of the order's last level leads to the all-clear screen instead of the next
    // game. The setting is stored right away, so winning that level again takes the ordinary path.
    if (_place.lastOfOrder && !TrelixSave::IsOn(Setting::ClearedAll)) {
        TrelixSave::Set(Setting::ClearedAll, 1);
        engine::Ref<TrelixGameController> self = this;
        next = [self] {
            if (self) self->ShowAllClear();
        };
    }
    ShowResult(engine::Strings::Get(_unlockedPet > 0 ? "result.won_unlocked" : "result.won"),
               std::move(next));
}

// ---- Deadlock ----------------------------------------------------------------------------------

void TrelixGameController::StartDeadlockCheck(float delay) {
    StartRoutine(CheckDeadlockAfter(delay));
}

engine::Routine TrelixGameController::CheckDeadlockAfter(float delay) {
    co_await engine::WaitSeconds(delay);
    // Checked after the wait, because the level may have been won, paused or emptied in the
    // meantime.
    if (_ended || _transitioning || _remaining == 0) co_return;
    if (!_board.IsDeadlocked()) co_return;
    if (BumpLessonDue()) {
        ResetGuidance(ToolSelection::Cancel);
        // Set after ResetGuidance, which clears this flag, and before ShowHint, whose answer may
        // arrive in a later frame and reads it then.
        _bumpLessonDue = true;
        ShowHint();
    } else {
        PromptShuffleProp();
    }
}

// ---- Guidance ----------------------------------------------------------------------------------

TrelixGuidanceView& TrelixGameController::Guidance() {
    if (!_guidance) _guidance = GetNode().AddComponent<TrelixGuidanceView>();
    return *_guidance;
}

TrelixGameController::GuideKind TrelixGameController::CurrentGuide() const {
    return _guidance ? _guidance->Current() : GuideKind::None;
}

// Null when no guide is showing, and also when the guide points at something other than an animal,
// such as the shuffle button.
TrelixAnimal* TrelixGameController::GuideTarget() const {
    engine::Node* target = _guidance ? _guidance->Target() : nullptr;
    return target ? target->GetComponent<TrelixAnimal>() : nullptr;
}

engine::Node* TrelixGameController::GuidanceScreen() const {
    if (_cocosCanvas) return _cocosCanvas.Get();
    return _host ? _host->ScreenRoot() : nullptr;
}

engine::Node* TrelixGameController::ShuffleButton() const {
    engine::Node* screen = GuidanceScreen();
    return screen ? screen->FindPath(ScenePaths::Main::PropButton(Prop::Shuffle)) : nullptr;
}

// Cancel also drops a chosen tool. A tap on an animal passes Keep, since ApplySelection still has
// to see which tool was waiting.
void TrelixGameController::ResetGuidance(ToolSelection selection) {
    if (_guidance) _guidance->Clear();
    _hintTicket = 0; // the board the hint's proof was about may change now
    _bumpLessonDue = false;
    if (selection == ToolSelection::Cancel) _toolMode = ToolMode::None;
    _lastInteractionTime = Now();
    _idleBubbleShown = false;
}

void TrelixGameController::ShowHint() {
    if (_ended || _transitioning || _tools->RewardAdPlaying() || _toolMode != ToolMode::None) return;
    // A free animal needs no proof, so the search is started only when every way out is blocked.
    if (TrelixAnimal* free = _board.FirstFreeAnimal()) {
        Guidance().ShowTarget(GuidanceScreen(), free->AsGuideTarget(), AnimalBoxes());
        return;
    }
    if (_hintTicket != 0) return; // the board has not changed since: that answer will do
    if (!_hintProofs) _hintProofs = std::make_unique<TrelixProofService>();
    // The ticket marks the request as pending; 0 stands for none.
    _hintTicket = _hintProofs->Submit({_board.RulesBoard()});
}

// With a fixed time step the frame waits for the answer, so the frame it appears in does not
// depend on how long the search takes. Otherwise the game runs on and asks again next frame.
TrelixProofService::Wait TrelixGameController::ProofWait() {
    return engine::Time::FixedStep() > 0 ? TrelixProofService::Wait::UntilAnswered
                                         : TrelixProofService::Wait::No;
}

void TrelixGameController::PollHintProof() {
    if (_hintTicket == 0) return;
    std::optional<ProofAnswer> answer = _hintProofs->Take(_hintTicket, ProofWait());
    if (!answer) return;
    // Cleared before the answer is used, so a later hint can submit the board afresh.
    _hintTicket = 0;
    ShowProvenHint(*answer);
}

void TrelixGameController::ShowProvenHint(const ProofAnswer& answer) {
    // Taken before the checks, so a dropped answer does not leave the flag behind for an unrelated
    // hint; the lesson itself stays due because its setting is not stored.
    bool lesson = std::exchange(_bumpLessonDue, false);
    if (_ended || _transitioning || _tools->RewardAdPlaying() || _toolMode != ToolMode::None) return;
    // No animal is free, so the first tap of the order that wins is a bump.
    TrelixAnimal* bump =
        answer.winnable == 0 && !answer.taps.empty() ? AnimalAt(answer.taps.front()) : nullptr;
    // The animal may have left or started moving while the proof ran, and then the shuffle is
    // offered, as it is when no winning order came back.
    if (!bump || !bump->IsActive() || bump->IsMoving()) {
        Guidance().ShowShuffle(GuidanceScreen(), ShuffleButton());
        return;
    }
    Guidance().ShowTarget(GuidanceScreen(), bump->AsGuideTarget(), AnimalBoxes(), "guide.try_bump");
    // Stored only here, so falling back to the shuffle does not use up the lesson.
    if (lesson) TrelixSave::Set(Setting::BumpLesson, 1);
}

// The boards' animals on the screen: the hint's bubble hides none of them, since their facing is
// what the player reads.
std::vector<engine::Rect> TrelixGameController::AnimalBoxes() const {
    std::vector<engine::Rect> animals;
    std::array<engine::Vec2, 4> corners;
    for (TrelixAnimal* animal : _board.RestingAnimals()) {
        animal->GetVisualWorldCorners(corners);
        animals.push_back(engine::Rect::Bounds(corners));
    }
    return animals;
}

void TrelixGameController::PromptShuffleProp() {
    // Unlike ShowHint, a selected tool does not block this prompt; the reset below cancels it.
    if (_ended || _transitioning || _tools->RewardAdPlaying()) return;
    ResetGuidance(ToolSelection::Cancel);
    Guidance().ShowShuffle(GuidanceScreen(), ShuffleButton());
}

// ---- Sounds ------------------------------------------------------------------------------------

void TrelixGameController::PlaySound(std::string_view name, float volume) const {
    if (_host) _host->PlayEffect(name, volume);
}

} // namespace TrelixPort
