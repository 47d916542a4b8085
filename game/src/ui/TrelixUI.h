#pragma once
// TrelixUI: the game's thin layer over the engine's UI tree. Everything game code builds at run
// time comes from these builders, so all of it shares one font, one white sprite, one sprite cache
// and one set of defaults. It also owns the sorting layers: the game draws in one screen-space tree
// and lifts a node above its siblings by giving it a canvas of its own with an overriding order.
//
// Sections: layers · font and sprites · builders · behaviours · helpers

#include "engine/math/Math.h"
#include "engine/text/TextLayout.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class Button;
class Canvas;
class FontAsset;
class Image;
class Node;
class Sprite;
class Text;
} // namespace engine

namespace TrelixPort {

class TrelixEntranceAnimation;
class TrelixPulseAnimation;

class TrelixUI {
public:
    // --- Layers (a larger order draws on top) -------------------------------------------------------
    static constexpr int AnimalSortingOrder = 101;
    static constexpr int EffectSortingOrder = 120;
    static constexpr int HudSortingOrder = 200;
    static constexpr int BannerSortingOrder = 250;
    static constexpr int PopupSortingOrder = 300;
    static constexpr int ToastSortingOrder = 400;

    // Whether a layer's subtree takes pointer presses, or lets them through to what lies below.
    enum class Input { Takes, PassesThrough };
    // Gives root a canvas of its own at this order. A layer that takes input gets a hit tester if
    // it has none; one that passes presses through keeps a tester already there. Null root:
    // nothing, returns null.
    static engine::Canvas* SetLayer(engine::Node* root, int sortingOrder, Input input = Input::Takes);
    // Puts the HUD bars and popups of an authored scene on their layers; absent nodes are skipped.
    static void SetSceneLayers(engine::Node* root);

    // --- Font and sprites --------------------------------------------------------------------------
    static constexpr const char* FontPath = "Trelix/Fonts/NotoSansSC";
    static constexpr const char* FontName = "Trelix Chinese Dynamic";

    // Builds the game font before the first text exists (a start-up hook).
    static void InitializeChineseFont();
    // The game font: "Trelix/Fonts/NotoSansSC" as a dynamic distance-field font, or the text
    // renderer's default (logged) when the resource is missing.
    static const std::shared_ptr<engine::FontAsset>& Font();
    // A 1 x 1 opaque white sprite shared by every plain rectangle.
    static const std::shared_ptr<engine::Sprite>& WhiteSprite();
    // The picture at a resource path as a sprite (100 pixels per unit), cached on success; null
    // when missing, and tried again on the next call.
    static std::shared_ptr<engine::Sprite> LoadSprite(std::string_view resourcePath);
    // The picture at a resource path shrunk to at most `pixels` (keeping its shape) and packed into
    // the atlas, cached per path: a small preview of a full-screen picture batches with the
    // pictures around it and costs the fill of its own size. Null when the picture is missing.
    static std::shared_ptr<engine::Sprite> Thumbnail(std::string_view resourcePath, engine::Vec2 pixels);
    // Lets go of the font, the white sprite and the sprite cache (the engine's shutdown hook).
    static void ReleaseCaches();

