#pragma once
// The geometry a graphic gives the renderer: vertices (position, texture coordinate, colour and
// the distance-field parameters of text), triangles as indices, and sections that say which
// texture and material each run of triangles uses. A graphic fills its mesh in its own local
// space; the canvas moves it to screen space when it draws.

#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture;

// 8-bit RGBA, what vertices carry.
struct Color32 {
    std::uint8_t r{255};
    std::uint8_t g{255};
    std::uint8_t b{255};
    std::uint8_t a{255};

    constexpr bool operator==(const Color32&) const = default;
    static Color32 From(Color c) {
        auto to8 = [](float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
        return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
    }
};

enum class Material : std::uint8_t {
    Sprite,        // texture × vertex colour
    DistanceField, // signed-distance-field text: coverage from the texture's red channel
};

struct UIVertex {
    Vec2 position;
    Vec2 uv; // u right, v down (v = 0 is the top row of the texture)
    Color32 color;
    // Distance-field text only: the outline colour, how far the fill is grown (bold) and how wide
    // the outline band is, both in distance-field units (0.5 is the whole spread).
    Color32 outlineColor{0, 0, 0, 0};
    float dilate{0};
    float outlineWidth{0};
    // Member by member, so a field added here is compared too.
    bool operator==(const UIVertex&) const = default;
};

struct MeshSection {
    Texture* texture{nullptr}; // null draws with the engine's white texture
    Material material{Material::Sprite};
    std::uint32_t firstIndex{0};
    std::uint32_t indexCount{0};
};

class Mesh {
public:
    void Clear();
    bool Empty() const { return _indices.empty(); }

    // Later triangles use this texture and material; starts a new section when they change.
    void SetTexture(Texture* texture, Material material = Material::Sprite);

    std::uint32_t AddVertex(const UIVertex& v);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A rectangle from `min` to `max`; uvMin is the texel at `min`, uvMax the one at `max`.
    void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color32 color);
    // A quad from four corners in the order lower-left, upper-left, upper-right, lower-right.
    void AddQuad(const UIVertex (&corners)[4]);

    std::vector<UIVertex>& Vertices() { return _vertices; }
    const std::vector<UIVertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    std::vector<std::uint32_t>& Indices() { return _indices; }
    const std::vector<MeshSection>& Sections() const { return _sections; }
    // Copies every vertex and triangle `copies` times (effects that draw the shape again: shadows,
    // outlines). Copy k takes vertices [k*n, (k+1)*n) and the originals move after the copies, so
    // the copies draw underneath. Returns n, the number of vertices before the call.
    std::uint32_t AddCopiesUnderneath(int copies = 1);

    // Bounding box of the positions (empty rect at the origin for an empty mesh).
    Rect Bounds() const;

private:
    std::vector<UIVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<MeshSection> _sections;
};

} // namespace engine
