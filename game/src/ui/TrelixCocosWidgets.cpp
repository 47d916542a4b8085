/*
 * Adapts authored nodes in place: each operation looks up or receives a node, adds a component
 * where one may be missing, and overwrites the authored settings that matter. Clicks go through
 * TrelixButtonFeedback, while fonts, sprites and text fitting come from TrelixUI. Nothing is kept
 * between calls. CollectionDescription builds on Label, and a scroll list takes both TopContent,
 * for the content's own layout, and Scroll, for the movement.
 */
#include "ui/TrelixCocosWidgets.h"

#include "data/TrelixCollectionData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutSwitches.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "ui/TrelixButtonFeedback.h"
#include "ui/TrelixUI.h"

namespace TrelixPort {

using engine::Node;
using engine::Vec2;

namespace {

Node* Find(Node* root, std::string_view path) {
    return root ? root->FindPath(path) : nullptr;
}

} // namespace

Node* TrelixCocosWidgets::FindInScene(Node* screen, std::string_view path) {
    if (!screen || path.empty()) return nullptr;
    if (Node* node = screen->FindPath(path)) return node;
    // Only a single name falls back to the deep search; a path with "/" that fails child by child
    // gives null.
    return path.find('/') == std::string_view::npos ? screen->FindDescendant(path) : nullptr;
}

void TrelixCocosWidgets::StretchPopupMask(Node* popup) {
    if (!popup) return;
    // The order of this list decides, not the order of the children: a popup with both "bg" and
    // "mask" has only "mask" stretched.
    for (const char* name : {"mask", "mask2", "gameover_bg", "bg"}) {
        Node* mask = popup->Find(name);
        if (!mask) continue;
        mask->Stretch();
        if (auto* graphic = mask->GetComponent<engine::Graphic>()) graphic->SetRaycastTarget(true);
        return;
    }
}

void TrelixCocosWidgets::Bind(Node* root, std::string_view path, std::function<void()> action) {
    Node* node = Find(root, path);
    if (!node) return;
    auto* button = node->GetOrAddComponent<engine::Button>();
    // The wrapper is itself never empty, so a button bound to an empty action still passes the
    // feedback's check and plays its click sound.
    TrelixButtonFeedback::Bind(button, [action = std::move(action)] {
        if (action) action();
    });
    // An authored button may arrive switched off, and the feedback ignores presses and clicks
    // while it is not interactable.
    button->SetInteractable(true);
    if (auto* graphic = node->GetComponent<engine::Graphic>()) {
        graphic->SetRaycastTarget(true);
        button->SetTargetGraphic(graphic);
    }
}

engine::Text* TrelixCocosWidgets::Label(Node* root, std::string_view path, const std::string& value,
                                        Vec2 size, float fontSize, engine::TextAlignment alignment) {
    Node* node = Find(root, path);
    auto* text = node->GetComponent<engine::Text>();
    node->SetActive(true);
    node->SetLocalScale(1);
    node->SetSizeDelta(size);
    text->SetFont(TrelixUI::Font());
    text->SetText(value);
    text->SetBold(true);
    text->SetAlignment(alignment);
    TrelixUI::ShrinkToFit(text, fontSize);
    text->SetWordWrapping(false);
    text->SetOverflow(engine::TextOverflow::Ellipsis);
    text->SetRaycastTarget(false);
    return text;
}

engine::Image* TrelixCocosWidgets::Picture(Node* root, std::string_view path,
                                           const TrelixCollectionItem& item, Vec2 size) {
    // The path must lead to a node; only the image is added when missing.
    Node* node = Find(root, path);
    auto* image = node->GetOrAddComponent<engine::Image>();
    image->SetSprite(TrelixUI::LoadSprite(item.sprite));
    image->SetColor(engine::Color::White());
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    node->SetSizeDelta(size);
    node->SetLocalScale(1);
    node->SetActive(true);
    return image;
}

engine::Text* TrelixCocosWidgets::CollectionDescription(Node* root, std::string_view path,
                                                        const std::string& value, Vec2 size, Vec2 position) {
    // Label comes first because the calls below override what it sets: bold, the single line, the
    // ellipsis and its fitting to size 22.
    engine::Text* text = Label(root, path, value, size, 22, engine::TextAlignment::UpperLeft);
    Node& node = text->GetNode();
    // With both anchors and the pivot at the centre, `position` is the offset of the box's centre
    // from its parent's centre.
    node.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node.SetPivot({0.5f, 0.5f});
    node.SetAnchoredPosition(position);
    text->SetWordWrapping(true);
    text->SetAutoSize(true);
    text->SetAutoSizeRange(13, 22);
    text->SetBold(false);
    text->SetLineSpacing(3);
    text->SetMargins({8, 6, 8, 6});
    text->SetColor({0.4f, 0.25f, 0.12f, 1});
    text->SetOverflow(engine::TextOverflow::Truncate);
    return text;
}

void TrelixCocosWidgets::TopContent(Node* content, float width, float height) {
    // An enabled layout group or size fitter would work against the placement and size set by
    // code. They are disabled, not removed, and components of other kinds are left alone.
    for (const auto& component : content->Components())
        if (dynamic_cast<engine::LayoutGroup*>(component.get()) ||
            dynamic_cast<engine::ContentSizeFitter*>(component.get()))
            component->SetEnabled(false);
    // Anchored and pivoted at the top edge, the content extends downward from there, so a larger
    // height adds room at the bottom.
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({width, height});
    content->SetAnchoredPosition({0, 0});
    content->SetLocalScale(1);
}

engine::ScrollRect* TrelixCocosWidgets::Scroll(Node* owner, Node* viewport, Node* content) {
    // The authored picture gives way to a plain white sprite as the mask's shape, and the mask's
    // own graphic is then hidden so that no white box shows behind the list.
    if (auto* mask = viewport->GetComponent<engine::Mask>()) {
        if (auto* image = viewport->GetComponent<engine::Image>()) {
            image->SetSprite(TrelixUI::WhiteSprite());
            image->SetColor(engine::Color::White());
        }
        mask->SetShowMaskGraphic(false);
    }
    auto* scroll = owner->GetOrAddComponent<engine::ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    scroll->SetMovementType(engine::MovementType::Clamped);
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    scroll->SetScrollSensitivity(35);
    // An owner that already had a scroll list may still be moving from its last use; this stops it
    // before the list is shown with new content.
    scroll->StopMovement();
    return scroll;
}

} // namespace TrelixPort
