// TrelixGuidanceView — showing, timing out and clearing the board's guides.

#include "guidance/TrelixGuidanceView.h"

#include "board/TrelixAnimal.h"

namespace TrelixPort {

namespace {

constexpr float GuideSeconds = 3.4f;

} // namespace

void TrelixGuidanceView::ShowTarget(engine::Node* screen, TrelixAnimal* target) {
    Create(screen, Guide::Target);
    _target = target;
    StartRoutine(DismissAfter(GuideSeconds));
}

void TrelixGuidanceView::ShowShuffle(engine::Node* screen, engine::Node* button) {
    if (!button || !button->ActiveInHierarchy()) return; // a guide already showing stays
    Create(screen, Guide::Shuffle);
    _button = button;
    StartRoutine(DismissAfter(GuideSeconds));
}

void TrelixGuidanceView::Create(engine::Node* screen, Guide guide) {
    Clear();
    _screen = screen;
    _guide = guide;
}

void TrelixGuidanceView::Clear() {
    StopAllRoutines();
    _guide = Guide::None;
    _target.Reset();
    _button.Reset();
}

engine::Routine TrelixGuidanceView::DismissAfter(float seconds) {
    co_await engine::WaitRealtime(seconds);
    Clear();
}

void TrelixGuidanceView::Update() {
    if (_guide == Guide::Target && (!_target || !_target->IsActive() || _target->IsMoving())) Clear();
}

void TrelixGuidanceView::OnDisable() {
    Clear();
}

} // namespace TrelixPort
