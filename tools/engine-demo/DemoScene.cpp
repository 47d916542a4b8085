/*
 * Builds one screen that shows the engine's UI features side by side: text sizes and effects,
 * aspect-preserving images, a masked scroll list, group transparency and rotation. The canvas and
 * its scaler come first, and everything else hangs below that canvas in a layout 750 units wide,
 * measured from the lower-left corner. Small helpers place nodes and attach images or labels, and
 * two pictures are painted in code, so the font is the only file loaded. Later siblings have to be
 * drawn over earlier ones, because the background covers the whole canvas and the transparent
 * group lies on top of the stripes.
 */
#include "DemoScene.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace demo {

using namespace engine;

namespace {

const Color Background{0.94f, 0.92f, 0.86f, 1};
const Color Ink{0.20f, 0.12f, 0.06f, 1};

// A node covering [x, x + w] x [y, y + h] of its parent, from the parent's lower-left corner.
Node* Place(const char* name, Node* parent, float x, float y, float w, float h) {
    Node* node = Node::Create(name, parent);
    // With both anchors on one point the size delta is the node's size itself, and with the pivot
    // on the same corner the anchored position is where the node's lower-left corner goes.
    node->SetAnchors({0, 0}, {0, 0});
    node->SetPivot({0, 0});
    node->SetSizeDelta({w, h});
    node->SetAnchoredPosition({x, y});
    return node;
}

Image* Fill(Node* node, Color color) {
    auto* image = node->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Text* Label(Node* node, const std::shared_ptr<FontAsset>& font, const std::string& text, float size,
            Color color, TextAlignment alignment = TextAlignment::UpperLeft) {
    auto* t = node->AddComponent<Text>();
    t->SetFont(font);
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(alignment);
    // Keeps the text out of pointer hits, so that a drag starting on a row's label in the scroll
    // list is left to what lies beneath it.
    t->SetRaycastTarget(false);
    return t;
}

// A 2:1 picture: a sky gradient with a sun and a hill, so a squashed copy would show.
std::shared_ptr<Sprite> Landscape() {
    auto texture = std::make_shared<Texture>("Landscape", 200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const float t = y / 99.0f; // 0 at the top
            Color c{0.25f + 0.35f * t, 0.45f + 0.35f * t, 0.95f, 1};
            // The later tests overwrite the earlier colour: sky, then sun, then hill. The sun
            // covers rows 12 to 48 at most, and the hill's edge swings between rows 58 and 82, so
            // the two never meet.
            if (std::hypot(x - 150.0f, y - 30.0f) < 18) c = {1.0f, 0.8f, 0.1f, 1};
            if (y > 70 + 12 * std::sin(x / 25.0f)) c = {0.2f, 0.6f, 0.25f, 1};
            texture->SetPixel(x, y, c);
        }
    texture->Apply();
    return Sprite::Create(texture, 100, "Landscape");
}

// Diagonal bands: x + y from 0 to 3 is yellow, 4 to 7 dark, 8 to 11 yellow again.
std::shared_ptr<Sprite> Stripes() {
    auto texture = std::make_shared<Texture>("Stripes", 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texture->SetPixel(x, y,
                              ((x + y) / 4) % 2 ? Color(0.1f, 0.1f, 0.1f, 1) : Color(1.0f, 0.85f, 0.1f, 1));
    // The 16 x 16 texture is stretched over a 340 x 320 node, about twenty times its size; point
    // filtering keeps the band edges hard where smoothing would blur them.
    texture->SetFilter(TextureFilter::Point);
    texture->Apply();
    return Sprite::Create(texture, 100, "Stripes");
}

} // namespace

// Each call creates another canvas with all its content, so it is meant to run once per scene.
void BuildScene(const std::string& fontFile) {
    std::string error;
    auto file = Font::LoadFile(fontFile, 0, &error);
    // A font that cannot be loaded is logged but does not stop the scene: the default font asset
    // takes its place and the rest is built as usual.
    if (!file) Log::Error("engine-demo: " + error);
    FontAssetSettings settings;
    settings.name = "Demo Chinese Dynamic";
    auto font = file ? FontAsset::Create(file, settings) : FontAsset::Default();

    EventSystem::Ensure();
    Node* canvasNode = Node::Create("Canvas");
    auto* canvas = canvasNode->AddComponent<Canvas>();
    auto* scaler = canvasNode->AddComponent<CanvasScaler>();
    scaler->SetScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({750, 1334});
    // A match of 0 makes the scale follow the width alone: a screen 1500 wide gets a factor of 2.
    // The columns therefore fit at any width, but on a screen with a wider shape than 750 x 1334
    // the rows near the top can fall outside it.
    scaler->SetMatchWidthOrHeight(0);
    canvasNode->AddComponent<GraphicRaycaster>();
    canvas->UpdateRoot();

    Node* background = Node::Create("Background", canvasNode);
    // Anchored to all four corners with a size delta of 0, the node takes its parent's size,
    // whatever height the scaler leaves.
    background->SetAnchors({0, 0}, {1, 1});
    background->SetSizeDelta({0, 0});
    Fill(background, Background);

    // Texts at three sizes.
    const char* notice = "简单阶段 第 12 关 广告正在播放，请稍候";
    Label(Place("Title24", canvasNode, 25, 1262, 700, 40), font, notice, 24, Ink);
    Label(Place("Title36", canvasNode, 25, 1135, 700, 110), font, notice, 36, Ink);
    // The notice has 16 full-width characters, some 832 units at this size, so it cannot fit on
    // one line of 700; the box is tall enough for a second one.
    Label(Place("Title52", canvasNode, 25, 955, 700, 160), font, notice, 52, Ink);

    // Bold, outlined and shadowed texts.
    Label(Place("Bold", canvasNode, 25, 870, 340, 64), font, "粗体 Bold 12", 44, Ink)->SetBold(true);
    Text* outlined =
        Label(Place("Outlined", canvasNode, 395, 870, 330, 64), font, "描边 Outline", 44, Color::White());
    auto* outline = outlined->GetNode().AddComponent<Outline>();
    outline->SetEffectColor({0.75f, 0.1f, 0.1f, 1});
    outline->SetEffectDistance({3, -3});
    auto* shadow = outlined->GetNode().AddComponent<Shadow>();
    shadow->SetEffectColor({0, 0, 0, 0.45f});
    // Y points up here, so the shadow falls 3 to the right and 4 down.
    shadow->SetEffectDistance({3, -4});

    // A 2:1 picture kept to its aspect inside a square box.
    Node* box = Place("AspectBox", canvasNode, 25, 520, 320, 320);
    Node* picture = Node::Create("AspectImage", box);
    picture->SetAnchors({0, 0}, {1, 1});
    picture->SetSizeDelta({0, 0});
    auto* image = picture->AddComponent<Image>();
    image->SetSprite(Landscape());
    // In the 320 x 320 box the 2:1 picture should come out as 320 x 160. Without this it would
    // fill the square and the round sun would turn into a tall ellipse.
    image->SetPreserveAspect(true);

    // A scroll list clipped by its viewport, scrolled to the middle.
    Node* scroll = Place("ScrollView", canvasNode, 395, 520, 330, 320);
    Node* viewport = Node::Create("Viewport", scroll);
    viewport->SetAnchors({0, 0}, {1, 1});
    viewport->SetSizeDelta({0, 0});
    Fill(viewport, {0.8f, 0.86f, 0.9f, 1});
    // The mask clips what is below its node, so the content has to be a child of the viewport and
    // not of the scroll node.
    viewport->AddComponent<Mask>();
    Node* content = Node::Create("Content", viewport);
    // Anchored and pivoted at the top centre, the content hangs from the viewport's upper edge and
    // its extra height goes downwards.
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({330, 12 * 70});
    for (int i = 0; i < 12; ++i) {
        const std::string name = "Row" + std::to_string(i + 1);
        // Place measures from the bottom while the rows run from the top, hence the subtraction:
        // row 1 starts at 840 - 70 + 5 = 775 and row 12 at 5. Each row is 60 high in a step of 70,
        // which leaves 5 free above and below.
        Node* row = Place(name.c_str(), content, 10, 12 * 70 - 70.0f * (i + 1) + 5, 310, 60);
        Fill(row, i % 2 ? Color(0.95f, 0.55f, 0.3f, 1) : Color(0.35f, 0.6f, 0.85f, 1));
        Label(Place("Label", row, 12, 0, 290, 60), font, "列表项目 " + std::to_string(i + 1), 30,
              Color::White(), TextAlignment::MiddleLeft);
    }
    auto* list = scroll->AddComponent<ScrollRect>();
    list->SetViewport(viewport);
    list->SetContent(content);
    list->SetHorizontal(false);
    list->SetMovementType(MovementType::Clamped);
    // Comes after the viewport and content are set, as the middle depends on both heights: 840 -
    // 320 = 520 units can scroll, so half is 260.
    list->SetVerticalNormalizedPosition(0.5f);

    // A half-transparent group over stripes.
    Node* stripes = Place("Stripes", canvasNode, 25, 150, 340, 320);
    Fill(stripes, Color::White())->SetSprite(Stripes());
    // A sibling over the same rectangle and not a parent of the stripes, so the alpha fades only
    // the panel and its label. Both are opaque in their own colours; any transparency seen comes
    // from the group.
    Node* group = Place("Group", canvasNode, 25, 150, 340, 320);
    group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Fill(Place("Panel", group, 0, 0, 340, 320), {0.1f, 0.3f, 0.9f, 1});
    Label(Place("Label", group, 0, 0, 340, 320), font, "半透明", 64, Color::White(),
          TextAlignment::MiddleCenter);

    // A rotated node.
    Node* rotated = Node::Create("Rotated", canvasNode);
    rotated->SetAnchors({0, 0}, {0, 0});
    rotated->SetSizeDelta({200, 200});
    rotated->SetAnchoredPosition({560, 310});
    rotated->SetLocalRotation(30);
    Fill(rotated, {0.55f, 0.25f, 0.7f, 1});
    // Placed in the square's own coordinates, so the label turns with it.
    Label(Place("Label", rotated, 0, 0, 200, 200), font, "旋转", 60, Color::White(),
          TextAlignment::MiddleCenter);
}

} // namespace demo
