// TrelixGameController — what a won level shows (the authored victory screen, or the result panel
// built in code when the scene lacks it), and the self-play step.

#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameHud.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/assets/Strings.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "overlays/TrelixEffects.h"
#include "overlays/TrelixVictoryView.h"
#include "ui/TrelixUI.h"

namespace TrelixPort {

using engine::Color;
using engine::Node;

namespace {

// Draws a code-built button with one of the content's button pictures instead of a flat
// rectangle; its caption moves up onto the picture's face, above the darker lip.
void DressButton(engine::Button* button, std::string_view picture) {
    auto* image = button->GetComponent<engine::Image>();
    image->SetSprite(TrelixUI::LoadSprite(picture));
    image->SetColor(Color::White());
    if (Node* caption = button->GetNode().Find("Label"))
        caption->SetAnchoredPosition({0, button->GetNode().SizeDelta().y * 0.05f});
}

// What the all-clear screen's buttons play next (stored as Setting::Endless, 1 or 0).
enum class NextPlay { TheOrderAgain, Endless };

} // namespace

// ---- Result ------------------------------------------------------------------------------------

void TrelixGameController::ShowResult(const std::string& message, std::function<void()> primary) {
    ResetGuidance(ToolSelection::Cancel);
    _hud->ClearToast();
    if (ShowCocosWin(primary)) return;
    BuildResultPanel(message, std::move(primary));
}

bool TrelixGameController::ShowCocosWin(std::function<void()> primary) {
    Node* screen = _cocosCanvas ? _cocosCanvas->FindPath(ScenePaths::Main::VictoryScreen) : nullptr;
    if (!screen) return false;
    std::vector<std::string> missing = TrelixVictoryView::MissingNodes(*screen);
    if (!missing.empty()) {
        std::string list;
        for (const auto& path : missing)
            list += (list.empty() ? "" : ", ") + path;
        engine::Log::Error("The victory screen " + std::string(ScenePaths::Main::VictoryScreen) + " lacks " +
                           list + "; the result panel is shown instead.");
        return false;
    }
    screen->SetActive(true);
    auto* view = screen->GetOrAddComponent<TrelixVictoryView>();
    view->Show(_host, static_cast<int>(_elapsedSeconds), _unlockedPet, std::move(primary));
    if (_effects) {
        // The fireworks come first among the screen's children, behind everything; the dark
        // backdrop goes back before them, so they bloom over it and behind the panels instead of
        // dimmed under it.
        _effects->PlayFireworks(screen);
        screen->FindPath(ScenePaths::Victory::Backdrop)->SetAsFirstSibling();
    }
    return true;
}

void TrelixGameController::BuildResultPanel(const std::string& message, std::function<void()> primary) {
    Node* p = ResultPanel("Result", engine::Strings::Get("result.title"), message);
    // The pictures carry the buttons' colours, orange (1, 0.43, 0.05) and blue (0.35, 0.58, 0.75).
    DressButton(TrelixUI::Button("Primary", p,
                                 {.caption = engine::Strings::Get("victory.next"),
                                  .fontSize = 32,
                                  .color = Color{1, 0.43f, 0.05f, 1},
                                  .size = {300, 80},
                                  .position = {0, -100},
                                  .onClick =
                                      [primary = std::move(primary)] {
                                          if (primary) primary();
                                      }}),
                "Trelix/UI/Common/btn_orange");
    HomeButton(p);
}

void TrelixGameController::ShowAllClear() {
    Node* p = ResultPanel("AllClear", engine::Strings::Get("allclear.title"),
                          engine::Strings::Get("allclear.message"));
    engine::Ref<TrelixHost> host = _host;
    // The saved level is already past the order's end: endless play generates it, playing again
    // walks the order from its first level.
    auto play = [host](NextPlay next) {
        TrelixSave::Set(Setting::Endless, next == NextPlay::Endless ? 1 : 0);
        if (host) host->ShowGame();
    };
    DressButton(TrelixUI::Button("Endless", p,
                                 {.caption = engine::Strings::Get("allclear.endless"),
                                  .fontSize = 32,
                                  .color = Color{1, 0.43f, 0.05f, 1},
                                  .size = {300, 80},
                                  .position = {0, -100},
                                  .onClick = [play] { play(NextPlay::Endless); }}),
                "Trelix/UI/Common/btn_orange");
    DressButton(TrelixUI::Button("Replay", p,
                                 {.caption = engine::Strings::Get("allclear.replay"),
                                  .fontSize = 27,
                                  .color = Color{0.35f, 0.58f, 0.75f, 1},
                                  .size = {240, 66},
                                  .position = {0, -190},
                                  .onClick = [play] { play(NextPlay::TheOrderAgain); }}),
                "Trelix/UI/Common/btn_blue");
}

Node* TrelixGameController::ResultPanel(std::string_view name, const std::string& title,
                                        const std::string& message) {
    Node* screen = _host ? _host->ScreenRoot() : _cocosCanvas.Get();
    engine::Image* overlay =
        TrelixUI::StretchImage(std::string(name) + "Overlay", screen, {.color = Color{0, 0, 0, 0.62f}});
    TrelixUI::SetLayer(&overlay->GetNode(), TrelixUI::PopupSortingOrder, TrelixUI::Input::Takes);
    if (_effects) _effects->PlayFireworks(&overlay->GetNode()); // over the dark overlay, behind the panel

    engine::Image* panel =
        TrelixUI::Image(std::string(name) + "Panel", &overlay->GetNode(),
                        {.resourcePath = "Trelix/UI/Cocos/result_panel", .size = {600, 520}});
    Node* p = &panel->GetNode();
    TrelixUI::AnimateEntrance(p);
    TrelixUI::Text(std::string(name) + "Title", p,
                   {.value = title,
                    .fontSize = 50,
                    .color = Color{0.85f, 0.23f, 0.04f, 1},
                    .size = {500, 90},
                    .position = {0, 150},
                    .bold = true});
    TrelixUI::Text("Message", p,
                   {.value = message,
                    .fontSize = 31,
                    .color = Color{0.4f, 0.16f, 0.05f, 1},
                    .size = {500, 130},
                    .position = {0, 30}});
    return p;
}

void TrelixGameController::HomeButton(Node* panel) {
    engine::Ref<TrelixHost> host = _host;
    DressButton(TrelixUI::Button("Menu", panel,
                                 {.caption = engine::Strings::Get("common.home"),
                                  .fontSize = 27,
                                  .color = Color{0.35f, 0.58f, 0.75f, 1},
                                  .size = {240, 66},
                                  .position = {0, -190},
                                  .onClick =
                                      [host] {
                                          if (host) host->ShowMenu();
                                      }}),
                "Trelix/UI/Common/btn_blue");
}

// ---- Self-play ---------------------------------------------------------------------------------

void TrelixGameController::SmokeStep() {
    if (_ended || _transitioning) return;
    if (TrelixAnimal* animal = _board.FirstFreeAnimal()) OnAnimalTapped(animal);
}

} // namespace TrelixPort
