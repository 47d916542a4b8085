// What the canvases hand the renderer: batching of a board-like scene, kept aspect, fill amounts,
// canvas-group alpha, mask stencil levels, scissor boxes and culling (nested canvases that sort on
// their own included), and the shadow/outline effects.

#include "engine/app/UiSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Effects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScreenDrawing.h"
#include "engine/ui/Text.h"
#include "ui_test_support.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace engine;
using namespace uitest;

namespace {

std::shared_ptr<Sprite> SolidSprite(const char* name, int w, int h) {
    auto texture = std::make_shared<Texture>(name, w, h);
    return Sprite::Create(texture, 100, name);
}

std::shared_ptr<FontAsset> TestFont() {
    auto font = Font::LoadFile(std::string(TRELIX_TEST_DATA_DIR) + "/ui/NotoSansSC-Test.otf");
    FontAssetSettings s;
    s.name = "DrawTest";
    return FontAsset::Create(font, s);
}

float PolygonArea(const Mesh& mesh) {
    float area = 0;
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

struct DrawTest : ::testing::Test {
    engine::testing::Harness h;
    DrawList list;
    void Build() { CanvasRenderer::BuildDrawList(list, {750, 1334}); }
};

} // namespace

TEST_F(DrawTest, BoardOfSixtyAnimalsDrawsInAFewCalls) {
    Node* root = &MakeCanvas("Canvas")->GetNode();
    auto tile = SolidSprite("tile", 8, 8), animal = SolidSprite("animal", 8, 8),
         badge = SolidSprite("badge", 8, 8);
    auto font = TestFont();
    for (int i = 0; i < 60; ++i) {
        float x = float(i % 6) * 120 + 15, y = float(i / 6) * 130 + 20;
        Image* cell = MakeImage("cell", root, x, y, 110, 120);
        cell->SetSprite(tile);
        MakeImage("animal", &cell->GetNode(), 10, 20, 90, 90)->SetSprite(animal);
        MakeImage("badge", &cell->GetNode(), 75, 90, 30, 30)->SetSprite(badge);
        auto* label = MakeRect("label", &cell->GetNode(), 0, 0, 110, 24)->AddComponent<Text>();
        label->SetFont(font);
        label->SetFontSize(18);
        label->SetText("猪 " + std::to_string(i));
    }
    Build();
    EXPECT_EQ(list.Items().size(), 240u);
    // Three pictures and a glyph page fill one call's slots.
    EXPECT_EQ(list.Commands().size(), 1u);
}

TEST_F(DrawTest, ImagesKeepAspectAndFillPartly) {
    Node* root = &MakeCanvas("Canvas")->GetNode();
    Image* wide = MakeImage("wide", root, 0, 0, 100, 100);
    wide->SetSprite(SolidSprite("wide", 200, 100));
    wide->SetPreserveAspect(true);
    wide->GetNode().SetPivot({0.5f, 0.5f});
    EXPECT_EQ(wide->DrawingRect(), (Rect{-50, -25, 100, 50}));
    wide->GetNode().SetPivot({0, 0}); // shrinks toward the pivot
    EXPECT_EQ(wide->DrawingRect(), (Rect{0, 0, 100, 50}));
    EXPECT_EQ(wide->GetMesh().Bounds(), (Rect{0, 0, 100, 50}));

    Image* bar = MakeImage("bar", root, 0, 200, 200, 20);
    bar->SetType(ImageType::Filled);
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillAmount(0.25f);
    EXPECT_EQ(bar->GetMesh().Bounds(), (Rect{0, 0, 50, 20}));
    bar->SetFillAmount(2); // clamped
    EXPECT_EQ(bar->FillAmount(), 1);

    Image* dial = MakeImage("dial", root, 0, 300, 100, 100);
    dial->SetType(ImageType::Filled);
    dial->SetFillMethod(FillMethod::Radial360);
    dial->SetFillOrigin(2); // from the top, clockwise
    // Whole eighths of a square sweep whole triangles: area grows with the angle there.
    for (float amount : {0.125f, 0.25f, 0.75f, 1.0f}) {
        dial->SetFillAmount(amount);
        EXPECT_NEAR(PolygonArea(dial->GetMesh()), 10000 * amount, 1) << amount;
    }
    dial->SetFillAmount(0.25f);
    Rect quarter = dial->GetMesh().Bounds(); // the upper-right quarter
    EXPECT_NEAR(quarter.x, 50, 1e-3f);
    EXPECT_NEAR(quarter.y, 50, 1e-3f);
    EXPECT_NEAR(quarter.width, 50, 1e-3f);
    EXPECT_NEAR(quarter.height, 50, 1e-3f);
    dial->SetFillAmount(0);
    EXPECT_TRUE(dial->GetMesh().Empty());
}

TEST_F(DrawTest, GroupAlphaMultipliesAndInvisibleGraphicsCostNothing) {
    Node* root = &MakeCanvas("Canvas")->GetNode();
    Node* group = MakeRect("group", root, 0, 0, 200, 200);
    group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    MakeImage("half", group, 0, 0, 100, 100, Color(1, 1, 1, 0.8f));
    MakeImage("clear", root, 300, 0, 100, 100, Color(1, 1, 1, 0));
    Node* hidden = MakeRect("hidden", root, 0, 0, 100, 100);
    hidden->AddComponent<CanvasGroup>()->SetAlpha(0);
    MakeImage("underHidden", hidden, 0, 0, 100, 100);
    Build();
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.BatchedVertices()[0].color.a, 102); // 0.8 × 0.5 of 255
}

