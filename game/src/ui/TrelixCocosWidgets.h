#pragma once
// TrelixCocosWidgets: small operations that make nodes of the converted authored scenes behave —
// turn a node into a button, restyle an authored text, show a catalog picture, lay out a scroll
// list. Every operation takes an authored node and a path under it (names joined by "/",
// resolved child by child).

#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Image;
class ScrollRect;
} // namespace engine

namespace TrelixPort {

struct TrelixCollectionItem;

class TrelixCocosWidgets {
public:
    // The node at `path` from a scene's screen root: names joined by "/", child by child; a single
    // name that is not a direct child is searched for among all descendants, depth first, parents
    // before their children, inactive nodes included. Null for an empty path or a null root.
    static engine::Node* FindInScene(engine::Node* screen, std::string_view path);
    // Stretches the popup's first "mask", "mask2", "gameover_bg" or "bg" child over it and makes
    // its graphic catch taps, so that the popup holds the taps meant for what lies behind it.
    static void StretchPopupMask(engine::Node* popup);
    // Makes the node at `path` a clickable button (adding one if it has none) bound to `action`
    // with the press feedback; its own graphic becomes the pointer target. A missing path is ignored.
    static void Bind(engine::Node* root, std::string_view path, std::function<void()> action);
    // Restyles the authored text at `path` (which must exist and carry a text): shown, scale 1,
    // `size`, the game font in bold, no wrapping, shrunk to fit (TrelixUI::ShrinkToFit) and past
    // that an ellipsis, no taps.
    static engine::Text* Label(engine::Node* root, std::string_view path, const std::string& value,
                               engine::Vec2 size, float fontSize, engine::TextAlignment alignment);
    // Shows a catalog item's picture on the node at `path` (adding an image if it has none).
    static engine::Image* Picture(engine::Node* root, std::string_view path, const TrelixCollectionItem& item,
                                  engine::Vec2 size);
    // A multi-line description box: wraps, shrinks between point sizes 13 and 22, then cuts off.
    static engine::Text* CollectionDescription(engine::Node* root, std::string_view path,
                                               const std::string& value, engine::Vec2 size,
                                               engine::Vec2 position);
    // Prepares a scroll list's content for placement by code: layout switches off, anchored at the
    // top centre of its parent with pivot (0.5, 1), `width` × `height` at (0, 0).
    static void TopContent(engine::Node* content, float width, float height);
    // Makes `owner` a vertical, clamped scroll list of `content` seen through `viewport`.
    static engine::ScrollRect* Scroll(engine::Node* owner, engine::Node* viewport, engine::Node* content);
};

} // namespace TrelixPort
