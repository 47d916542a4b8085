// UI components built from scene data: every field the converted scenes carry reaches the
// component, references resolve, and a text laid out from it behaves like one made in code.

#include "engine/core/Application.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutSwitches.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;

namespace {

// Nodes are named by full path from the root, both inside the data ("targetGraphic", "content")
// and in the tests' Find calls, so renaming a node here means changing both. Both references point
// from a component to a child of its own node, which the data declares only further on, so they
// can resolve only once the children exist.
const char* UiScene = R"({ "nodes": [
  { "name": "Canvas",
    "components": [
      { "type": "Canvas", "fields": { "renderMode": "ScreenSpaceOverlay", "sortingOrder": 5 } },
      { "type": "CanvasScaler", "fields": { "scaleMode": "ScaleWithScreenSize", "referenceResolution": [375, 667],
                                            "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 0 } },
      { "type": "GraphicRaycaster" } ],
    "children": [
      { "name": "Badge", "sizeDelta": [120, 60],
        "components": [
          { "type": "Image", "fields": { "sprite": "pic", "color": "#FFFFFF80", "preserveAspect": true,
                                         "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5 } },
          { "type": "CanvasGroup", "fields": { "alpha": 0.25, "blocksRaycasts": false } },
          { "type": "Button", "fields": { "transition": "None", "targetGraphic": "Canvas/Badge/Label" } } ],
        "children": [
          { "name": "Label", "sizeDelta": [100, 40],
            "components": [ { "type": "Text", "fields": {
              "text": "第 12 关", "font": "NotoSansSC-Test", "fontSize": 30, "alignment": "MiddleCenter",
              "overflow": "Ellipsis", "wordWrapping": false, "bold": true, "margins": [2, 1, 2, 1],
              "autoSize": true, "minSize": 10, "maxSize": 30, "raycastTarget": false } } ] } ] },
      { "name": "List", "components": [ { "type": "ScrollRect", "fields": {
          "content": "Canvas/List/Content", "horizontal": false, "movementType": "Clamped", "scrollSensitivity": 35 } } ],
        "children": [ { "name": "Content" } ] },
      { "name": "Row", "components": [ { "type": "VerticalLayoutGroup", "enabled": false, "fields": { "spacing": 4 } },
                                       { "type": "ContentSizeFitter", "fields": { "verticalFit": "PreferredSize" } } ] }
    ] } ] })";

// A harness with the scene above loaded from the UI fixtures.
std::unique_ptr<engine::testing::Harness> LoadUiScene() {
    // The component types, the picture and the font that the scene names all go through these
    // registrations, so they come before LoadSceneJson.
    RegisterUiComponents();
    RegisterImageLoaders();
    RegisterFontLoader();
    engine::testing::HarnessOptions options;
    // The sprite "pic" and the font "NotoSansSC-Test" are looked up under this root; the scene
    // itself comes from the string above.
    options.resourceRoot = std::string(TRELIX_TEST_DATA_DIR) + "/ui";
    auto h = std::make_unique<engine::testing::Harness>(options);
    h->LoadSceneJson("ui", UiScene);
    return h;
}

} // namespace

TEST(UiSceneData, ComponentsReadTheirFields) {
    auto harness = LoadUiScene();
    engine::testing::Harness& h = *harness;

    // The lookup is asserted rather than expected because the lines below dereference the result.
    Node* canvasNode = h.Find("Canvas");
    ASSERT_TRUE(canvasNode);
    auto* canvas = canvasNode->GetComponent<Canvas>();
    EXPECT_EQ(canvas->SortingOrder(), 5);
    Application::SetScreenSize(750, 1334);
    // The scale is read only after this update, so that it reflects the screen size just set. With
    // matchWidthOrHeight 0 the width alone decides: 750 / 375 = 2.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2); // 750 wide screen, 375 reference

    auto* image = h.Find("Canvas/Badge")->GetComponent<Image>();
    ASSERT_TRUE(image->GetSprite());
    // The width comes from the picture file and appears nowhere in the scene, so a match shows the
    // sprite was loaded and not just named.
    EXPECT_EQ(image->GetSprite()->PixelRect().width, 4);
    EXPECT_EQ(image->Type(), ImageType::Filled);
    EXPECT_EQ(image->FillAmount(), 0.5f);
    // The last byte of "#FFFFFF80" is the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(image->GetColor().a, 128 / 255.0f, 1e-3f);
    EXPECT_TRUE(image->PreserveAspect());
    EXPECT_FALSE(h.Find("Canvas/Badge")->GetComponent<CanvasGroup>()->BlocksRaycasts());

    auto* label = h.Find("Canvas/Badge/Label")->GetComponent<Text>();
    auto* button = h.Find("Canvas/Badge")->GetComponent<Button>();
    // The data gives a node's path, while the button holds the graphic on that node, here its
    // Text.
    EXPECT_EQ(button->TargetGraphic(), label);
    EXPECT_EQ(button->GetTransition(), Transition::None);
    EXPECT_EQ(label->GetText(), "第 12 关");
    EXPECT_TRUE(label->Bold());
    EXPECT_FALSE(label->RaycastTarget());
    EXPECT_EQ(label->Alignment(), TextAlignment::MiddleCenter);
    EXPECT_EQ(label->Margins(), (TextMargins{2, 1, 2, 1}));
    ASSERT_TRUE(label->GetFont());
    EXPECT_TRUE(label->GetFont()->GetFont()->HasCharacter(U'关'));
    // Auto-size: the text fills its 96 x 38 box at the largest size that fits, below 30.
    const float size = label->RenderedFontSize();
    // The box is the 100 x 40 node less its margins: 100 - 2 - 2 = 96 by 40 - 1 - 1 = 38. Both
    // bounds are strict: 30 would mean the text was never shrunk, 10 that the search ended at its
    // minimum.
    EXPECT_GT(size, 10);
    EXPECT_LT(size, 30);
    EXPECT_FALSE(label->Layout().truncated);
    EXPECT_EQ(label->Layout().lineCount, 1);

    auto* list = h.Find("Canvas/List")->GetComponent<ScrollRect>();
    EXPECT_EQ(list->Content(), h.Find("Canvas/List/Content"));
    EXPECT_FALSE(list->Horizontal());
    EXPECT_EQ(list->Movement(), MovementType::Clamped);
    EXPECT_EQ(list->ScrollSensitivity(), 35);
    // In the data "enabled" stands beside "fields", not inside it. GetComponent still returns the
    // disabled component.
    EXPECT_FALSE(h.Find("Canvas/Row")->GetComponent<VerticalLayoutGroup>()->Enabled());
}

TEST(UiSceneData, TextMakesRoomForFourDigitsAndRelaysOutWhenNarrowed) {
    // No scene and no registered loaders here: the font is read straight from its file and the
    // node is built by hand.
    engine::testing::Harness h;
    Node* node = Node::Create("num");
    node->SetSizeDelta({30, 20});
    auto* text = node->AddComponent<Text>();
    auto font = Font::LoadFile(std::string(TRELIX_TEST_DATA_DIR) + "/ui/NotoSansSC-Test.otf");
    text->SetFont(FontAsset::Create(font));
    text->SetFontSize(40);
    text->SetWordWrapping(false);
    // As the HUD does for its combo counter: widen to what "9999" needs, plus one.
    const Vec2 need = text->GetPreferredValues("9999");
    // The starting 30 x 20 stays as the lower limit, so a short text could only widen the node,
    // never shrink it.
    node->SetSizeDelta({std::max(30.0f, need.x + 1), std::max(20.0f, need.y + 1)});
    text->SetText("9999");
    EXPECT_FALSE(text->Layout().overflowed);
    EXPECT_EQ(text->Layout().lineCount, 1);

    text->SetWordWrapping(true);
    text->SetText("简单阶段第关");
    // Six characters of 40 units each: 130 / 40 leaves room for three a line, so two lines. The
    // height of 400 keeps it from limiting the line count.
    node->SetSizeDelta({130, 400});
    EXPECT_EQ(text->Layout().lineCount, 2); // three ems a line at 40
    // Only the size changes, so the layout has to notice that by itself: 90 / 40 fits two a line,
    // giving three lines.
    node->SetSizeDelta({90, 400});
    EXPECT_EQ(text->Layout().lineCount, 3);
    // The preferred width ignores the box and its wrapping: 6 x 40 = 240 on a single line.
    EXPECT_NEAR(text->PreferredWidth(), 240, 1);
}

TEST(UiSceneData, InstantiateCopiesASubtreeWithItsPicturesAndTextsButNotWhatCannotCopy) {
    auto harness = LoadUiScene();
    engine::testing::Harness& h = *harness;
    Node* badge = h.Find("Canvas/Badge");
    // Position, scale, active state and outline are changed after loading, so the copy can match
    // only if it is taken from the live nodes and not from the scene data.
    badge->SetAnchoredPosition({7, -9});
    badge->SetLocalScale(0.9f);
    h.Find("Canvas/Badge/Label")->SetActive(false);
    // The copy's outline is fetched below as a Shadow and cast back: one copied as a plain Shadow
    // would be found but fail the cast.
    auto* outline = h.Find("Canvas/Badge/Label")->AddComponent<Outline>();
    outline->SetEffectColor({0.35f, 0.16f, 0.07f});
    outline->SetEffectDistance({3, -3});

    // Placed under another parent, the copy leaves "Canvas/Badge" naming the original alone.
    Node* copy = Node::Instantiate(*badge, h.Find("Canvas/List/Content"));
    ASSERT_EQ(copy->Parent(), h.Find("Canvas/List/Content"));
    EXPECT_EQ(copy->Name(), "Badge");
    EXPECT_EQ(copy->AnchoredPosition(), (Vec2{7, -9}));
    EXPECT_EQ(copy->SizeDelta(), (Vec2{120, 60}));
    EXPECT_EQ(copy->LocalScale(), (Vec3{0.9f, 0.9f, 0.9f}));
    auto* image = copy->GetComponent<Image>();
    ASSERT_TRUE(image);
    // The sprite is shared, not duplicated: both images hold the same one.
    EXPECT_EQ(image->GetSprite(), badge->GetComponent<Image>()->GetSprite());
    EXPECT_EQ(image->Type(), ImageType::Filled);
    EXPECT_EQ(image->FillAmount(), 0.5f);
    EXPECT_NEAR(image->GetColor().a, 128 / 255.0f, 1e-3f);
    EXPECT_TRUE(image->RaycastTarget());
    // A button and a canvas group have no copy: left out, and said so once per type.
    EXPECT_FALSE(copy->GetComponent<Button>());
    EXPECT_FALSE(copy->GetComponent<CanvasGroup>());
    EXPECT_TRUE(h.Log().Contains("a Button cannot be copied"));

    ASSERT_EQ(copy->ChildCount(), 1);
    Node* label = copy->Child(0);
    EXPECT_FALSE(label->ActiveSelf());
    auto* text = label->GetComponent<Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), "第 12 关");
    EXPECT_EQ(text->GetFont(), h.Find("Canvas/Badge/Label")->GetComponent<Text>()->GetFont());
    EXPECT_EQ(text->Margins(), (TextMargins{2, 1, 2, 1}));
    EXPECT_TRUE(text->Bold());
    EXPECT_FALSE(text->RaycastTarget());
    // The outline comes along as an outline, drawn as the original's: same colour, same width.
    ASSERT_TRUE(dynamic_cast<Outline*>(label->GetComponent<Shadow>()));
    // Both labels were inactive until now; they are switched on together so that their meshes are
    // compared in the same state.
    label->SetActive(true);
    h.Find("Canvas/Badge/Label")->SetActive(true);
    const Mesh& copied = text->GetMesh();
    const Mesh& original = h.Find("Canvas/Badge/Label")->GetComponent<Text>()->GetMesh();
    // Two empty meshes would pass the size comparison, and reading vertex 0 would then be out of
    // range.
    ASSERT_FALSE(copied.Vertices().empty());
    ASSERT_EQ(copied.Vertices().size(), original.Vertices().size());
    EXPECT_EQ(copied.Vertices()[0].outlineColor, original.Vertices()[0].outlineColor);
    EXPECT_EQ(copied.Vertices()[0].outlineWidth, original.Vertices()[0].outlineWidth);
    // Both go back to inactive, which the last checks rely on: only the copy is switched on again,
    // and the original must stay off.
    label->SetActive(false);
    h.Find("Canvas/Badge/Label")->SetActive(false);

    // The copy is its own: changing it leaves the original alone.
    label->SetActive(true);
    text->SetText("第 13 关");
    EXPECT_EQ(h.Find("Canvas/Badge/Label")->GetComponent<Text>()->GetText(), "第 12 关");
    EXPECT_FALSE(h.Find("Canvas/Badge/Label")->ActiveSelf());
    EXPECT_TRUE(text->IsActiveAndEnabled());
}
