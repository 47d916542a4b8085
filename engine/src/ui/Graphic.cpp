/*
 * Builds and caches the mesh of a UI element and tests points against it. GetMesh rebuilds on
 * demand, Packed turns the result into tinted screen geometry, and setters merely mark the cache
 * stale. A derived class supplies the shape through OnPopulateMesh, and mesh modifiers then change
 * it.
 */
#include "engine/ui/Graphic.h"

#include "engine/render/Texture.h"
#include "engine/scene/SerializedFields.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {

void Graphic::SetColor(Color color) {
    if (_color == color) return;
    _color = color;
    SetVerticesDirty();
}

const Mesh& Graphic::GetMesh() {
    // Comparing the rectangle catches a resized node even when nobody marked the graphic dirty.
    if (_meshDirty || !(GetNode().GetRect() == _meshRect)) Rebuild();
    return _mesh;
}

const PackedMesh& Graphic::Packed(Color tint) {
    const Mesh& mesh = GetMesh();
    _packed.Pack(mesh, GetNode().WorldMatrix(), tint);
    return _packed;
}

void Graphic::Rebuild() {
    _meshDirty = false;
    // The packed copy was made from the old mesh and must not be reused.
    _packed.Forget();
    _meshRect = GetNode().GetRect();
    _mesh.Clear();
    _mesh.SetTexture(MainTexture(), GetMaterial());
    OnPopulateMesh(_mesh);
    // Modifiers run in component order, each on the output of the one before.
    for (const auto& c : GetNode().Components())
        if (auto* modifier = dynamic_cast<IMeshModifier*>(c.get()); modifier && c->IsActiveAndEnabled())
            modifier->ModifyMesh(_mesh, *this);
}

bool Graphic::Raycast(Vec2 screenPoint) const {
    const Node& node = GetNode();
    const Matrix2D world = node.WorldMatrix();
    // Such a matrix has no usable inverse for ScreenToLocal.
    if (std::fabs(world.Determinant()) < 1e-12f) return false; // scaled to nothing
    return node.GetRect().Contains(node.ScreenToLocal(screenPoint));
}

Texture* Graphic::MainTexture() const {
    return Texture::White().get();
}

void Graphic::OnPopulateMesh(Mesh& mesh) {
    Rect r = GetNode().GetRect();
    mesh.AddQuad(r.Min(), r.Max(), {0, 1}, {1, 0}, VertexColor());
}

void Graphic::OnEnable() {
    SetVerticesDirty();
}

void Graphic::OnDisable() {}

void Graphic::ReadGraphicFields(SerializedFields& f) {
    Color color = _color;
    if (f.Read("color", color)) SetColor(color);
    f.Read("raycastTarget", _raycastTarget);
    f.Read("cullTransparentMesh", _cullTransparentMesh);
}

void Graphic::CopyGraphicSettings(const Graphic& other) {
    SetColor(other._color);
    _tint = other._tint;
    _raycastTarget = other._raycastTarget;
    _cullTransparentMesh = other._cullTransparentMesh;
}

} // namespace engine
