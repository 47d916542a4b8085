/*
 * Sizes an image's node from two rectangles read afresh on each call, the sprite's pixel rect and
 * the parent's rect. Apply attaches the component and fits once straight away; LateUpdate then
 * repeats the same Fit, which keeps no state of its own.
 */
#include "ui/TrelixBackgroundCover.h"

#include "engine/core/Node.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace TrelixPort {

void TrelixBackgroundCover::Apply(engine::Image* image) {
    if (!image) return;
    image->SetPreserveAspect(false); // the rectangle itself takes the picture's shape
    image->GetNode().GetOrAddComponent<TrelixBackgroundCover>()->Fit();
}

void TrelixBackgroundCover::Fit() {
    engine::Node& node = GetNode();
    const engine::Node* parent = node.Parent();
    const auto* image = node.GetComponent<engine::Image>();
    const auto& sprite = image ? image->GetSprite() : nullptr;
    if (!parent || !sprite) return;
    const engine::Rect picture = sprite->PixelRect();
    const engine::Rect room = parent->GetRect();
    if (picture.width <= 0 || picture.height <= 0) return;
    // The larger ratio leaves no gap on either axis: a 1000 x 500 picture in an 800 x 600 room
    // gives max(0.8, 1.2) = 1.2, so 1200 x 600, reaching 200 past the left and right edges.
    const float scale = std::max(room.width / picture.width, room.height / picture.height);
    const engine::Vec2 size{picture.width * scale, picture.height * scale};
    const engine::Vec2 centre{0.5f, 0.5f};
    // Set only what differs, so a screen at rest lays nothing out again.
    if (node.AnchorMin() != centre || node.AnchorMax() != centre) node.SetAnchors(centre, centre);
    if (node.Pivot() != centre) node.SetPivot(centre);
    if (node.AnchoredPosition() != engine::Vec2{}) node.SetAnchoredPosition({});
    if (node.SizeDelta() != size) node.SetSizeDelta(size);
}

} // namespace TrelixPort
