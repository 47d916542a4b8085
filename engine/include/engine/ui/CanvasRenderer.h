#pragma once
// The canvases' draw order and geometry for one frame. Collect() walks every root canvas and the
// nested canvases that override sorting (each one a layer), in hierarchy order, and notes for each
// graphic the canvas it belongs to, the canvas-group alpha and hit blocking it inherits and the
// stencil level of the masks around it. A mask whose shape is a plain rectangle on the screen (a
// white quad, not rotated) clips by a scissor box instead of the stencil, which costs no draw call.
// BuildDrawList() turns that into screen-space geometry and batches it; pointer raycasts read the same order
// back to front.

#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Canvas;
class DrawList;
class Graphic;

struct CanvasEntry {
    enum class Kind : std::uint8_t { Draw, MaskPush, MaskPop };
    Kind kind{Kind::Draw};
    bool showGraphic{true};    // a mask's own graphic is drawn (MaskPush)
    bool scissorMask{false};   // a mask entry that clips by the scissor box, not the stencil
    bool blocksRaycasts{true}; // no canvas group above it lets hits through
    std::uint16_t stencilLevel{0};
    Graphic* graphic{nullptr};
    Canvas* canvas{nullptr}; // the nearest canvas: its hit tester decides about hits
    float alpha{1};          // combined canvas-group alpha
    int sortingOrder{0};     // of the layer
    bool clipped{false};     // inside a mask: `clip` bounds what can show
    Rect clip;
    bool scissored{false}; // inside a rectangular mask: drawn only inside `scissor` (screen pixels)
    Rect scissor;
};

class CanvasRenderer {
public:
    // Updates the root canvases and collects the draw order of every active canvas.
    static const std::vector<CanvasEntry>& Collect();
    // Collect, then the geometry of every visible graphic into `list`, batched.
    static void BuildDrawList(DrawList& list, Vec2 screenSize);
};

} // namespace engine
