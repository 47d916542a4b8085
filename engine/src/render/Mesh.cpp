/*
 * Collects vertices, triangle indices and the sections that say which texture and material draw
 * which indices. SetTexture opens a section and AddTriangle extends the last one, so the sections
 * follow each other through the index list without gaps or overlap. The quad calls end in
 * AddTriangle, and AddCopiesUnderneath rebuilds all three lists at once. Indices are not checked
 * against the vertex list.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::Clear() {
    _vertices.clear();
    _indices.clear();
    _sections.clear();
}

void Mesh::SetTexture(Texture* texture, Material material) {
    if (!_sections.empty()) {
        MeshSection& last = _sections.back();
        if (last.texture == texture && last.material == material) return;
        // Nothing was drawn with the last section yet, so it is retargeted in place; its
        // firstIndex still equals the end of the index list.
        if (last.indexCount == 0) {
            last.texture = texture;
            last.material = material;
            return;
        }
    }
    _sections.push_back({texture, material, static_cast<std::uint32_t>(_indices.size()), 0});
}

std::uint32_t Mesh::AddVertex(const UIVertex& v) {
    _vertices.push_back(v);
    return static_cast<std::uint32_t>(_vertices.size() - 1);
}

void Mesh::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Triangles added before any SetTexture need a section to count them, so one without a texture
    // is opened.
    if (_sections.empty()) SetTexture(nullptr);
    _indices.insert(_indices.end(), {a, b, c});
    _sections.back().indexCount += 3;
}

void Mesh::AddQuad(Vec2 mn, Vec2 mx, Vec2 uvMin, Vec2 uvMax, Color32 color) {
    UIVertex q[4];
    q[0].position = mn, q[0].uv = uvMin;
    q[1].position = {mn.x, mx.y}, q[1].uv = {uvMin.x, uvMax.y};
    q[2].position = mx, q[2].uv = uvMax;
    q[3].position = {mx.x, mn.y}, q[3].uv = {uvMax.x, uvMin.y};
    for (auto& v : q)
        v.color = color;
    AddQuad(q);
}

void Mesh::AddQuad(const UIVertex (&c)[4]) {
    std::uint32_t base = static_cast<std::uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), std::begin(c), std::end(c));
    // The corners run around the quad, so both triangles wind the same way and share the diagonal.
    // With base 8 they are 8, 9, 10 and 10, 11, 8.
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base + 2, base + 3, base);
}

// Returns the vertex count from before the call, which is the size of one copy. With 4 vertices
// and 2 copies the list grows to 12: vertices 0-3 and 4-7 are the copies, and 8-11 draw last as
// the originals. The copies start at the same positions as the originals.
std::uint32_t Mesh::AddCopiesUnderneath(int copies) {
    const auto n = static_cast<std::uint32_t>(_vertices.size());
    if (copies <= 0 || n == 0) return n;
    const std::size_t indexCount = _indices.size();
    std::vector<UIVertex> original(_vertices);
    _vertices.clear();
    _vertices.reserve(static_cast<std::size_t>(n) * (copies + 1));
    for (int k = 0; k <= copies; ++k)
        _vertices.insert(_vertices.end(), original.begin(), original.end());
    // Every section of every copy draws before any section of the originals, so no copy covers
    // an original; neighbouring sections with the same texture merge.
    std::vector<std::uint32_t> indices;
    indices.reserve(indexCount * (copies + 1));
    std::vector<MeshSection> sections;
    for (int pass = 0; pass <= copies; ++pass) {
        const std::uint32_t shift = n * static_cast<std::uint32_t>(pass);
        for (const MeshSection& s : _sections) {
            if (!sections.empty() && sections.back().texture == s.texture &&
                sections.back().material == s.material) {
                sections.back().indexCount += s.indexCount;
            } else {
                MeshSection copy = s;
                copy.firstIndex = static_cast<std::uint32_t>(indices.size());
                sections.push_back(copy);
            }
            // firstIndex refers to the old index list, so _indices must stay untouched until the
            // loops end.
            for (std::uint32_t i = 0; i < s.indexCount; ++i)
                indices.push_back(_indices[s.firstIndex + i] + shift);
        }
    }
    _indices = std::move(indices);
    _sections = std::move(sections);
    return n;
}

Rect Mesh::Bounds() const {
    if (_vertices.empty()) return {};
    // Starting from a vertex, not from zero, keeps the origin out of the box.
    Vec2 mn = _vertices[0].position, mx = mn;
    for (const auto& v : _vertices) {
        mn = {std::min(mn.x, v.position.x), std::min(mn.y, v.position.y)};
        mx = {std::max(mx.x, v.position.x), std::max(mx.y, v.position.y)};
    }
    return Rect::MinMax(mn, mx);
}

} // namespace engine
