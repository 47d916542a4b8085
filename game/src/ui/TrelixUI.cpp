// TrelixUI: layers, the font, sprites, builders and helpers. FormatNumber is in TrelixFormat.cpp.
#include "ui/TrelixUI.h"

#include "data/TrelixScenePaths.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/StaticReset.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/text/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/TrelixAnimations.h"
#include "ui/TrelixButtonFeedback.h"

#include <algorithm>
#include <array>

namespace TrelixPort {

namespace {

// The caches behind the getters below, gathered in one struct so that ReleaseCaches can drop them
// with a single assignment. The sprites map holds full pictures under their resource path and
// thumbnails under the path plus "#thumbnail", so the two kinds of the same picture don't collide.
struct UiState {
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> sprites;
    std::shared_ptr<engine::FontAsset> font;
    std::shared_ptr<engine::Sprite> white;
};

// A function-local static is built on first use, so code that runs while other globals are still
// being constructed can ask for a font or sprite without depending on their order.
UiState& S() {
    static UiState state;
    return state;
}

engine::StaticReset s_reset([] { TrelixUI::ReleaseCaches(); });

// The authored nodes that live on their own layers, by path from the scene's canvas. The popups
// named here and not in the table are those of converted scenes that the shipped ones leave out.
namespace Main = ScenePaths::Main;
namespace Start = ScenePaths::Start;
// One table serves both the main and the start scene, since SetSceneLayers skips a path its scene
// lacks. The array size is written out: when adding a path, raise it too, or the extra entry won't
// compile. A size larger than the list would leave empty paths at the end to be looked up.
constexpr std::array<std::string_view, 5> HudNodes{Main::TopBar, Main::BottomBar, Main::ProgressBar,
                                                   Start::TopBar, Start::BottomBar};
constexpr std::array<std::string_view, 15> PopupNodes{Main::VictoryScreen,
                                                      "win",
                                                      Start::SettingsPopup,
                                                      "bgstore",
                                                      "daoju_pop",
                                                      "nonead_pop",
                                                      Start::HandbookPopup,
                                                      Start::SkinPopup,
                                                      Start::LoginRewardPopup,
                                                      Start::RankPopup,
                                                      Start::RegionPopup,
                                                      Start::LimitPopup,
                                                      "desktoptip",
                                                      "diqutishi",
                                                      "zhanduitishi"};

// The part after the last slash, used to name cached sprites: "Trelix/UI/logo" gives "logo", and a
// path without a slash comes back whole.
std::string LastSegment(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

// --- Layers ----------------------------------------------------------------------------------------

engine::Canvas* TrelixUI::SetLayer(engine::Node* root, int sortingOrder, Input input) {
    if (!root) return nullptr;
    // Reusing a canvas already there makes repeated calls harmless: a second call on the same root
    // just moves it to the new order.
    auto* canvas = root->GetOrAddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingLayerId(0);
    canvas->SetSortingOrder(sortingOrder);
    // The check keeps a second call, or an authored node with its own raycaster, from ending up
    // with two.
    if (input == Input::Takes && !root->GetComponent<engine::GraphicRaycaster>())
        root->AddComponent<engine::GraphicRaycaster>();
    return canvas;
}

void TrelixUI::SetSceneLayers(engine::Node* root) {
    if (!root) return;
    // The HUD goes to 200 and the popups to 300, so an open popup covers the bars, with room
    // between them for the banner order, 250.
    for (std::string_view path : HudNodes)
        if (auto* node = root->FindPath(path)) SetLayer(node, HudSortingOrder, Input::Takes);
    for (std::string_view path : PopupNodes)
        if (auto* node = root->FindPath(path)) SetLayer(node, PopupSortingOrder, Input::Takes);
}

// --- Font and sprites ------------------------------------------------------------------------------

void TrelixUI::InitializeChineseFont() {
    // Also the engine's default, so what the engine draws by itself (the desktop video stand-in's
    // captions) shows Chinese rather than asking a system font for glyphs it may lack.
    engine::FontAsset::SetDefault(Font());
}

// Returns a reference to the cache slot itself, filled on the first call. Copy the pointer to keep
// the font alive: after ReleaseCaches the slot is empty until the next call fills it again.
const std::shared_ptr<engine::FontAsset>& TrelixUI::Font() {
    auto& font = S().font;
    if (font) return font;
    if (auto file = engine::Resources::Load<engine::Font>(FontPath)) {
        engine::FontAssetSettings settings;
        settings.name = FontName;
        // A glyph sampled at 64 with 6 pixels of padding on each side takes about 76 pixels, so a
        // 2048 page holds roughly 26 x 26 = 676 of them. Raising either value lowers the count
        // that the page size below relies on.
        settings.samplingSize = 64;
        settings.padding = 6;
        // One page holds about 700 of the font's CJK glyphs: a session's texts share it, so a screen
        // never needs a second glyph texture beside its sprite atlases (one call binds four).
        settings.atlasWidth = 2048;
        settings.atlasHeight = 2048;
        settings.multipleAtlases = true;
        font = engine::FontAsset::Create(file, settings);
    }
    // The fallback goes into the same slot, so once a default font is found later calls return it
    // without another load attempt or another log line, even if the resource has since appeared.
    if (!font) {
        engine::Log::Error("Trelix Chinese font is missing from Resources/Trelix/Fonts.");
        font = engine::FontAsset::Default();
    }
    return font;
}

// Built on the first call and, like Font, returned as a reference to the slot, which ReleaseCaches
// empties.
const std::shared_ptr<engine::Sprite>& TrelixUI::WhiteSprite() {
    auto& white = S().white;
    if (!white) {
        // A white pixel in the shared atlas (its border keeps it white at every edge), so shades and
        // bars batch with the pictures around them.
        auto pixel = engine::Texture::Filled("TrelixWhite", 1, 1, engine::Color::White());
        white = engine::SpriteAtlas::Shared().Add(pixel, "TrelixWhite", 1.0f);
    }
    return white;
}

void TrelixUI::ReleaseCaches() {
    // Drops this cache's references; a sprite or font still held elsewhere through its shared_ptr
    // lives on. The getters rebuild what they need on their next call.
    S() = UiState{};
}

std::shared_ptr<engine::Sprite> TrelixUI::LoadSprite(std::string_view resourcePath) {
    auto& sprites = S().sprites;
    std::string key(resourcePath);
    if (auto it = sprites.find(key); it != sprites.end()) return it->second;
    auto packed = engine::Resources::Load<engine::Sprite>(resourcePath);
    // Returning before the emplace keeps a failure out of the cache, which is what lets a later
    // call try again.
    if (!packed) return nullptr;
    // The same picture in the atlas under the cache's own name (and the resource path).
    auto sprite = std::make_shared<engine::Sprite>(*packed);
    // The new name goes on the copy, so the sprite that Resources handed out keeps its own.
    // "Trelix/UI/logo" becomes "logo_RuntimeSprite".
    sprite->SetName(LastSegment(resourcePath) + "_RuntimeSprite");
    sprites.emplace(std::move(key), sprite);
    return sprite;
}

std::shared_ptr<engine::Sprite> TrelixUI::Thumbnail(std::string_view resourcePath, engine::Vec2 pixels) {
    auto& sprites = S().sprites;
    // The key leaves out the size: the first call for a path settles how large its thumbnail is,
    // and later calls get that same sprite whatever `pixels` they pass, until the caches are
    // released.
    std::string key = std::string(resourcePath) + "#thumbnail";
    if (auto it = sprites.find(key); it != sprites.end()) return it->second;
    // The picture is read for the thumbnail alone and not kept: a full-screen background costs
    // megabytes that no screen shows at that size.
    auto picture =
        engine::Texture::LoadFile(engine::Resources::Resolve(resourcePath, engine::PictureExtensions()));
    if (!picture) return nullptr;
    const float width = float(picture->Width()), height = float(picture->Height());
    // The tighter side decides, and the 1 stops a small picture from being enlarged. A 1000 x 2000
    // picture in a 200 x 300 box has ratios 0.2 and 0.15, so it shrinks by 0.15 to 150 x 300.
    const float scale = std::min({pixels.x / width, pixels.y / height, 1.0f});
    const std::string name = LastSegment(resourcePath) + "_Thumbnail";
    auto small = picture->Downscaled({0, 0, width, height}, int(std::lround(width * scale)),
                                     int(std::lround(height * scale)), name);
    // Scaling the pixels per unit along with the picture keeps its size in units: at 0.15 the
    // 150-pixel width at 15 pixels a unit is 10 units, the same as 1000 pixels at 100.
    auto sprite =
        engine::SpriteAtlas::Shared().Add(small, name, 100 * scale); // a picture is 100 pixels a unit
    sprites.emplace(std::move(key), sprite);
    return sprite;
}

// --- Builders --------------------------------------------------------------------------------------

engine::Node* TrelixUI::Rect(std::string name, engine::Node* parent, RectDesc desc) {
    auto* node = engine::Node::Create(std::move(name), parent);
    node->SetSizeDelta(desc.size);
    node->SetAnchoredPosition(desc.position);
    return node;
}

engine::Image* TrelixUI::Image(std::string name, engine::Node* parent, ImageDesc desc) {
    auto* image = Rect(std::move(name), parent, {.size = desc.size, .position = desc.position})
                      ->AddComponent<engine::Image>();
    // The white sprite stands for an empty path, not for a missing picture: when LoadSprite finds
    // nothing, the image is given a null sprite.
    image->SetSprite(desc.resourcePath.empty() ? WhiteSprite() : LoadSprite(desc.resourcePath));
    image->SetColor(desc.color);
    image->SetPreserveAspect(desc.preserveAspect);
    image->SetRaycastTarget(desc.input == Input::Takes);
    return image;
}

engine::Image* TrelixUI::StretchImage(std::string name, engine::Node* parent, StretchDesc desc) {
    auto* image = Image(std::move(name), parent,
                        {.resourcePath = std::move(desc.resourcePath),
                         .color = desc.color,
                         .preserveAspect = false,
                         .input = desc.input});
    auto& node = image->GetNode();
    // With the anchors on the parent's corners, the size delta is measured against the parent's
    // size, so zero means an exact fit. Size and position are written after the anchors so that
    // they are zero under the new anchors, whatever the centred ones left.
    node.SetAnchors({0, 0}, {1, 1});
    node.SetSizeDelta({0, 0});
    node.SetAnchoredPosition({0, 0});
    return image;
}

// Sets the upper end of the range to the wanted size, so a short text isn't enlarged to fill its
// box: 28 gives a range of 14 to 28.
void TrelixUI::ShrinkToFit(engine::Text* text, float fontSize) {
    text->SetFontSize(fontSize);
    text->SetAutoSize(true);
    text->SetAutoSizeRange(fontSize * MinFitScale, fontSize);
}

engine::Text* TrelixUI::Text(std::string name, engine::Node* parent, TextDesc desc) {
    auto* text = Rect(std::move(name), parent, {.size = desc.size, .position = desc.position})
                     ->AddComponent<engine::Text>();
    text->SetFont(Font());
    text->SetFontSize(static_cast<float>(desc.fontSize));
    text->SetColor(desc.color);
    text->SetText(std::move(desc.value));
    text->SetAlignment(desc.alignment);
    ShrinkToFit(text, static_cast<float>(desc.fontSize));
    text->SetWordWrapping(true);
    text->SetBold(desc.bold);
    text->SetOverflow(engine::TextOverflow::Truncate);
    // Keeps a label from catching presses meant for what it is drawn on, such as the image under a
    // button's caption.
    text->SetRaycastTarget(false);
    return text;
}

engine::Text* TrelixUI::Caption(engine::Node* picture, CaptionDesc desc) {
    auto* text = Text("Caption", picture,
                      {.value = std::move(desc.value),
                       .fontSize = desc.fontSize,
                       .size = desc.size,
                       .position = desc.position,
                       .bold = true});
    // Undoes the wrapping that Text turned on, so a long caption gets smaller on its one line
    // instead of breaking into two.
    text->SetWordWrapping(false);
    if (desc.rim > 0) {
        auto* outline = text->GetNode().AddComponent<engine::Outline>();
        outline->SetEffectColor({0.35f, 0.16f, 0.07f, 1});
        outline->SetEffectDistance({desc.rim, -desc.rim});
    }
    return text;
}

engine::Image* TrelixUI::Logo(std::string name, engine::Node* parent, engine::Vec2 position, Input input) {
    auto* logo =
        Image(std::move(name), parent,
              {.resourcePath = "Trelix/UI/logo", .size = {520, 330}, .position = position, .input = input});
    // The picture is 330 units tall about its centre, from -165 to 165. A 54-unit box at -119
    // spans -146 to -92, which keeps the subtitle inside its lower edge.
    Caption(&logo->GetNode(), {.value = engine::Strings::Get("logo.subtitle"),
                               .fontSize = 36,
                               .size = {260, 54},
                               .position = {0, -119},
                               .rim = 3})
        ->SetCharacterSpacing(16);
    return logo;
}

engine::Button* TrelixUI::Button(std::string name, engine::Node* parent, ButtonDesc desc) {
    auto* image =
        Image(std::move(name), parent,
              {.color = desc.color, .size = desc.size, .position = desc.position, .preserveAspect = false});
    // The button sits on the image's own node, and Image makes that a pointer target by default,
    // so the whole rectangle takes presses. The label is a child that takes none.
    auto* button = image->GetNode().AddComponent<engine::Button>();
    TrelixButtonFeedback::Bind(button, std::move(desc.onClick));
    auto* label =
        Text("Label", &image->GetNode(),
             {.value = std::move(desc.caption), .fontSize = desc.fontSize, .size = desc.size, .bold = true});
    auto* shadow = label->GetNode().AddComponent<engine::Shadow>();
    shadow->SetEffectColor({0, 0, 0, 0.35f});
    shadow->SetEffectDistance({2, -2});
    return button;
}

engine::Button* TrelixUI::SpriteButton(std::string name, engine::Node* parent, SpriteButtonDesc desc) {
    auto* image = Image(std::move(name), parent,
                        {.resourcePath = std::move(desc.resourcePath),
                         .size = desc.size,
                         .position = desc.position,
                         .preserveAspect = desc.preserveAspect});
    auto* button = image->GetNode().AddComponent<engine::Button>();
    // Turns off the button's own look for each state, leaving the response to a press to
    // TrelixButtonFeedback and the artwork in its own colours.
    button->SetTransition(engine::Transition::None);
    TrelixButtonFeedback::Bind(button, std::move(desc.onClick));
    return button;
}

engine::Node* TrelixUI::Panel(std::string name, engine::Node* parent, PanelDesc desc) {
    // Leaves input at its default, so the panel takes presses and they don't reach what lies
    // behind it.
    auto* image =
        Image(std::move(name), parent,
              {.color = desc.color, .size = desc.size, .position = desc.position, .preserveAspect = false});
    auto* outline = image->GetNode().AddComponent<engine::Outline>();
    outline->SetEffectColor({0.45f, 0.18f, 0.08f, 0.55f});
    outline->SetEffectDistance({4, -4});
    return &image->GetNode();
}

// --- Behaviours ------------------------------------------------------------------------------------

TrelixPulseAnimation* TrelixUI::AnimatePulse(engine::Node* target, float amount, float speed) {
    if (!target) return nullptr;
    // Adds a component on each call without looking for one already there, so call it once per
    // node and change Amount and Speed through the returned pointer.
    auto* pulse = target->AddComponent<TrelixPulseAnimation>();
    pulse->Amount = amount;
    pulse->Speed = speed;
    return pulse;
}

TrelixEntranceAnimation* TrelixUI::AnimateEntrance(engine::Node* target) {
    return target ? target->AddComponent<TrelixEntranceAnimation>() : nullptr;
}

// --- Helpers ---------------------------------------------------------------------------------------

void TrelixUI::EnsureEventSystem() {
    engine::EventSystem::Ensure();
}

void TrelixUI::DestroyChildren(engine::Node* parent) {
    if (!parent) return;
    // Counting down keeps the indices still to come correct even if a destroyed child leaves the
    // list at once.
    for (int i = parent->ChildCount() - 1; i >= 0; --i)
        engine::Destroy(parent->Child(i));
}

namespace {

// An upright box in world space that grows to hold each node added. It has no empty state: the
// caller must start min and max at a real point, as FitInParent does with the pivot.
struct Bounds {
    engine::Vec2 min, max;
    void Add(const engine::Node& node) {
        // Going through the corners one by one, instead of trusting two opposite ones, keeps the
        // box right for a rotated node.
        for (engine::Vec2 c : node.WorldCorners()) {
            min = {std::min(min.x, c.x), std::min(min.y, c.y)};
            max = {std::max(max.x, c.x), std::max(max.y, c.y)};
        }
    }
};

// The frame and what it draws outside itself; a masked or scrolled list shows only its window.
void AddVisible(const engine::Node& node, Bounds& bounds) {
    // The node's own frame is added before the mask test, so a list's window counts while its
    // contents don't. Inactive children are left out with their whole subtree.
    bounds.Add(node);
    if (node.GetComponent<engine::Mask>() || node.GetComponent<engine::ScrollRect>()) return;
    for (int i = 0; i < node.ChildCount(); ++i)
        if (const engine::Node* child = node.Child(i); child->ActiveSelf()) AddVisible(*child, bounds);
}

} // namespace

// Measures in world space how far the frame's visible content reaches from the pivot on each side,
// compares that with the room the parent leaves there, and keeps the smallest ratio. Without a
// frame or parent it returns 1 and changes nothing.
float TrelixUI::FitInParent(engine::Node* frame, float margin) {
    engine::Node* parent = frame ? frame->Parent() : nullptr;
    if (!parent) return 1;
    // Back to full size before measuring, so a repeated call, say after the contents changed,
    // doesn't build on the last result. The forced update must follow, so that the corners read
    // below reflect the new scale and any pending layout.
    frame->SetLocalScale(1);
    engine::Canvas::ForceUpdateCanvases();
    const auto area = parent->WorldCorners();
    const engine::Rect local = parent->GetRect();
    // A parent with no height would mean dividing by zero below; the frame is left at scale 1.
    if (local.height <= 0) return 1;
    // Turns the margin into world units. A parent 1334 units tall that covers 667 has a unit of
    // 0.5, so a margin of 8 becomes 4.
    const float unit = (area[2].y - area[0].y) / local.height; // pixels per reference unit
    const engine::Vec2 low = area[0] + engine::Vec2{margin, margin} * unit;
    const engine::Vec2 high = area[2] - engine::Vec2{margin, margin} * unit;

    const auto corners = frame->WorldCorners();
    // The pivot's world position, interpolated between the lower-left and upper-right corners. It
    // is the point that stays put when the frame is scaled, which is why all four sides are
    // measured from it.
    const engine::Vec2 pivot{corners[0].x + (corners[2].x - corners[0].x) * frame->Pivot().x,
                             corners[0].y + (corners[2].y - corners[0].y) * frame->Pivot().y};
    // Starting from the pivot keeps each extent below at zero or more, even if everything visible
    // lies to one side of it.
    Bounds bounds{pivot, pivot};
    AddVisible(*frame, bounds);
    float scale = 1;
    // Lowers the scale until one side fits. With 300 of room and content reaching 400, it drops to
    // 0.75; a later side at 0.9 leaves it there. Nothing reaching out on a side sets no limit and
    // avoids a division by zero, and a pivot beyond the margin counts as no room, giving scale 0.
    auto limit = [&](float room, float extent) {
        if (extent > 0) scale = std::min(scale, std::max(0.0f, room) / extent);
    };
    // Each side is checked by itself because the pivot may be off centre and a ribbon or close
    // button may stick out on just one side.
    limit(high.y - pivot.y, bounds.max.y - pivot.y);
    limit(pivot.y - low.y, pivot.y - bounds.min.y);
    limit(high.x - pivot.x, bounds.max.x - pivot.x);
    limit(pivot.x - low.x, pivot.x - bounds.min.x);
    frame->SetLocalScale(scale);
    return scale;
}

} // namespace TrelixPort
