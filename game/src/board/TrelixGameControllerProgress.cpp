// TrelixGameController — animals counted out, the progress display, the combo, phase completion,
// the win and the deadlock check.

#include "board/TrelixAnimal.h"
#include "app/TrelixApp.h"
#include "board/TrelixGameController.h"
#include "data/TrelixSave.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace TrelixPort {

namespace {

constexpr float ComboWindowSeconds = 6;
constexpr float ComboDisplaySeconds = 3;
constexpr int ComboShownFrom = 3;
constexpr float CompletionPauseSeconds = 0.35f;
constexpr float ProgressBarWidth = 360;
constexpr float ProgressBarHeight = 16;

// The sound of a combo milestone, or null.
const char* ComboSound(int combo) {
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
    _remaining = std::max(0, _remaining - 1);

    float now = Now();
    _combo = now - _lastEscapeTime <= ComboWindowSeconds ? _combo + 1 : 1;
    _lastEscapeTime = now;
    if (_combo >= ComboShownFrom) {
        if (_comboNode) _comboNode->SetActive(true);
        if (_comboMask) _comboMask->SetActive(true);
        if (_comboText) {
            _comboText->SetText(std::to_string(_combo));
            _comboText->GetNode().SetActive(true);
        }
        StopRoutine(_comboClearRoutine);
        _comboClearRoutine = StartRoutine(ClearCombo());
        if (const char* sound = ComboSound(_combo)) PlaySound(sound, 0.8f);
    }

    UpdateProgress();
    if (_remaining == 0) StartRoutine(CompletePhaseRoutine());
}

void TrelixGameController::UpdateProgress() {
    float ratio =
        _phaseTotal == 0 ? 1.0f : 1.0f - static_cast<float>(_remaining) / static_cast<float>(_phaseTotal);
    if (_progressFill)
        _progressFill->GetNode().SetSizeDelta({ProgressBarWidth * engine::Clamp01(ratio), ProgressBarHeight});
    if (_progressText)
        _progressText->SetText(std::to_string(_phaseTotal - _remaining) + " / " +
                               std::to_string(_phaseTotal));
}

engine::Routine TrelixGameController::ClearCombo() {
    co_await engine::WaitRealtime(ComboDisplaySeconds);
    if (_comboText) _comboText->SetText("");
    if (_comboNode) _comboNode->SetActive(false);
    if (_comboMask) _comboMask->SetActive(false);
    _comboClearRoutine = {};
}

// ---- Phase completion and win ------------------------------------------------------------------

engine::Routine TrelixGameController::CompletePhaseRoutine() {
    if (_transitioning || _ended) co_return;
    ResetGuidance(true);
    _transitioning = true;
    _completing = true;
    PlaySound("right", 0.8f);

    co_await engine::WaitSeconds(CompletionPauseSeconds);

    int next = _phaseIndex + 1;
    // Only the next phase is looked at: an empty one ends the level.
    if (next < static_cast<int>(_level.phases.size()) && !_level.phases[next].animals.empty())
        LoadPhase(next);
    else
        Win();
}

void TrelixGameController::Win() {
    if (_ended) return;
    _transitioning = true;
    _ended = true;
    PlaySound("win", 1.0f);
    TrelixSave::Win saved = TrelixSave::RecordLevelWin();
    _unlockedPet = saved.unlockedPet;
    engine::Log::Info("TrelixGameController: level " + _level.id + " won in " +
                      std::to_string(static_cast<int>(_elapsedSeconds)) + " s; saved level " +
                      std::to_string(saved.level));
    TrelixApp* app = _app;
    ShowResult(_unlockedPet > 0 ? "通关成功！\n解锁了新藏品" : "通关成功！", [app] {
        if (app) app->ShowGame();
    });
}

// ---- Deadlock ----------------------------------------------------------------------------------

engine::Routine TrelixGameController::CheckDeadlockAfter(float delay) {
    co_await engine::WaitSeconds(delay);
    if (_ended || _transitioning || _remaining == 0) co_return;
    for (const auto& ref : _animals) {
        TrelixAnimal* animal = ref.Get();
        if (!animal) continue;
        if (animal->IsMoving()) co_return; // the board is still changing
        if (!animal->IsActive()) continue;
        float hitDistance = 0;
        if (!FindNearestObstacle(animal, hitDistance)) co_return;
    }
    PromptShuffleProp();
}

std::vector<TrelixAnimal*> TrelixGameController::ActiveAnimals() const {
    std::vector<TrelixAnimal*> out;
    for (const auto& ref : _animals)
        if (ref && ref->IsActive() && !ref->IsMoving()) out.push_back(ref.Get());
    return out;
}

} // namespace TrelixPort
