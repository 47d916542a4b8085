// TrelixApp — the back button: it closes what is open, top-most first.
#include "app/TrelixApp.h"
#include "app/TrelixHandbookView.h"
#include "app/TrelixLevelWaitView.h"
#include "board/TrelixGameController.h"
#include "engine/assets/Strings.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "ui/TrelixUI.h"

namespace TrelixPort {

void TrelixApp::OnBack() {
    if (_modal) {
        CloseModal();
        return;
    }
    if (auto* game = _game.Get()) {
        game->OnBack();
        return;
    }
    if (_screen && _screen->Find(TrelixLevelWaitView::NodeName)) {
        // Waiting for an endless level: back leaves for the start screen, and the making goes on.
        StopRoutine(_levelWait);
        ShowMenu();
        return;
    }
    if (CloseTopScenePopup()) return;
    // Nothing open on the start screen: a phone's player expects to be asked before leaving.
    if (_atStartScreen) ShowExitModal();
}

void TrelixApp::ShowExitModal() {
    engine::Node* window = CreateModal(engine::Strings::Get("exit.title"), {600, 320});
    TrelixUI::Button("Cancel", window,
                     {.caption = engine::Strings::Get("common.cancel"),
                      .fontSize = 32,
                      .color = engine::Color(0.55f, 0.55f, 0.55f),
                      .size = {220, 76},
                      .position = {-130, -70},
                      .onClick = [this] { CloseModal(); }});
    TrelixUI::Button("Quit", window,
                     {.caption = engine::Strings::Get("exit.confirm"),
                      .fontSize = 32,
                      .color = engine::Color(1, 0.5f, 0.08f),
                      .size = {220, 76},
                      .position = {130, -70},
                      .onClick = [] { engine::Application::Get().Quit(); }});
}

void TrelixApp::OnBackground(bool background) {
    if (!background) return; // the pause popup stays until the player closes it
    if (auto* game = _game.Get()) game->PauseForBackground();
}

bool TrelixApp::CloseTopScenePopup() {
    engine::Node* popup = TopScenePopup();
    if (!popup) return false;
    // The handbook's pet detail is a popup of its own over the grid: it goes before the handbook.
    auto* handbook = popup->GetComponent<TrelixHandbookView>();
    if (handbook && handbook->DetailOpen())
        handbook->CloseDetail();
    else
        popup->SetActive(false);
    return true;
}

engine::Node* TrelixApp::TopScenePopup() const {
    engine::Node* screen = _screen.Get();
    if (!screen) return nullptr;
    // Every popup sits on the same layer, so the one drawn over the others is the last in order.
    for (int i = screen->ChildCount() - 1; i >= 0; --i) {
        engine::Node* child = screen->Child(i);
        if (!child->ActiveSelf() || child->IsPendingDestroy() || child == _modal.Get()) continue;
        auto* layer = child->GetComponent<engine::Canvas>();
        if (layer && layer->OverrideSorting() && layer->SortingOrder() == TrelixUI::PopupSortingOrder &&
            child->GetComponent<engine::GraphicRaycaster>())
            return child;
    }
    return nullptr;
}

} // namespace TrelixPort
