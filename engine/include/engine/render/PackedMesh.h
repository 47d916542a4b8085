#pragma once
// A mesh as the draw list takes it: its vertices moved to the screen and packed into the 20-byte
// GpuVertex the renderer uploads, its triangles in sections of one texture and material, and its
// bounding box on the screen. A graphic keeps its packed mesh between frames and packs it again
// only when the mesh, the matrix to the screen or the tint changed, so a frame in which little moves
// packs little: the draw list copies packed vertices into draw order and marks their slots.

#include "engine/render/Mesh.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Texture;

// A vertex as the renderer uploads it, in screen space.
struct GpuVertex {
    Vec2 position;
    std::uint16_t u{0}, v{0}; // the texture coordinate in steps of 1 / UvUnit
    Color32 color;
    // Bits 0-1: the slot of its call's textures it samples; bit 2: distance-field text; the rest:
    // its entry in DrawList::TextStyles() (text only).
    std::uint32_t info{0};
    bool operator==(const GpuVertex&) const = default;
};
static_assert(sizeof(GpuVertex) == 20);

inline constexpr std::uint32_t UvUnit = 32768; // 1.0 in GpuVertex::u and v
inline constexpr std::uint32_t TextBit = 4;
inline constexpr int StyleShift = 3;

// How a text's vertices are drawn besides their colour; one RGBA32UI texel on the GPU.
struct TextStyle {
    Color32 outlineColor{0, 0, 0, 0};
    float dilate{0};
    float outlineWidth{0};
    std::uint32_t unused{0};
    bool operator==(const TextStyle&) const = default;
};
static_assert(sizeof(TextStyle) == 16);

class PackedMesh {
public:
    // One run of the mesh's triangles on one texture and material.
    struct Section {
        Texture* texture{nullptr}; // null draws with the engine's white texture
        Material material{Material::Sprite};
        std::uint32_t firstVertex{0}; // the vertices its triangles use
        std::uint32_t vertexCount{0};
        // Whole quads of consecutive vertices (as Mesh::AddQuad makes them) need no indices;
        // other triangles are Indices()[firstIndex, firstIndex + indexCount), from firstVertex.
        bool quads{true};
        std::uint32_t firstIndex{0};
        std::uint32_t indexCount{0};
    };
    // Vertices [first, end) share a text style other than the plain one (TextStyle{}): their
    // entry in the frame's table of styles is found when they are drawn.
    struct StyleRun {
        std::uint32_t first{0};
        std::uint32_t end{0};
        TextStyle style;
    };

    // Packs `mesh` moved by `toScreen`, its colours multiplied by `tint`, unless it holds that
    // already: after Forget(), the next Pack packs whatever it is given.
    void Pack(const Mesh& mesh, const Matrix2D& toScreen = {}, Color tint = Color::White());
    // The mesh changed.
    void Forget() { _packed = false; }

    std::span<const GpuVertex> Vertices() const { return _vertices; }
    std::span<const Section> Sections() const { return _sections; }
    std::span<const std::uint32_t> Indices() const { return _indices; }
    std::span<const StyleRun> Styles() const { return _styles; }
    // The vertices' bounding box on the screen.
    const Rect& Bounds() const { return _bounds; }

private:
    bool _packed{false};
    Matrix2D _toScreen;
    Color _tint;
    std::vector<GpuVertex> _vertices;
    std::vector<Section> _sections;
    std::vector<std::uint32_t> _indices;
    std::vector<StyleRun> _styles;
    Rect _bounds;
};

} // namespace engine
