/*
 * Alters a graphic's finished mesh to add a shadow or an outline. Graphic::Rebuild calls
 * ModifyMesh on active modifiers once the graphic has filled its mesh, so the changes last until
 * the next rebuild, and the setters mark the graphic dirty to get one. Copies go underneath the
 * original vertices, while text gets its outline through per-vertex values instead.
 */
#include "engine/ui/Effects.h"

#include "engine/scene/SerializedFields.h"
#include "engine/text/Font.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- Shadow --------------------------------------------------------------------------------------

void Shadow::SetEffectColor(Color color) {
    if (_effectColor == color) return;
    _effectColor = color;
    MarkGraphicDirty();
}

void Shadow::SetEffectDistance(Vec2 distance) {
    if (_effectDistance == distance) return;
    _effectDistance = distance;
    MarkGraphicDirty();
}

void Shadow::MarkGraphicDirty() {
    if (NodePtr())
        if (auto* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

Color32 Shadow::EffectVertexColor(Color32 vertex) const {
    Color c = _effectColor;
    // With a vertex alpha of 128 and an effect alpha of 0.5, the result is about 0.25, so the
    // effect fades with its graphic.
    if (_useGraphicAlpha) c.a *= vertex.a / 255.0f;
    return Color32::From(c);
}

void Shadow::ModifyMesh(Mesh& mesh, const Graphic&) {
    // The copies take the first n slots and the originals move up by n: for one quad, 0 to 3 are
    // the shadow and 4 to 7 the picture.
    const std::uint32_t n = mesh.AddCopiesUnderneath(1);
    auto& v = mesh.Vertices();
    for (std::uint32_t i = 0; i < n; ++i) {
        v[i].position += _effectDistance;
        v[i].color = EffectVertexColor(v[n + i].color);
        v[i].outlineColor = EffectVertexColor(v[n + i].outlineColor);
    }
}

void Shadow::Deserialize(SerializedFields& f) {
    f.Read("effectColor", _effectColor);
    f.Read("effectDistance", _effectDistance);
    f.Read("useGraphicAlpha", _useGraphicAlpha);
}

std::unique_ptr<Component> Shadow::Clone() const {
    return CloneAs<Shadow>();
}

// --- Outline -------------------------------------------------------------------------------------

void Outline::ModifyMesh(Mesh& mesh, const Graphic& graphic) {
    if (auto* text = dynamic_cast<const Text*>(&graphic)) {
        // Convert the distance to distance-field units at the size the text is drawn.
        auto& t = const_cast<Text&>(*text);
        const FontAsset& font = t.ResolvedFont();
        const float size = std::max(t.RenderedFontSize(), 1.0f);
        // A distance of 2 with sampling size 64, drawn size 32 and padding 8 gives 2 * 64 / 32 = 4
        // sampling pixels, then 4 / 16 = 0.25 as the width.
        const float samplingPixels = std::max(std::fabs(_effectDistance.x), std::fabs(_effectDistance.y)) *
                                     float(font.Settings().samplingSize) / size;
        const float width = samplingPixels / (2.0f * float(font.Settings().padding));
        for (auto& v : mesh.Vertices()) {
            // Dilation uses up part of the same range: a dilate of 0.3 leaves at most 0.18. The
            // inner max keeps the upper bound from falling below 0, which std::clamp does not
            // allow.
            v.outlineWidth = std::clamp(width, 0.0f, std::max(0.0f, 0.48f - v.dilate));
            v.outlineColor = EffectVertexColor(v.color);
        }
        return;
    }
    const Vec2 d = _effectDistance;
    const Vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    const std::uint32_t n = mesh.AddCopiesUnderneath(4);
    auto& v = mesh.Vertices();
    for (int k = 0; k < 4; ++k)
        for (std::uint32_t i = 0; i < n; ++i) {
            // Copy k fills the block from k * n, and the originals start at 4 * n, so colours are
            // read from vertices this loop does not change.
            UIVertex& c = v[k * n + i];
            c.position += offsets[k];
            c.color = EffectVertexColor(v[4 * n + i].color);
        }
}

} // namespace engine
