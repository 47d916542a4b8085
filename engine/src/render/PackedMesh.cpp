/*
 * Turns a mesh into arrays shaped for drawing: positions already transformed to the screen, tinted
 * colours and texture coordinates packed into 16 bits. Text styles stay out of the vertices and
 * are kept as runs of vertex indices. Each non-empty section then becomes either a run of quads,
 * which needs no stored indices, or a vertex range with indices of its own. The last matrix and
 * tint are remembered so that an unchanged call costs nothing.
 */
#include "engine/render/PackedMesh.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

Color32 Multiply(Color32 c, const Color& m) {
    auto mul = [](std::uint8_t v, float f) {
        // The clamp keeps a tint above 1 from overflowing the byte.
        return static_cast<std::uint8_t>(Clamp01(v / 255.0f * f) * 255.0f + 0.5f);
    };
    return {mul(c.r, m.r), mul(c.g, m.g), mul(c.b, m.b), mul(c.a, m.a)};
}

// Textures clamp to their edges, so a coordinate past them samples as the edge does. In steps of
// 1/UvUnit, a texel's edge on a texture of a power-of-two size up to UvUnit is exact, as in a float.
std::uint16_t PackUv(float v) {
    // Adding 0.5 makes the truncating cast round to the nearest step.
    return static_cast<std::uint16_t>(std::min(std::max(v, 0.0f), 1.0f) * float(UvUnit) + 0.5f);
}

// Whether indices are whole quads of consecutive vertices, as Mesh::AddQuad makes them.
bool QuadRun(const std::uint32_t* index, std::uint32_t count) {
    if (count % 6 != 0) return false;
    // Reads index[0] even for a count of 0, so the caller must skip empty sections first.
    for (std::uint32_t q = 0, first = index[0]; q < count; q += 6, first += 4) {
        const std::uint32_t* i = index + q;
        // With first = 8 the six indices must be 8, 9, 10, 10, 11, 8, and the next quad must start
        // at 12.
        if (i[0] != first || i[1] != first + 1 || i[2] != first + 2 || i[3] != first + 2 ||
            i[4] != first + 3 || i[5] != first)
            return false;
    }
    return true;
}

// Whether the vertex carries a text style other than the plain one, compared as bits.
bool Styled(const UIVertex& v) {
    std::uint32_t outline, dilate, width;
    std::memcpy(&outline, &v.outlineColor, 4);
    std::memcpy(&dilate, &v.dilate, 4);
    std::memcpy(&width, &v.outlineWidth, 4);
    return (outline | dilate | width) != 0;
}

} // namespace

void PackedMesh::Pack(const Mesh& mesh, const Matrix2D& toScreen, Color tint) {
    // The mesh is not compared: with _packed set and the same matrix and tint, changed vertices
    // are not picked up.
    if (_packed && toScreen == _toScreen && tint == _tint) return;
    _packed = true;
    _toScreen = toScreen;
    _tint = tint;

    const std::vector<UIVertex>& source = mesh.Vertices();
    _vertices.resize(source.size());
    _styles.clear();
    const bool plain = tint == Color::White();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::size_t k = 0; k < source.size(); ++k) {
        const UIVertex& v = source[k];
        GpuVertex& out = _vertices[k];
        const Vec2 p = toScreen.TransformPoint(v.position);
        out.position = p;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
        out.u = PackUv(v.uv.x);
        out.v = PackUv(v.uv.y);
        out.color = plain ? v.color : Multiply(v.color, tint);
        out.info = 0;
        if (!Styled(v)) continue;
        const TextStyle style{plain ? v.outlineColor : Multiply(v.outlineColor, tint), v.dilate,
                              v.outlineWidth};
        const auto index = static_cast<std::uint32_t>(k);
        // Vertices 4 to 7 of one style give a single run {4, 8}; a plain vertex between two styled
        // ones breaks the run.
        if (!_styles.empty() && _styles.back().end == index && _styles.back().style == style)
            ++_styles.back().end;
        else
            _styles.push_back({index, index + 1, style});
    }
    _bounds = Rect::MinMax({x0, y0}, {x1, y1});

    _sections.clear();
    _indices.clear();
    for (const MeshSection& s : mesh.Sections()) {
        if (s.indexCount == 0) continue;
        const std::uint32_t* index = mesh.Indices().data() + s.firstIndex;
        Section& section = _sections.emplace_back();
        section.texture = s.texture;
        section.material = s.material;
        section.quads = QuadRun(index, s.indexCount);
        if (section.quads) {
            section.firstVertex = index[0];
            // 12 indices are two quads, so 8 vertices.
            section.vertexCount = s.indexCount / 6 * 4;
            continue;
        }
        const auto [lo, hi] = std::minmax_element(index, index + s.indexCount);
        section.firstVertex = *lo;
        section.vertexCount = *hi - *lo + 1;
        section.firstIndex = static_cast<std::uint32_t>(_indices.size());
        section.indexCount = s.indexCount;
        // Indices are stored relative to firstVertex: 10, 12, 11 become 0, 2, 1 with firstVertex
        // 10.
        for (const std::uint32_t* i = index; i != index + s.indexCount; ++i)
            _indices.push_back(*i - *lo);
    }
}

} // namespace engine
