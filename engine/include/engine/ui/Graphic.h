#pragma once
// Graphic: the base of everything a canvas draws (Image, Text, the skeleton graphic). A graphic
// fills a Mesh in its node's local space (positions relative to the pivot, as GetRect() is); the
// canvas moves it to screen space, multiplies in the canvas-group alpha and the transition tint,
// and batches it with its neighbours. The mesh is rebuilt only when something marked it dirty or
// the node's rectangle changed size.
//
// A subclass that draws an arbitrary mesh overrides OnPopulateMesh and fills vertices, triangles
// and textures (Mesh::SetTexture before each run of triangles that uses another texture), then
// calls SetVerticesDirty() whenever its geometry changes.

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/PackedMesh.h"
#include "engine/ui/UiKind.h"

namespace engine {

class Canvas;
class Graphic;
class Texture;

// A component that changes the mesh of the graphic on its node after the graphic filled it
// (Shadow, Outline). Modifiers run in the order of the node's components.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(Mesh& mesh, const Graphic& graphic) = 0;
};

// A component that can refuse a pointer press at a screen point: a press reaches a graphic only
// when every filter on its node and on the node's ancestors accepts the point.
class IRaycastFilter {
public:
    virtual ~IRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vec2 screenPoint) const = 0;
};

class Graphic : public Component {
public:
    Graphic() { SetKindTag(static_cast<std::uint8_t>(UiKind::Graphic)); }
    Color GetColor() const { return _color; }
    void SetColor(Color color);
    // Ray targets receive pointer presses (and block what lies below them).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    // Kept for scene data and game code: here a graphic whose final alpha is 0 is never sent to
    // the GPU either way (it would draw nothing), and ray targets receive presses regardless.
    void SetCullTransparentMesh(bool cull) { _cullTransparentMesh = cull; }

    // A colour multiplied in at draw time without rebuilding the mesh (button colour transitions).
    Color Tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }

    // The mesh in local space, rebuilt first if it is dirty or the rectangle changed size.
    const Mesh& GetMesh();
    void SetVerticesDirty() { _meshDirty = true; }
    // GetMesh() moved to the screen by the node's world matrix, its colours multiplied by `tint`:
    // packed again only when the mesh, the matrix or the tint changed since the last call.
    const PackedMesh& Packed(Color tint);

    // True when the screen point falls on this graphic (default: inside the node's rectangle).
    virtual bool Raycast(Vec2 screenPoint) const;

    // The texture drawn when OnPopulateMesh does not choose one.
    virtual Texture* MainTexture() const;
    virtual Material GetMaterial() const { return Material::Sprite; }
    // True when every texel the mesh samples is opaque, so a mask drawn with it keeps its whole
    // mesh (the default mesh samples the white texture when there is no main texture).
    virtual bool OpaquePicture() const { return MainTexture() == nullptr; }

protected:
    // Fills `mesh` (cleared, with MainTexture() and GetMaterial() selected) in local space.
    // The default draws the node's rectangle in the graphic's colour.
    virtual void OnPopulateMesh(Mesh& mesh);
    // Called by the canvas once per drawn frame before GetMesh(); a graphic that animates
    // (the skeleton graphic) can update itself and mark the mesh dirty here.
    virtual void OnCanvasUpdate() {}

    void OnEnable() override;
    void OnDisable() override;

    // Reads the fields every graphic shares ("color", "raycastTarget", "cullTransparentMesh").
    void ReadGraphicFields(SerializedFields& fields);
    // Takes the settings every graphic shares from `other` (for Clone).
    void CopyGraphicSettings(const Graphic& other);
    // Colour of the vertices: the graphic's colour as 8 bits per channel.
    Color32 VertexColor() const { return Color32::From(_color); }

private:
    friend class CanvasRendererAccess;
    void Rebuild();

    Color _color{Color::White()};
    Color _tint{Color::White()};
    bool _raycastTarget{true};
    bool _cullTransparentMesh{false};
    bool _meshDirty{true};
    Rect _meshRect{0, 0, -1, -1};
    Mesh _mesh;
    PackedMesh _packed;
};

} // namespace engine