// A mask whose picture may hold transparent texels (a rounded frame) clips through the stencil.
TEST_F(DrawTest, MasksRaiseTheStencilLevelAndCullWhatLiesOutside) {
    Node* root = &MakeCanvas("Canvas")->GetNode();
    Image* viewport = MakeImage("viewport", root, 100, 100, 300, 300);
    viewport->SetSprite(SolidSprite("rounded", 8, 8));
    viewport->GetNode().AddComponent<Mask>()->SetShowMaskGraphic(false);
    for (int i = 0; i < 10; ++i)
        MakeImage("row", &viewport->GetNode(), 0, 300 - 100.0f * (i + 1), 300, 90);
    MakeImage("after", root, 500, 100, 50, 50);
    Build();
    // push, three visible rows, pop, the image after the mask
    std::vector<std::pair<StencilMode, int>> items;
    for (const auto& item : list.Items())
        items.emplace_back(item.stencil, item.stencilLevel);
    std::vector<std::pair<StencilMode, int>> expected{{StencilMode::Push, 1}, {StencilMode::Test, 1},
                                                      {StencilMode::Test, 1}, {StencilMode::Test, 1},
                                                      {StencilMode::Pop, 1},  {StencilMode::Test, 0}};
    EXPECT_EQ(items, expected);
    EXPECT_FALSE(list.Items()[0].colorWrite); // the mask's own graphic only clips
    EXPECT_EQ(list.Commands().size(), 4u);
}

