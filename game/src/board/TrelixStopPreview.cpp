// TrelixStopPreview — watching a held press, and the ghost or lane it shows.

#include "board/TrelixStopPreview.h"

#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameRewind.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "rules/TrelixBoardRules.h"
#include "ui/TrelixUI.h"

namespace TrelixPort {

using engine::Vec2;

namespace {

constexpr float LaneWidthShare = 0.7f; // of the obstacle box's width
constexpr int LaneSearchSteps = 24;

// How far the animal's way runs from `position` before it leaves the playable area, found by
// halving (the area is a rectangle, so a point along the way is inside up to one distance).
float LaneLength(const TrelixBoard& board, Vec2 position, Vec2 direction) {
    // The search keeps `inside` at a distance found inside the area (or 0) and `outside` at one
    // taken to lie beyond it. Each step halves the gap, so 24 steps narrow it by about 16.8
    // million times. A start that is already outside ends near 0.
    float inside = 0, outside = TrelixBoardRules::EscapeDistance;
    for (int i = 0; i < LaneSearchSteps; ++i) {
        float middle = (inside + outside) / 2;
        // The way is measured in the phase's space but the area test works in the level area's, so
        // each point is converted before it is tested.
        Vec2 point = board.PhaseToLevelArea().TransformPoint(position + direction * middle);
        (TrelixBoardRules::IsOutsidePlayableArea(point) ? outside : inside) = middle;
    }
    // The lower bound is returned, so the lane never reaches past the last point found inside.
    return inside;
}

} // namespace

void TrelixStopPreview::Pressed(TrelixAnimal* animal, int pointerId) {
    Hide();
    _held = animal;
    _pointerId = pointerId;
    // Unscaled time keeps the hold counting whatever the game's time scale is.
    _pressedAt = engine::Time::UnscaledTime();
}

void TrelixStopPreview::Released(TrelixAnimal* animal) {
    // The release of another animal, as by a second finger, leaves the held one's preview alone.
    if (animal == _held.Get()) Forget();
}

void TrelixStopPreview::Forget() {
    Hide();
    _held.Reset();
}

void TrelixStopPreview::Update() {
    TrelixAnimal* animal = _held.Get();
    if (!animal) return;
    engine::EventSystem* events = engine::EventSystem::Current();
    const engine::PointerEventData* pointer = events ? events->Pointer(_pointerId) : nullptr;
    // The pointer is polled as well, so a press that ends without a call to Released still clears
    // its preview.
    if (!pointer || !pointer->pressed) {
        Forget();
        return;
    }
    const engine::Canvas* canvas = engine::Canvas::Of(animal->GetNode());
    // The threshold grows with the canvas scale: 10 at a scale of 2 allows less than 20 of
    // movement. Without a canvas the factor is 1.
    float threshold = static_cast<float>(events->DragThreshold()) * (canvas ? canvas->ScaleFactor() : 1.0f);
    if ((pointer->position - pointer->pressPosition).Length() >= threshold) {
        Forget(); // a drag: no preview for the rest of this press
        return;
    }
    TrelixGameController* game = _game.Get();
    bool boardTakesTaps = game && !game->Ended() && !game->Transitioning() && !game->Rewind().Busy() &&
                          game->CurrentToolMode() == ToolMode::None;
    // Hide, unlike Forget, keeps the press and its start time, so the preview can come back at
    // once when the board takes taps again before the finger lifts.
    if (!boardTakesTaps || !animal->IsActive() || animal->IsMoving()) {
        Hide();
        return;
    }
    // Built once and then left standing; a later frame makes another only after Hide has cleared
    // this one.
    if (!_preview && engine::Time::UnscaledTime() - _pressedAt >= HoldSeconds) Show(*animal);
}

void TrelixStopPreview::Show(TrelixAnimal& animal) {
    const TrelixGameBoard& board = _game->Board();
    engine::Node* phase = board.PhaseRoot();
    if (!phase) return;
    float hitDistance = 0;
    if (board.FindNearestObstacle(&animal, hitDistance)) {
        TapPlan plan = TrelixBoardRules::PlanTap(animal.Position(), animal.Angle(), 0, hitDistance);
        _preview = animal.CreateGhost(phase, "StopPreview", plan.target, GhostAlpha);
        return;
    }
    Vec2 direction = TrelixBoardRules::Direction(animal.Angle());
    float length = LaneLength(board.RulesBoard(), animal.Position(), direction);
    // The lane is placed by its middle: with a length of 400 it is centred 200 ahead, so it runs
    // from the animal to the edge. It lets input through, so the held animal still gets its
    // release.
    engine::Image* lane = TrelixUI::Image("StopPreview", phase,
                                          {.color = engine::Color{1, 1, 1, LaneAlpha},
                                           .size = {TrelixBoardRules::ColliderWidth * LaneWidthShare, length},
                                           .position = animal.Position() + direction * (length / 2),
                                           .preserveAspect = false,
                                           .input = TrelixUI::Input::PassesThrough});
    lane->GetNode().SetLocalRotation(animal.Angle());
    _preview = &lane->GetNode();
}

void TrelixStopPreview::Hide() {
    if (_preview) engine::Destroy(_preview.Get());
    _preview.Reset();
}

} // namespace TrelixPort
