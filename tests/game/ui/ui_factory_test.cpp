// The UI factory: sprites and their cache, the white sprite, the font, what the builders build and
// the sorting layers of authored scenes.
#include "GameTestSupport.h"
#include "engine/core/Node.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "ui/TrelixUI.h"

using TrelixPort::TrelixUI;

namespace {

// Starts an engine with a one-canvas scene for each fixture test, calls TrelixUI's static
// functions and reads the resulting nodes and components back. The harness owns the engine and its
// scene, so _canvas is only borrowed: a test that loads another scene has to look its canvas up
// again. The alignment test needs no engine, and the font test starts two of its own, one with the
// game's resources and one with none.
class UiFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        _h = TrelixTest::StartEngine();
        _h->LoadSceneJson("ui", TrelixTest::UiScene);
        _canvas = _h->Find("Canvas");
    }

    // A small PNG at a resource path of the test's root.
    void WritePicture(const std::string& path, int width, int height) {
        // Resource paths carry no extension, so it is added here for the file on disk.
        auto file = std::filesystem::path(_h->ResourceRoot()) / (path + ".png");
        std::filesystem::create_directories(file.parent_path());
        // Four bytes a pixel, all 200: a translucent grey that cannot be taken for the white
        // sprite.
        std::vector<std::uint8_t> rgba(static_cast<size_t>(width * height * 4), 200);
        // A failed ASSERT leaves only this helper, not the calling test, so the caller still has
        // to check the sprite it loads.
        ASSERT_TRUE(engine::WritePng(file.string(), rgba, width, height, nullptr));
    }

    std::unique_ptr<engine::testing::Harness> _h;
    engine::Node* _canvas{};
};

TEST_F(UiFactoryTest, SpritesAreCachedOnSuccessAndRetriedOnMiss) {
    // A miss is not remembered: the picture written afterwards loads.
    EXPECT_EQ(TrelixUI::LoadSprite("Trelix/UI/late"), nullptr);
    WritePicture("Trelix/UI/late", 40, 20);
    auto sprite = TrelixUI::LoadSprite("Trelix/UI/late");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(TrelixUI::LoadSprite("Trelix/UI/late"), sprite);
    EXPECT_FLOAT_EQ(sprite->PixelsPerUnit(), 100); // what the authored sizes were made for
    EXPECT_EQ(sprite->PixelRect().Size(), (engine::Vec2{40, 20}));
    EXPECT_EQ(sprite->GetTexture(), engine::Resources::Load<engine::Sprite>("Trelix/UI/late")->GetTexture())
        << "the cache draws the packed picture";

    // An image of a missing picture has no sprite; one without a path is the white rectangle.
    EXPECT_EQ(TrelixUI::Image("Missing", _canvas, {.resourcePath = "Trelix/UI/none", .size = {10, 10}})
                  ->GetSprite(),
              nullptr);
    auto& white = TrelixUI::WhiteSprite();
    EXPECT_EQ(TrelixUI::Image("Plain", _canvas, {.size = {10, 10}})->GetSprite(), white);
    // One white pixel of an atlas page, white all round so that filtering at its edges stays white.
    const engine::Rect r = white->PixelRect();
    EXPECT_EQ(r.Size(), (engine::Vec2{1, 1}));
    EXPECT_EQ(white->GetTexture(), sprite->GetTexture()) << "shares a page with the pictures";
    const int top = white->GetTexture()->Height() - int(r.y) - 1;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(white->GetTexture()->GetPixel(int(r.x) + dx, top + dy), engine::Color::White())
                << dx << dy;
    EXPECT_FLOAT_EQ(white->PixelsPerUnit(), 1);
}

