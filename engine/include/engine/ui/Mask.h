#pragma once
// Mask: clips the node's subtree to the shape of the node's graphic (through the stencil
// buffer, or a scissor box when that shape is a plain screen rectangle), and refuses pointer presses outside
// the node's rectangle so clipped content cannot be hit. With showMaskGraphic off the graphic only clips and
// is not drawn.

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiKind.h"

namespace engine {

class Mask : public Component, public IRaycastFilter {
public:
    Mask() { SetKindTag(static_cast<std::uint8_t>(UiKind::Mask)); }
    bool ShowMaskGraphic() const { return _showMaskGraphic; }
    void SetShowMaskGraphic(bool show) { _showMaskGraphic = show; }
    // Clipping needs a graphic on the same node; without one the mask does nothing.
    bool MaskEnabled() const;

    bool IsRaycastLocationValid(Vec2 screenPoint) const override;
    void Deserialize(SerializedFields& fields) override;

private:
    bool _showMaskGraphic{true};
};

} // namespace engine
