#pragma once
// One frame's geometry in screen space, in draw order, and its batching into draw calls.
//
// Batch() keeps what the picture looks like while merging as much as it can: an item may move
// before earlier items only when they do not overlap it on screen (by bounding box), so items that
// share a texture and material collapse into one draw call even when other items come between
// them in hierarchy order (the rows of a board: background, picture, label, background, ...).
// Mask stencil writes are barriers that nothing moves across. A mask that is a rectangle on the
// screen clips by a scissor box instead: its items carry the box, which is part of what a draw call
// shares, and nothing is written to the stencil for it.
//
// A draw call binds up to TextureSlots textures (pictures and distance-field glyph pages alike) and
// every vertex says which of them it samples and whether it is text. Between two stencil writes the
// textures are ranked by how many items use them and bound in that order, TextureSlots to a call,
// so a screen whose pictures lie on a few atlas pages, with its text on a glyph page or two, draws
// in one call wherever nothing of another set overlaps it.
//
// What is uploaded is kept small: a vertex is 20 bytes (GpuVertex), a text's outline colour, bold
// and outline width go once into a table of text styles that its vertices name, and the vertices
// are laid out in draw order, so a call of whole quads needs no indices of its own (the renderer
// draws it through a fixed quad index buffer); only a call with other triangles has 16-bit indices,
// relative to its first vertex.

#include "engine/render/PackedMesh.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Texture;

enum class StencilMode : std::uint8_t {
    Test, // draw where the stencil equals stencilLevel (no test at level 0)
    Push, // mask geometry: raise the stencil from stencilLevel - 1 to stencilLevel where it covers
    Pop,  // mask geometry again: lower it from stencilLevel back to stencilLevel - 1
};

struct DrawItem {
    Texture* texture{nullptr};
    Material material{Material::Sprite};
    StencilMode stencil{StencilMode::Test};
    bool colorWrite{true};
    std::uint16_t stencilLevel{0};
    bool scissored{false}; // drawn only inside `scissor` (screen pixels)
    Rect scissor;
    Rect bounds; // screen-space bounding box (within the scissor box when scissored)
    // Its vertices and triangles: section `section` of `mesh`, whose texture and material it has.
    const PackedMesh* mesh{nullptr};
    std::uint32_t section{0};
};

// Texture units a draw call binds (the vertices' `slot`).
inline constexpr int TextureSlots = 4;

struct DrawCommand {
    // The textures of the call's slots, `textureCount` of them; null is the engine's white texture.
    std::array<Texture*, TextureSlots> textures{};
    std::uint8_t textureCount{0};
    bool text{false}; // some of its vertices are distance-field text
    StencilMode stencil{StencilMode::Test};
    bool colorWrite{true};
    std::uint16_t stencilLevel{0};
    bool scissored{false};
    Rect scissor;
    std::uint32_t firstVertex{0}; // into DrawList::BatchedVertices()
    std::uint32_t vertexCount{0};
    // Whole quads (vertices 4k..4k+3 as two triangles 0-1-2, 2-3-0) need no indices; otherwise
    // the call's triangles are Indices()[firstIndex, firstIndex + indexCount), from firstVertex.
    bool quads{true};
    std::uint32_t firstIndex{0};
    std::uint32_t indexCount{0};
    std::uint32_t Triangles() const { return quads ? vertexCount / 2 : indexCount / 3; }
    // Member by member, so a field added here is compared too (FrameSignature relies on it).
    bool operator==(const DrawCommand&) const = default;
};

// A call's vertices are numbered from its first by 16-bit indices.
inline constexpr std::uint32_t MaxCallVertices = 65536;

class DrawList {
public:
    // Empties the list but keeps its memory, so a steady frame allocates nothing.
    void Clear();

    // Adds an item for every section of `mesh`, drawn as `item` says (its stencil, colour write,
    // clip and bounds). The mesh is read when the list is batched: it must outlive Batch().
    void AddMesh(const PackedMesh& mesh, DrawItem item);
    const std::vector<DrawItem>& Items() const { return _items; }

    // Orders and merges the items into draw commands (see the header comment).
    void Batch();
    const std::vector<GpuVertex>& BatchedVertices() const { return _batched; }
    const std::vector<std::uint16_t>& Indices() const { return _indices; }
    const std::vector<TextStyle>& TextStyles() const { return _styles; }
    const std::vector<DrawCommand>& Commands() const { return _commands; }
    // What the renderer sends for the frame: vertices, indices and, if any call draws text, the
    // text styles.
    std::size_t UploadBytes() const;

private:
    // The textures of one draw call's slots.
    struct SlotSet {
        std::array<Texture*, TextureSlots> textures{};
        std::uint8_t count{0};
        bool operator==(const SlotSet&) const = default;
    };
    void BatchSegment(std::size_t begin, std::size_t end);
    // Ranks the textures of [begin, end) by use and deals them out to slot sets in that order.
    void RankTextures(std::size_t begin, std::size_t end);
    void Emit(const DrawItem& item, const SlotSet& set, std::uint8_t slot);

    std::uint32_t StyleOf(const TextStyle& style);

    std::vector<DrawItem> _items;
    std::vector<TextStyle> _styles{TextStyle{}}; // the first is no outline, no bold
    std::vector<GpuVertex> _batched;
    std::vector<std::uint16_t> _indices;
    std::vector<DrawCommand> _commands;
    // Scratch of Batch(), kept between frames.
    std::vector<int> _depth;
    std::vector<int> _keyOf;
    struct Use {
        Texture* texture;
        std::uint32_t items;
        std::uint32_t first; // the first item that uses it: breaks ties, so ranks do not depend on capacity
        bool alone{false};   // one large item uses it: it gets a call of its own
        std::uint8_t set{0}, slot{0};
    };
    std::vector<Use> _uses;                    // textures of a segment, ranked
    std::vector<SlotSet> _sets;                // the slot sets of a segment's ranks
    std::vector<std::uint8_t> _setOf, _slotOf; // per item of the segment
    std::vector<std::uint32_t> _order;
    std::vector<std::uint32_t> _keyFirst;
    std::vector<std::uint32_t> _seen;
    static constexpr int GridSize = 16;
    std::vector<std::uint32_t> _cells[GridSize * GridSize];
};

} // namespace engine