// What a player would notice if a builder got it wrong: a caption that swallows taps, a backdrop
// that leaves an edge uncovered, a button without its caption or one that does not click.
TEST_F(UiFactoryTest, BuildersPlaceWhatTheyBuildAndOnlyButtonsTakeTaps) {
    auto* image = TrelixUI::Image("Pic", _canvas, {.size = {120, 80}, .position = {10, -20}});
    EXPECT_EQ(image->GetNode().Parent(), _canvas);
    EXPECT_EQ(image->GetNode().GetRect().Size(), (engine::Vec2{120, 80}));
    EXPECT_EQ(image->GetNode().AnchoredPosition(), (engine::Vec2{10, -20}));

    // A picture over the board (a guide's hand) lets taps through to the animal below it.
    EXPECT_TRUE(image->RaycastTarget());
    EXPECT_FALSE(TrelixUI::Image("Hand", _canvas, {.size = {50, 50}, .input = TrelixUI::Input::PassesThrough})
                     ->RaycastTarget());

    auto* dim = TrelixUI::StretchImage("Dim", _canvas, {.color = engine::Color(0, 0, 0, 0.5f)});
    EXPECT_EQ(dim->GetNode().GetRect(), _canvas->GetRect());

    auto* text = TrelixUI::Text(
        "Caption", _canvas,
        {.value = "第 1 关", .fontSize = 40, .color = engine::Color(0.55f, 0.18f, 0.05f), .size = {340, 70}});
    EXPECT_EQ(text->GetFont(), TrelixUI::Font());
    EXPECT_FALSE(text->RaycastTarget());
    // A longer text (a translation) is drawn smaller rather than cut.
    EXPECT_EQ(text->RenderedFontSize(), 40);
    text->SetText("Level 1 of a long, long journey");
    EXPECT_LT(text->RenderedFontSize(), 40);
    EXPECT_GE(text->RenderedFontSize(), 20);
    EXPECT_FALSE(text->Layout().truncated);

    int clicks = 0;
    auto* button = TrelixUI::Button("Claim", _canvas,
                                    {.caption = "收下",
                                     .fontSize = 30,
                                     .color = engine::Color(1, 0.5f, 0.08f),
                                     .size = {260, 72},
                                     .position = {0, -155},
                                     .onClick = [&] { ++clicks; }});
    auto* caption = button->GetNode().FindPath("Label")->GetComponent<engine::Text>();
    EXPECT_EQ(caption->GetText(), "收下");
    EXPECT_FLOAT_EQ(caption->FontSize(), 30);
    EXPECT_FALSE(caption->RaycastTarget());
    _h->Frames(1);
    engine::Input::Tap(button->GetNode().LocalToScreen({}));
    _h->Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFactoryTest, LayersOverrideSortingAndOnlyAddInput) {
    EXPECT_EQ(TrelixUI::SetLayer(nullptr, 300), nullptr);

    auto* sparks = TrelixUI::Rect("Sparks", _canvas, {.size = {10, 10}});
    auto* canvas = TrelixUI::SetLayer(sparks, TrelixUI::EffectSortingOrder, TrelixUI::Input::PassesThrough);
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->OverrideSorting());
    EXPECT_EQ(canvas->SortingOrder(), 120);
    EXPECT_EQ(canvas->SortingLayerId(), 0);
    EXPECT_FALSE(sparks->GetComponent<engine::GraphicRaycaster>());

    auto* popup = TrelixUI::Rect("Popup", _canvas, {.size = {10, 10}});
    TrelixUI::SetLayer(popup, TrelixUI::PopupSortingOrder, TrelixUI::Input::Takes);
    EXPECT_TRUE(popup->GetComponent<engine::GraphicRaycaster>());
    // Asking for no input later keeps the tester in place.
    EXPECT_EQ(TrelixUI::SetLayer(popup, TrelixUI::ToastSortingOrder, TrelixUI::Input::PassesThrough),
              popup->GetComponent<engine::Canvas>());
    EXPECT_TRUE(popup->GetComponent<engine::GraphicRaycaster>());
    EXPECT_EQ(popup->GetComponent<engine::Canvas>()->SortingOrder(), 400);
}

TEST_F(UiFactoryTest, SceneLayersLiftTheListedNodesAndSkipTheRest) {
    // Listed nodes at the top level and deep in the tree, next to unlisted ones. "main" is there
    // only as the parent of a listed node.
    _h->LoadSceneJson("main",
                      R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "top"}, {"name": "win"}, {"name": "other"},
        {"name": "main", "children": [{"name": "levelParent", "children": [{"name": "进度条"}]}]}]}]})");
    auto* root = _h->Find("Canvas");
    TrelixUI::SetSceneLayers(root);
    // -1 means the node has no canvas at all. The path itself must exist, because the result of
    // FindPath is dereferenced.
    auto order = [&](const char* path) {
        auto* canvas = root->FindPath(path)->GetComponent<engine::Canvas>();
        return canvas ? canvas->SortingOrder() : -1;
    };
    EXPECT_EQ(order("top"), 200);
    EXPECT_EQ(order("main/levelParent/进度条"), 200);
    EXPECT_EQ(order("win"), 300);
    EXPECT_EQ(order("other"), -1);
    // Lifting the progress bar leaves the nodes above it alone; a canvas on "main" would sort its
    // whole subtree apart.
    EXPECT_EQ(order("main"), -1);

    // A scene with none of the listed nodes is left as it is, without a word.
    _h->LoadSceneJson("plain", TrelixTest::UiScene);
    // Cleared after the load, so that only lines from SetSceneLayers can count.
    _h->Log().Clear();
    TrelixUI::SetSceneLayers(_h->Find("Canvas"));
    // The one canvas is the scene's own, so nothing was added.
    EXPECT_EQ(engine::Canvas::All().size(), 1u);
    EXPECT_TRUE(_h->Log().Lines().empty());
}

TEST_F(UiFactoryTest, DestroyChildrenAndTheEventSystem) {
    for (const char* name : {"a", "b", "c"})
        TrelixUI::Rect(name, _canvas, {.size = {1, 1}});
    TrelixUI::DestroyChildren(_canvas);
    _h->Frames(1);
    EXPECT_EQ(_canvas->ChildCount(), 0);

    TrelixUI::EnsureEventSystem();
    TrelixUI::EnsureEventSystem();
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<engine::EventSystem>().size(), 1u);
    _h->LoadSceneJson("next", TrelixTest::UiScene);
    EXPECT_TRUE(engine::EventSystem::Current()); // kept across scene loads
}

TEST(UiFont, TheGameFontOrTheDefaultWithALoggedError) {
    {
        auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
        auto& font = TrelixUI::Font();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->Name(), "Trelix Chinese Dynamic");
        EXPECT_EQ(font->Settings().samplingSize, 64);
        EXPECT_EQ(font->Settings().padding, 6);
        EXPECT_EQ(font->Settings().atlasWidth, 2048);
        EXPECT_TRUE(font->Settings().multipleAtlases);
        EXPECT_TRUE(font->GetGlyph(U'关'));
        EXPECT_EQ(&TrelixUI::Font(), &font);
    }
    auto h = TrelixTest::StartEngine(); // an empty resource root
    TrelixUI::InitializeChineseFont();
    EXPECT_EQ(TrelixUI::Font(), engine::FontAsset::Default());
    EXPECT_EQ(h->Log().Count("Trelix Chinese font is missing from Resources/Trelix/Fonts."), 1);
}

} // namespace
