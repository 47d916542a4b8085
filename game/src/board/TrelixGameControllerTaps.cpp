// TrelixGameController — which animal a tap belongs to, what a tapped animal does, the obstacle
// search, escapes, the resolution of a stop, and the removal of stranded animals.
//
// The geometry itself lives in TrelixBoardRules, shared with the level tool; this file feeds it
// the animals as they are on the board right now.

#include "board/TrelixAnimal.h"
#include "app/TrelixApp.h"
#include "board/TrelixGameController.h"
#include "data/TrelixSave.h"
#include "engine/platform/Device.h"

#include <algorithm>
#include <limits>

namespace TrelixPort {

using engine::Vec2;

namespace {

constexpr float TapTieTolerance = 0.01f;
constexpr float StopDeadlockDelay = 0.25f;
constexpr float FlipDeadlockDelay = 0.45f;

} // namespace

// ---- Tap target --------------------------------------------------------------------------------

TrelixAnimal* TrelixGameController::FindAnimalTapTarget(Vec2 screenPoint) const {
    if (_ended || _transitioning) return nullptr;
    TrelixAnimal* best = nullptr;
    float bestEdge = std::numeric_limits<float>::infinity();
    float bestCentre = std::numeric_limits<float>::infinity();
    for (const auto& ref : _animals) {
        TrelixAnimal* animal = ref.Get();
        float edge = 0, centre = 0;
        if (!animal || !animal->TryGetTapDistance(screenPoint, edge, centre)) continue;
        bool nearer = edge < bestEdge - TapTieTolerance;
        bool tiedAndCloser = std::fabs(edge - bestEdge) <= TapTieTolerance && centre <= bestCentre;
        if (!best || nearer || tiedAndCloser) {
            best = animal;
            bestEdge = edge;
            bestCentre = centre;
        }
    }
    return best;
}

// ---- Tap reaction ------------------------------------------------------------------------------

void TrelixGameController::OnAnimalTapped(TrelixAnimal* animal) {
    if (_ended || _transitioning || !animal || !animal->IsActive() || animal->IsMoving()) return;
    ResetGuidance(false);

    if (_toolMode == ToolMode::Remove) {
        if (ConsumeProp("remove")) {
            _toolMode = ToolMode::None;
            RemoveWithEffect(animal);
        }
        return;
    }
    if (_toolMode == ToolMode::Rotate) {
        if (ConsumeProp("rotate")) {
            _toolMode = ToolMode::None;
            animal->SetAngle(animal->Angle() + 180, true);
            PlaySound("button", 1.0f);
            StartRoutine(CheckDeadlockAfter(FlipDeadlockDelay));
        }
        return;
    }

    float hitDistance = 0;
    TrelixAnimal* obstacle = FindNearestObstacle(animal, hitDistance);
    if (!obstacle) {
        PlaySound("click", 0.7f);
        EscapeAnimal(animal);
        return;
    }
    PlaySound("tan", 0.7f);
    if (TrelixSave::Vibration()) engine::Vibration::Vibrate();
    TapPlan plan = TrelixBoardRules::PlanTap(animal->Position(), animal->Angle(), 0, hitDistance);
    engine::Ref<TrelixAnimal> tapped = animal;
    animal->MoveTo(plan.target, plan.duration, false, [this, tapped] {
        if (tapped) ResolveStoppedAnimal(tapped.Get());
    });
}

// ---- Obstacles ---------------------------------------------------------------------------------

TrelixAnimal* TrelixGameController::FindNearestObstacle(const TrelixAnimal* source,
                                                        float& hitDistance) const {
    hitDistance = 0;
    if (!source) return nullptr;
    // The rules take the board as a flat list in placing order (the order decides ties).
    std::vector<BoardAnimal>& board = _boardScratch;
    board.clear();
    int sourceIndex = -1;
    for (int i = 0; i < static_cast<int>(_animals.size()); ++i) {
        const TrelixAnimal* animal = _animals[i].Get();
        if (animal == source) sourceIndex = i;
        board.push_back(animal ? animal->AsBoardAnimal() : BoardAnimal{{}, 0, false, false});
    }
    if (sourceIndex < 0) {
        // Not one of this phase's animals: test it against all of them.
        sourceIndex = static_cast<int>(board.size());
        board.push_back(source->AsBoardAnimal());
    }
    int obstacle = TrelixBoardRules::FindNearestObstacle(board, sourceIndex, hitDistance);
    return obstacle >= 0 ? _animals[obstacle].Get() : nullptr;
}

bool TrelixGameController::RayIntersectsAnimal(Vec2 origin, Vec2 direction, const TrelixAnimal& target,
                                               float& distance) {
    return TrelixBoardRules::RayIntersectsAnimal(origin, direction, target.Position(), target.Angle(),
                                                 distance);
}

bool TrelixGameController::Slab(float origin, float direction, float minimum, float maximum, float& near,
                                float& far) {
    return TrelixBoardRules::Slab(origin, direction, minimum, maximum, near, far);
}

// ---- Escape and stops --------------------------------------------------------------------------

void TrelixGameController::EscapeAnimal(TrelixAnimal* animal) {
    if (!animal) return;
    TapPlan plan = TrelixBoardRules::PlanTap(animal->Position(), animal->Angle(), -1, 0);
    engine::Ref<TrelixAnimal> escaping = animal;
    animal->MoveTo(plan.target, plan.duration, true, [this, escaping] { OnEscaped(escaping.Get()); });
}

void TrelixGameController::ResolveStoppedAnimal(TrelixAnimal* animal) {
    if (_ended || !animal || !animal->IsActive()) return;
    if (IsOutsidePlayableArea(*animal)) {
        animal->RemoveImmediately();
        OnEscaped(animal);
        return;
    }
    float hitDistance = 0;
    if (!FindNearestObstacle(animal, hitDistance)) {
        EscapeAnimal(animal);
        return;
    }
    StartRoutine(CheckDeadlockAfter(StopDeadlockDelay));
}

void TrelixGameController::RemoveWithEffect(TrelixAnimal* animal) {
    if (!animal || !animal->IsActive()) return;
    engine::Ref<TrelixAnimal> removed = animal;
    animal->MoveTo(animal->Position() + Vec2{0, 240}, 0.3f, true,
                   [this, removed] { OnEscaped(removed.Get()); });
}

bool TrelixGameController::IsOutsidePlayableArea(const TrelixAnimal& animal) const {
    engine::Node* screen = _app ? _app->ScreenRoot() : nullptr;
    Vec2 world = animal.GetNode().WorldPosition();
    Vec2 local = screen ? screen->WorldToLocal(world) : world;
    return TrelixBoardRules::IsOutsidePlayableArea(local);
}

void TrelixGameController::RecycleStrandedAnimals() {
    bool removed = false;
    for (const auto& ref : _animals) {
        TrelixAnimal* animal = ref.Get();
        if (!animal || !animal->IsActive() || animal->IsMoving() || !IsOutsidePlayableArea(*animal)) continue;
        animal->RemoveImmediately();
        OnEscaped(animal);
        removed = true;
    }
    int active = static_cast<int>(
        std::count_if(_animals.begin(), _animals.end(),
                      [](const engine::Ref<TrelixAnimal>& a) { return a && a->IsActive(); }));
    if (active < _remaining) {
        _remaining = active;
        UpdateProgress();
        if (_remaining == 0 && !_transitioning && !_ended) StartRoutine(CompletePhaseRoutine());
    }
    if (removed) _lastInteractionTime = Now();
}

} // namespace TrelixPort