    // --- Builders (sizes and positions in units of the parent; anchors and pivot centred) ----------
    // Each takes the node's name, its parent and a description of what differs from the defaults
    // written in the description, named with designated initializers:
    //     TrelixUI::Text("Message", panel, {.value = message, .fontSize = 26, .size = {600, 130}});
    // The fields come in one order (what is drawn, its box, then behaviour), which a call follows.
    // A bare node of that size at that position.
    struct RectDesc {
        engine::Vec2 size{};
        engine::Vec2 position{};
    };
    static engine::Node* Rect(std::string name, engine::Node* parent, RectDesc desc);
    // An image of the picture at resourcePath (the white sprite when empty), tinted by color and
    // kept in its own shape inside the box unless preserveAspect is off; with Input::Takes a
    // pointer target, so it blocks taps below it.
    struct ImageDesc {
        std::string resourcePath{};
        engine::Color color{engine::Color::White()};
        engine::Vec2 size{};
        engine::Vec2 position{};
        bool preserveAspect{true};
        Input input{Input::Takes};
    };
    static engine::Image* Image(std::string name, engine::Node* parent, ImageDesc desc);
    // An image that fills its parent exactly (backgrounds, full-screen dims), stretched to it.
    struct StretchDesc {
        std::string resourcePath{};
        engine::Color color{engine::Color::White()};
        Input input{Input::Takes};
    };
    static engine::Image* StretchImage(std::string name, engine::Node* parent, StretchDesc desc);
    // A text that would not fit its box at `fontSize` (a longer translation) is drawn smaller,
    // down to MinFitScale of it, rather than cut off.
    static constexpr float MinFitScale = 0.5f;
    static void ShrinkToFit(engine::Text* text, float fontSize);
    // A wrapped text in the game font, shrunk to fit (then truncated); never a pointer target.
    struct TextDesc {
        std::string value{};
        int fontSize{28};
        engine::Color color{engine::Color::White()};
        engine::Vec2 size{};
        engine::Vec2 position{};
        engine::TextAlignment alignment{engine::TextAlignment::MiddleCenter};
        bool bold{false};
    };
    static engine::Text* Text(std::string name, engine::Node* parent, TextDesc desc);
    // The text "Caption" written over a picture drawn with room for one (a badge's plate, a
    // banner's face), in the box the art pipeline's note gives: white and bold, one line shrunk to
    // fit; a rim > 0 is the pictures' dark-brown outline of that width.
    struct CaptionDesc {
        std::string value{};
        int fontSize{28};
        engine::Vec2 size{};
        engine::Vec2 position{};
        float rim{0};
    };
    static engine::Text* Caption(engine::Node* picture, CaptionDesc desc);
    // The game's logo (520 x 330) with its subtitle, as the authored screens show it; a pointer
    // target only with Input::Takes.
    static engine::Image* Logo(std::string name, engine::Node* parent, engine::Vec2 position,
                               Input input = Input::Takes);
    // A plain rectangle of color with a bold white caption "Label" of the button's size, and the
    // press feedback; onClick may be empty (a caller that binds its own).
    struct ButtonDesc {
        std::string caption{};
        int fontSize{28};
        engine::Color color{engine::Color::White()};
        engine::Vec2 size{};
        engine::Vec2 position{};
        std::function<void()> onClick{};
    };
    static engine::Button* Button(std::string name, engine::Node* parent, ButtonDesc desc);
    // A button drawn by the picture at resourcePath, with the press feedback and no colour tint.
    struct SpriteButtonDesc {
        std::string resourcePath{};
        engine::Vec2 size{};
        engine::Vec2 position{};
        bool preserveAspect{true};
        std::function<void()> onClick{};
    };
    static engine::Button* SpriteButton(std::string name, engine::Node* parent, SpriteButtonDesc desc);
    // A plain rectangle of color with a brown outline; returns its node.
    struct PanelDesc {
        engine::Color color{engine::Color::White()};
        engine::Vec2 size{};
        engine::Vec2 position{};
    };
    static engine::Node* Panel(std::string name, engine::Node* parent, PanelDesc desc);

    // --- Behaviours --------------------------------------------------------------------------------
    static TrelixPulseAnimation* AnimatePulse(engine::Node* target, float amount = 0.045f,
                                              float speed = 2.2f);
    static TrelixEntranceAnimation* AnimateEntrance(engine::Node* target);

    // --- Helpers -----------------------------------------------------------------------------------
    // Makes sure an active input event system exists (kept across scene loads).
    static void EnsureEventSystem();
    // Destroys every child of parent, last child first.
    static void DestroyChildren(engine::Node* parent);
    // Scales a popup's frame down about its pivot until it, and what hangs off it (a title ribbon,
    // a close button), lies inside its parent with `margin` units to spare on every side; a frame
    // that fits keeps scale 1. Contents behind a mask or in a scroll view do not count. Returns the
    // scale, which the caller uses for entrance animations.
    static float FitInParent(engine::Node* frame, float margin = 8);
    // Below 10000: the number with "," group separators (9999 -> "9,999"); from 10000 on: tens of
    // thousands with one decimal and "万" (12345 -> "1.2万").
    static std::string FormatNumber(int number);
    // "第 12 关": a level as every screen names it.
    static std::string LevelCaption(int level);
};

} // namespace TrelixPort
