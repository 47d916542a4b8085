// TrelixGameController — the result panel shown when a level is won, and the self-play step.

#include "board/TrelixAnimal.h"
#include "app/TrelixApp.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameHud.h"
#include "ui/TrelixUI.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace TrelixPort {

using engine::Color;
using engine::Node;

// ---- Result ------------------------------------------------------------------------------------

void TrelixGameController::ShowResult(const std::string& message, std::function<void()> primary) {
    ResetGuidance(true);
    _hud->ClearToast();
    BuildResultPanel(message, std::move(primary));
}

void TrelixGameController::BuildResultPanel(const std::string& message, std::function<void()> primary) {
    Node* screen = _app ? _app->ScreenRoot() : _cocosCanvas.Get();
    engine::Image* overlay = TrelixUI::StretchImage("ResultOverlay", screen, "", Color{0, 0, 0, 0.62f});
    TrelixUI::SetLayer(&overlay->GetNode(), TrelixUI::PopupSortingOrder, true);

    engine::Image* panel = TrelixUI::Image("ResultPanel", &overlay->GetNode(), "Trelix/UI/Cocos/result_panel",
                                           {600, 520}, {0, 0}, Color::White(), true);
    Node* p = &panel->GetNode();
    TrelixUI::AnimateEntrance(p);

    engine::Text* title = TrelixUI::Text("ResultTitle", p, "恭喜获胜", 50, Color{0.85f, 0.23f, 0.04f, 1},
                                         {500, 90}, {0, 150}, 4);
    title->SetBold(true);
    TrelixUI::Text("Message", p, message, 31, Color{0.4f, 0.16f, 0.05f, 1}, {500, 130}, {0, 30}, 4);
    TrelixUI::Button(
        "Primary", p, "下一关", {300, 80}, {0, -100}, Color{1, 0.43f, 0.05f, 1},
        [primary = std::move(primary)] {
            if (primary) primary();
        },
        32);
    TrelixApp* app = _app;
    TrelixUI::Button(
        "Menu", p, "返回首页", {240, 66}, {0, -190}, Color{0.35f, 0.58f, 0.75f, 1},
        [app] {
            if (app) app->ShowMenu();
        },
        27);
}

// ---- Self-play ---------------------------------------------------------------------------------

void TrelixGameController::SmokeStep() {
    if (_ended || _transitioning) return;
    if (TrelixAnimal* animal = _board.FirstFreeAnimal()) OnAnimalTapped(animal);
}

} // namespace TrelixPort
