// TrelixGameTools — what the flip and remove tools do to a chosen animal, and prop accounting.

#include "board/TrelixGameTools.h"

#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameHud.h"
#include "app/TrelixApp.h"
#include "overlays/TrelixEffects.h"

namespace TrelixPort {

namespace {

constexpr float FlipDeadlockDelay = 0.45f;
constexpr float RemoveRise = 240;
constexpr float RemoveSeconds = 0.3f;

} // namespace

void TrelixGameTools::Bind(TrelixGameController* game) {
    _game = game;
}

bool TrelixGameTools::ApplySelection(TrelixAnimal* animal) {
    TrelixGameController* game = _game.Get();
    if (!game) return false;
    switch (game->CurrentToolMode()) {
    case ToolMode::Remove:
        if (ConsumeProp(Prop::Remove)) {
            game->SetToolMode(ToolMode::None);
            RemoveWithEffect(animal);
        }
        return true;
    case ToolMode::Rotate:
        if (ConsumeProp(Prop::Rotate)) {
            game->SetToolMode(ToolMode::None);
            animal->SetAngle(animal->Angle() + 180, true);
            game->PlaySound("button", 1.0f);
            game->StartDeadlockCheck(FlipDeadlockDelay);
        }
        return true;
    case ToolMode::None:
        return false;
    }
    return false;
}

bool TrelixGameTools::ConsumeProp(Prop prop) {
    int count = PropCount(prop);
    if (count <= 0) return false;
    TrelixSave::SetProp(PropName(prop), count - 1);
    if (_game) _game->Hud().RefreshProp(prop);
    return true;
}

void TrelixGameTools::RemoveWithEffect(TrelixAnimal* animal) {
    // A moving animal is already on its way (bumping or leaving): a remove now would burst it and
    // leave it on the board.
    if (!animal || !animal->IsActive() || animal->IsMoving() || !_game) return;
    engine::Ref<TrelixAnimal> removed = animal;
    engine::Ref<TrelixGameController> game = _game;
    if (engine::Node* screen = game->App() ? game->App()->ScreenRoot() : nullptr)
        game->Effects().PlayAtomBurst(screen, screen->WorldToLocal(animal->GetNode().WorldPosition()));
    animal->MoveTo(animal->Position() + engine::Vec2{0, RemoveRise}, RemoveSeconds, true, [game, removed] {
        if (game) game->OnEscaped(removed.Get());
    });
}

} // namespace TrelixPort
