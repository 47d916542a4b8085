// TrelixGameController — what a tapped animal does, escapes, the resolution of a stop, and the
// removal of stranded animals. Which animal a tap belongs to and what stands in its way are the
// board's questions (TrelixGameBoard).

#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameRewind.h"
#include "board/TrelixGameTools.h"
#include "data/TrelixSave.h"
#include "engine/platform/Device.h"

namespace TrelixPort {

namespace {

// Turns a tap into a move and settles where the animal ends up. A waiting tool gets first claim on
// the tap; otherwise the tap is recorded for rewinding, and the animal leaves the board or moves
// up to its obstacle. The callback of a stop then decides between removal, escape and a deadlock
// check. Removals here report to OnEscaped, which keeps the phase's count.
constexpr float StopDeadlockDelay = 0.25f;

} // namespace

// ---- Tap reaction ------------------------------------------------------------------------------

bool TrelixGameController::IsTapTarget(const TrelixAnimal* animal, engine::Vec2 screenPoint) const {
    // The board names one animal for a point, so where several overlap only that one accepts the
    // tap.
    return !_ended && !_transitioning && !_rewind->Busy() && _board.FindTapTarget(screenPoint) == animal;
}

void TrelixGameController::OnAnimalTapped(TrelixAnimal* animal) {
    if (_ended || _transitioning || _rewind->Busy() || !animal || !animal->IsActive() || animal->IsMoving())
        return;
    ResetGuidance(ToolSelection::Keep);
    if (_tools->ApplySelection(animal)) return;
    // Recorded before anything moves and with the combo as it was before this tap. A tap used up
    // by a tool has already returned and is not recorded here.
    _rewind->RecordTap(_board.IndexOf(animal), _combo);

    float hitDistance = 0;
    TrelixAnimal* obstacle = _board.FindNearestObstacle(animal, hitDistance);
    if (!obstacle) {
        PlaySound("click", 0.7f);
        EscapeAnimal(animal);
        return;
    }
    PlaySound("tan", 0.7f);
    if (TrelixSave::IsOn(Setting::Vibration)) engine::Vibration::Vibrate();
    TapPlan plan = TrelixBoardRules::PlanTap(animal->Position(), animal->Angle(), 0, hitDistance);
    // The callback runs after the move, when the animal may be gone, so it checks a Ref instead of
    // using the raw pointer.
    engine::Ref<TrelixAnimal> tapped = animal;
    animal->MoveTo(plan.target, plan.duration, TrelixAnimal::Move::Stop, [this, tapped] {
        if (tapped) ResolveStoppedAnimal(tapped.Get());
    });
}

// ---- Escape and stops --------------------------------------------------------------------------

void TrelixGameController::EscapeAnimal(TrelixAnimal* animal) {
    if (!animal) return;
    // The -1 stands for no obstacle; a stop passes 0 together with the measured distance.
    TapPlan plan = TrelixBoardRules::PlanTap(animal->Position(), animal->Angle(), -1, 0);
    engine::Ref<TrelixAnimal> escaping = animal;
    animal->MoveTo(plan.target, plan.duration, TrelixAnimal::Move::Escape,
                   [this, escaping] { OnEscaped(escaping.Get()); });
}

void TrelixGameController::ResolveStoppedAnimal(TrelixAnimal* animal) {
    if (_ended || !animal || !animal->IsActive()) return;
    if (_board.IsOutsidePlayableArea(*animal)) {
        // No escape move runs in this case, so its callback will not report the animal and
        // OnEscaped is called directly.
        animal->RemoveImmediately();
        OnEscaped(animal);
        return;
    }
    float hitDistance = 0;
    // Looked up again because the obstacle may have left while this animal was moving; it then
    // carries on without a second tap.
    if (!_board.FindNearestObstacle(animal, hitDistance)) {
        EscapeAnimal(animal);
        return;
    }
    StartDeadlockCheck(StopDeadlockDelay);
}

void TrelixGameController::RecycleStrandedAnimals() {
    bool removed = false;
    for (TrelixAnimal* animal : _board.StrandedAnimals()) {
        animal->RemoveImmediately();
        OnEscaped(animal);
        removed = true;
    }
    int active = _board.ActiveCount();
    // Brings the count down to the animals still active: with 3 counted and 2 active it becomes 2.
    // Otherwise the phase would wait for an animal that is no longer there. The count is not
    // raised here.
    if (active < _remaining) {
        _remaining = active;
        if (_remaining == 0 && !_transitioning && !_ended) StartRoutine(CompletePhaseRoutine());
    }
    if (removed) _lastInteractionTime = Now();
}

} // namespace TrelixPort
