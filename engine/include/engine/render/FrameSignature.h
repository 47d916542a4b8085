#pragma once
// What a presented frame was made of: its batched geometry, its draw calls, the version of every
// texture they bind and the screen size. A frame whose draw list matches the last presented one
// would put the same pixels on the screen, so a window can skip drawing and presenting it.
//
// NOTE: the match is exact by construction, not a guess from dirty flags: the renderer draws a
// frame from nothing but these (the clear colour is fixed per display), and a texture's version
// changes with every change of its pixels or filter and is never shared with another texture.
// Recording and matching allocate nothing once the buffers have grown.

#include "engine/render/DrawList.h"

#include <cstdint>
#include <vector>

namespace engine {

class FrameSignature {
public:
    // The list must be batched (DrawList::Batch) as the renderer draws it.
    bool Matches(const DrawList& list, int width, int height) const;
    void Record(const DrawList& list, int width, int height);
    // Matches nothing until the next Record (a new context, an exposed window).
    void Forget() { _valid = false; }

private:
    bool _valid{false};
    int _width{0};
    int _height{0};
    std::vector<GpuVertex> _vertices;
    std::vector<std::uint16_t> _indices;
    std::vector<TextStyle> _styles;
    std::vector<DrawCommand> _commands;
    std::vector<std::uint64_t> _versions; // of each command's textures, in order
};

} // namespace engine