// A mask that is a plain rectangle on the screen (an opaque quad, upright or turned a quarter)
// clips by a scissor box: no stencil write, and its rows batch into one call. Turned any other
// way, or drawn with a picture that may be see-through, it keeps the stencil.
TEST(DrawMasks, RectangularMasksClipByAScissorBox) {
    struct Case {
        const char* name;
        float degrees;
        bool transparentPicture;
        bool scissor;
    };
    const Case cases[] = {
        {"upright white quad", 0, false, true},
        {"quarter turn", 90, false, true},
        {"turned 10 degrees", 10, false, false},
        {"see-through picture", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::Harness h;
        DrawList list;
        Node* root = &MakeCanvas("Canvas")->GetNode();
        Image* viewport = MakeImage("viewport", root, 100, 100, 300, 300);
        viewport->GetNode().SetLocalRotation(c.degrees);
        if (c.transparentPicture) viewport->SetSprite(SolidSprite("frame", 8, 8));
        viewport->GetNode().AddComponent<Mask>()->SetShowMaskGraphic(true);
        for (int i = 0; i < 10; ++i)
            MakeImage("row", &viewport->GetNode(), 0, 300 - 100.0f * (i + 1), 300, 90);
        CanvasRenderer::BuildDrawList(list, {750, 1334});
        bool anyStencil = false;
        for (const auto& item : list.Items())
            anyStencil = anyStencil || item.stencil != StencilMode::Test || item.stencilLevel != 0;
        EXPECT_EQ(anyStencil, !c.scissor);
        if (!c.scissor || c.degrees != 0) continue;
        // The shown mask graphic, then the three visible rows inside the box.
        ASSERT_EQ(list.Items().size(), 4u);
        EXPECT_FALSE(list.Items()[0].scissored);
        for (std::size_t i = 1; i < 4; ++i) {
            EXPECT_TRUE(list.Items()[i].scissored);
            EXPECT_EQ(list.Items()[i].scissor, (Rect{100, 100, 300, 300}));
        }
        EXPECT_EQ(list.Commands().size(), 2u);
    }
}

TEST_F(DrawTest, ShadowDrawsUnderneathAndTextOutlineUsesTheDistanceField) {
    Node* root = &MakeCanvas("Canvas")->GetNode();
    Image* panel = MakeImage("panel", root, 0, 0, 100, 100, Color(1, 1, 1, 1));
    auto* shadow = panel->GetNode().AddComponent<Shadow>();
    shadow->SetEffectColor(Color(0, 0, 0, 0.5f));
    shadow->SetEffectDistance({4, -4});
    const Mesh& m = panel->GetMesh();
    ASSERT_EQ(m.Vertices().size(), 8u);
    EXPECT_EQ(m.Vertices()[0].position, (Vec2{4, -4}));
    EXPECT_EQ(m.Vertices()[0].color, (Color32{0, 0, 0, 128}));
    EXPECT_EQ(m.Vertices()[4].position, (Vec2{0, 0}));
    EXPECT_EQ(m.Indices()[0], 0u); // the copy's triangles come first

    Image* boxed = MakeImage("boxed", root, 200, 0, 100, 100);
    boxed->GetNode().AddComponent<Outline>()->SetEffectDistance({4, -4});
    EXPECT_EQ(boxed->GetMesh().Vertices().size(), 20u); // four copies and the original
    EXPECT_EQ(boxed->GetMesh().Bounds(), (Rect{-4, -4, 108, 108}));

    auto* text = MakeRect("label", root, 0, 300, 300, 60)->AddComponent<Text>();
    text->SetFont(TestFont());
    text->SetFontSize(32);
    text->SetText("简单");
    const std::size_t plain = text->GetMesh().Vertices().size();
    auto* outline = text->GetNode().AddComponent<Outline>();
    outline->SetEffectColor(Color(1, 0, 0, 1));
    outline->SetEffectDistance({2, -2});
    const Mesh& tm = text->GetMesh();
    EXPECT_EQ(tm.Vertices().size(), plain); // no copies: the shader draws the outline
    // 2 units at size 32 are 4 pixels of the 64-pixel field, a third of its 12-pixel range.
    EXPECT_NEAR(tm.Vertices()[0].outlineWidth, 4.0f / 12, 1e-4f);
    EXPECT_EQ(tm.Vertices()[0].outlineColor, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(tm.Sections()[0].material, Material::DistanceField);
    text->SetBold(true);
    EXPECT_GT(text->GetMesh().Vertices()[0].dilate, 0);
}

// A canvas that sorts on its own inside a scroll list's mask (a preview lifted above the list)
// is drawn in its own layer, yet the mask still clips it: the layer shapes the mask's stencil again
// around its content, and what lies wholly outside the mask is culled.
TEST_F(DrawTest, MasksClipNestedCanvasesThatSortOnTheirOwn) {
    Node* root = &MakeCanvas("Canvas")->GetNode();
    Image* viewport = MakeImage("viewport", root, 100, 100, 300, 300);
    viewport->SetSprite(SolidSprite("rounded", 8, 8));
    viewport->GetNode().AddComponent<Mask>()->SetShowMaskGraphic(false);
    Node* preview = MakeRect("preview", &viewport->GetNode(), 50, 200, 100, 200); // half below the top edge
    auto* lifted = preview->AddComponent<Canvas>();
    lifted->SetOverrideSorting(true);
    lifted->SetSortingOrder(5);
    preview->AddComponent<GraphicRaycaster>();
    MakeImage("picture", preview, 0, 0, 100, 200);
    MakeImage("beyond", preview, 0, 300, 100, 50); // wholly above the viewport
    MakeImage("cover", root, 0, 0, 750, 1334);     // drawn after the list in the root canvas
    Build();
    std::vector<std::tuple<StencilMode, int, bool>> items;
    for (const auto& item : list.Items())
        items.emplace_back(item.stencil, item.stencilLevel, item.colorWrite);
    std::vector<std::tuple<StencilMode, int, bool>> expected{
        {StencilMode::Push, 1, false}, {StencilMode::Pop, 1, false},
        {StencilMode::Test, 0, true}, // root layer
        {StencilMode::Push, 1, false}, {StencilMode::Test, 1, true},
        {StencilMode::Pop, 1, false}, // sorting 5
    };
    EXPECT_EQ(items, expected);
    EXPECT_EQ(list.Items()[4].bounds, (Rect{150, 300, 100, 200}));
    // The mask's own graphic is not met a second time by a press.
    EXPECT_EQ(EventSystem::RaycastAll({200, 350}).front().node->Name(), "picture");
    EXPECT_EQ(EventSystem::RaycastAll({200, 450}).front().node->Name(), "cover"); // clipped away
}

// The same list on screen, clipped by the stencil and by a scissor box alike: the lifted picture
// shows above the cover inside the viewport and nowhere outside it.
class MaskedLayerScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(MaskedLayerScreenshot, ThePictureShowsOnlyInsideTheViewport) {
    UiSystem::Install();
    engine::testing::Harness h;
    Node* root = &MakeCanvas("Canvas")->GetNode();
    Image* viewport = MakeImage("viewport", root, 100, 100, 300, 300, Color(0, 0, 1, 1));
    if (GetParam()) {
        // An opaque picture whose opacity only the pixels tell: the stencil shapes it.
        auto frame = std::make_shared<Texture>("frame", 8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                frame->SetPixel(x, y, Color::White());
        viewport->SetSprite(Sprite::Create(frame, 100, "frame"));
    }
    viewport->GetNode().AddComponent<Mask>()->SetShowMaskGraphic(false);
    Node* preview = MakeRect("preview", &viewport->GetNode(), 50, 200, 100, 200);
    auto* lifted = preview->AddComponent<Canvas>();
    lifted->SetOverrideSorting(true);
    lifted->SetSortingOrder(5);
    MakeImage("picture", preview, 0, 0, 100, 200, Color(1, 0, 0, 1));
    MakeImage("cover", root, 0, 0, 750, 120, Color(0, 1, 0, 1));
    h.Frames(1);
    int width = 0, height = 0;
    std::string error;
    auto pixels = ScreenDrawing::Get()->CaptureFrame(width, height, &error);
    ASSERT_FALSE(pixels.empty()) << error;
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
        return Color32{p[0], p[1], p[2], 255};
    };
    EXPECT_EQ(at(200, 350), (Color32{255, 0, 0, 255})); // inside the viewport
    EXPECT_EQ(at(200, 450), (Color32{0, 0, 0, 255}));   // above it: clipped
    EXPECT_EQ(at(300, 350), (Color32{0, 0, 0, 255}));   // the viewport's own graphic only clips
    EXPECT_EQ(at(200, 399), (Color32{255, 0, 0, 255})); // the last row inside the viewport's top edge
    EXPECT_EQ(at(200, 400), (Color32{0, 0, 0, 255}));   // the first row beyond it
}

INSTANTIATE_TEST_SUITE_P(ByStencilAndByScissor, MaskedLayerScreenshot, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Stencil" : "Scissor"; });

// A graphic keeps its packed vertices between frames: every change that reaches the screen (its
// node or an ancestor moved, its rectangle, colour, tint or group alpha) is drawn on the next frame.
TEST_F(DrawTest, KeptVerticesFollowEveryChange) {
    Node* root = &MakeCanvas("Canvas")->GetNode();
    Node* parent = MakeRect("parent", root, 0, 0, 200, 200);
    auto* group = parent->AddComponent<CanvasGroup>();
    Image* image = MakeImage("image", parent, 0, 0, 100, 100);
    struct Step {
        const char* name;
        std::function<void()> change;
        Rect bounds;
        Color32 color;
    };
    const Step steps[] = {
        {"first frame", [] {}, {0, 0, 100, 100}, {255, 255, 255, 255}},
        {"nothing changed", [] {}, {0, 0, 100, 100}, {255, 255, 255, 255}},
        {"moved",
         [&] {
             image->GetNode().SetAnchoredPosition({10, 0});
         },
         {10, 0, 100, 100},
         {255, 255, 255, 255}},
        {"its parent moved",
         [&] {
             parent->SetAnchoredPosition({0, 20});
         },
         {10, 20, 100, 100},
         {255, 255, 255, 255}},
        {"resized",
         [&] {
             image->GetNode().SetSizeDelta({50, 40});
         },
         {10, 20, 50, 40},
         {255, 255, 255, 255}},
        {"tinted", [&] { image->SetTint(Color(1, 0, 0, 1)); }, {10, 20, 50, 40}, {255, 0, 0, 255}},
        {"recoloured under the tint",
         [&] { image->SetColor(Color(1, 1, 0, 1)); },
         {10, 20, 50, 40},
         {255, 0, 0, 255}},
        {"untinted", [&] { image->SetTint(Color::White()); }, {10, 20, 50, 40}, {255, 255, 0, 255}},
        {"faded by its group", [&] { group->SetAlpha(0.5f); }, {10, 20, 50, 40}, {255, 255, 0, 128}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Build();
        ASSERT_EQ(list.Items().size(), 1u);
        EXPECT_EQ(list.Items()[0].bounds, step.bounds);
        Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
        for (const GpuVertex& v : list.BatchedVertices()) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
            EXPECT_EQ(v.color, step.color);
        }
        EXPECT_EQ(Rect::MinMax(lo, hi), step.bounds);
    }
}
