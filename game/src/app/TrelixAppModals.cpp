// TrelixApp — the overlays of the screens outside the board: modals built in code, popups that
// the authored scenes already hold, notices, and the path lookup and button binding through which
// the screens reach their authored nodes.
#include "app/TrelixApp.h"
#include "engine/assets/Strings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/TrelixAmbientMotion.h"
#include "ui/TrelixButtonFeedback.h"
#include "ui/TrelixCocosWidgets.h"
#include "ui/TrelixUI.h"

namespace TrelixPort {

using engine::Color;
using engine::Node;
using engine::Vec2;

// --- Modals ----------------------------------------------------------------------------------------

Node* TrelixApp::CreateModal(const std::string& title, Vec2 size) {
    CloseModal();
    TrelixAmbientMotion::Wake();
    // The backdrop is the modal's own node: its button closes the modal, and the window's own
    // button takes the taps that land on the window, so those never reach the backdrop.
    auto* backdrop = TrelixUI::StretchImage("Modal", _screen.Get(), {.color = Color(0, 0, 0, 0.58f)});
    Node* modal = &backdrop->GetNode();
    TrelixUI::SetLayer(modal, TrelixUI::PopupSortingOrder, TrelixUI::Input::Takes);
    TrelixButtonFeedback::Bind(modal->AddComponent<engine::Button>(), [this] { CloseModal(); });
    _modal = modal;

    Node* window = TrelixUI::Panel("Window", modal, {.color = Color(1, 0.87f, 0.63f), .size = size});
    TrelixUI::AnimateEntrance(window);
    TrelixButtonFeedback::Bind(window->AddComponent<engine::Button>(), [] {});

    TrelixUI::Text("Title", window,
                   {.value = title,
                    .fontSize = 42,
                    .color = Color(0.62f, 0.19f, 0.04f),
                    .size = {size.x - 120, 80},
                    .position = {0, size.y / 2 - 58},
                    .bold = true});
    TrelixUI::Button("Close", window,
                     {.caption = "×",
                      .fontSize = 42,
                      .color = Color(0.9f, 0.25f, 0.18f),
                      .size = {66, 66},
                      .position = {size.x / 2 - 48, size.y / 2 - 48},
                      .onClick = [this] { CloseModal(); }});
    return window;
}

void TrelixApp::ShowMessageModal(const std::string& title, const std::string& message) {
    Node* window = CreateModal(title, {600, 380});
    TrelixUI::Text(
        "Message", window,
        {.value = message, .color = Color(0.45f, 0.16f, 0.05f), .size = {520, 120}, .position = {0, 15}});
    TrelixUI::Button("Close", window,
                     {.caption = engine::Strings::Get("modal.ok"),
                      .fontSize = 30,
                      .color = Color(1, 0.5f, 0.08f),
                      .size = {260, 72},
                      .position = {0, -110},
                      .onClick = [this] { CloseModal(); }});
}

void TrelixApp::CloseModal() {
    // Destruction waits for the end of the frame; deactivated now, the old modal is neither drawn
    // nor found by a path lookup nor hit by a tap for the rest of this frame.
    if (Node* modal = _modal.Get()) {
        modal->SetActive(false);
        engine::Destroy(modal);
    }
    _modal.Reset();
}

// --- Notices ---------------------------------------------------------------------------------------

void TrelixApp::ShowNotice(const std::string& message) {
    TrelixAmbientMotion::Wake();
    if (Node* previous = _notice.Get()) {
        previous->SetActive(false);
        engine::Destroy(previous);
    }
    auto* strip = TrelixUI::Image("CollectionNotice", _screen.Get(),
                                  {.color = Color(0, 0, 0, 0.85f),
                                   .size = {570, 90},
                                   .position = {0, -390},
                                   .preserveAspect = false,
                                   .input = TrelixUI::Input::PassesThrough});
    Node* notice = &strip->GetNode();
    _notice = notice;
    TrelixUI::SetLayer(notice, TrelixUI::ToastSortingOrder, TrelixUI::Input::PassesThrough);
    TrelixUI::Text("Message", notice, {.value = message, .fontSize = 26, .size = {540, 80}});
    engine::Destroy(notice, NoticeSeconds);
}

// --- Path lookup -----------------------------------------------------------------------------------

Node* TrelixApp::FindSceneTransform(std::string_view path) const {
    return TrelixCocosWidgets::FindInScene(_screen.Get(), path);
}

// --- Binding ---------------------------------------------------------------------------------------

void TrelixApp::BindButton(std::string_view path, std::function<void()> action) {
    Node* node = FindSceneTransform(path);
    if (auto* button = node ? node->GetComponent<engine::Button>() : nullptr)
        TrelixButtonFeedback::Bind(button, std::move(action));
}

void TrelixApp::BindImageButton(std::string_view path, std::function<void()> action) {
    Node* node = FindSceneTransform(path);
    if (!node) return;
    auto* button = node->GetOrAddComponent<engine::Button>();
    button->SetTargetGraphic(node->GetComponent<engine::Graphic>());
    TrelixButtonFeedback::Bind(button, std::move(action));
}

// --- Scene popups ----------------------------------------------------------------------------------

void TrelixApp::ShowScenePopup(std::string_view path) {
    Node* popup = FindSceneTransform(path);
    if (!popup) return;
    TrelixAmbientMotion::Wake();
    popup->SetActive(true);
    popup->Stretch();
    TrelixUI::SetLayer(popup, TrelixUI::PopupSortingOrder, TrelixUI::Input::Takes);
    TrelixCocosWidgets::StretchPopupMask(popup);
    popup->SetAsLastSibling();
}

void TrelixApp::HideScenePopup(std::string_view path) {
    if (Node* popup = FindSceneTransform(path)) popup->SetActive(false);
}

} // namespace TrelixPort
