/*
 * Draws a sprite, or a plain white rectangle without one, optionally filled in part along an axis
 * or around a point. Setters mark the mesh dirty when a value really changes, and the next GetMesh
 * call reaches OnPopulateMesh, which fits the rectangle, picks the texture coordinates and adds
 * either one quad or a fan of triangles. Partial fills cut the texture coordinates along with the
 * shape, so the picture is cropped, not squeezed.
 */
#include "engine/ui/Image.h"

#include "engine/assets/Resources.h"
#include "engine/render/Texture.h"
#include "engine/scene/SerializedFields.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

// --- Properties ----------------------------------------------------------------------------------

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (_sprite == sprite) return;
    _sprite = std::move(sprite);
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool preserve) {
    if (_preserveAspect == preserve) return;
    _preserveAspect = preserve;
    SetVerticesDirty();
}

void Image::SetType(ImageType type) {
    if (_type == type) return;
    _type = type;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
    if (_fillMethod == method) return;
    _fillMethod = method;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.5 on a full image causes no rebuild.
    amount = Clamp01(amount);
    if (_fillAmount == amount) return;
    _fillAmount = amount;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    if (_fillOrigin == origin) return;
    _fillOrigin = origin;
    SetVerticesDirty();
}

Texture* Image::MainTexture() const {
    return _sprite && _sprite->GetTexture() ? _sprite->GetTexture() : Texture::White().get();
}

Rect Image::DrawingRect() const {
    Rect r = GetNode().GetRect();
    // An empty rectangle is returned as it is, which also keeps the division below away from a
    // zero height.
    if (!_preserveAspect || !_sprite || r.width <= 0 || r.height <= 0) return r;
    const float aspect = _sprite->Aspect();
    const Vec2 pivot = GetNode().Pivot();
    // In a 200 by 100 rectangle, a sprite of aspect 4 is wider than 2, so its height becomes 50
    // and, with a pivot of 0.5, y moves up by 25. A sprite of aspect 1 takes the other branch:
    // width 100, x moved by 50.
    if (aspect > r.width / r.height) {
        float h = r.width / aspect;
        r.y += (r.height - h) * pivot.y; // shrinks toward the pivot, as the node would scale
        r.height = h;
    } else {
        float w = r.height * aspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

// --- Mesh ----------------------------------------------------------------------------------------

bool Image::OpaquePicture() const {
    return !_sprite || _sprite->Opaque();
}

void Image::OnPopulateMesh(Mesh& mesh) {
    const Rect r = DrawingRect();
    const Vec2 uv0 = _sprite ? _sprite->UvMin() : Vec2{0, 1};
    const Vec2 uv1 = _sprite ? _sprite->UvMax() : Vec2{1, 0};
    // Sliced and Tiled images are also drawn as one stretched quad here; a full fill needs no
    // cutting.
    if (_type != ImageType::Filled || _fillAmount >= 1) {
        mesh.AddQuad(r.Min(), r.Max(), uv0, uv1, VertexColor());
        return;
    }
    // Leaves the mesh empty, and BuildDrawList skips empty meshes.
    if (_fillAmount <= 0) return;
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical)
        FillLinear(mesh, r, uv0, uv1);
    else
        FillRadial(mesh, r, uv0, uv1);
}

void Image::FillLinear(Mesh& mesh, Rect r, Vec2 uv0, Vec2 uv1) const {
    Vec2 mn = r.Min(), mx = r.Max(), t0 = uv0, t1 = uv1;
    const float a = _fillAmount;
    if (_fillMethod == FillMethod::Horizontal) {
        // With width 100 and amount 0.25, the quad keeps the last 25 units, and a texture running
        // from 0 to 1 starts at 0.75. Any origin other than 1 fills from the left, or from the
        // bottom when vertical.
        if (_fillOrigin == 1) { // from the right
            mn.x = mx.x - r.width * a;
            t0.x = Lerp(uv1.x, uv0.x, a);
        } else {
            mx.x = mn.x + r.width * a;
            t1.x = Lerp(uv0.x, uv1.x, a);
        }
    } else {
        if (_fillOrigin == 1) { // from the top
            mn.y = mx.y - r.height * a;
            t0.y = Lerp(uv1.y, uv0.y, a);
        } else {
            mx.y = mn.y + r.height * a;
            t1.y = Lerp(uv0.y, uv1.y, a);
        }
    }
    mesh.AddQuad(mn, mx, t0, t1, VertexColor());
}

// A fan from a centre point to where rays at successive angles leave the rectangle, through every
// corner the sweep passes, so the filled part is exactly the rectangle cut by the sector.
void Image::FillRadial(Mesh& mesh, Rect r, Vec2 uv0, Vec2 uv1) const {
    Vec2 centre = r.Center();
    float start = 0, sweep = 360;
    // Wraps any integer into 0 to 3, so it is a valid index below; -1 becomes 3.
    const int o = ((_fillOrigin % 4) + 4) % 4;
    if (_fillMethod == FillMethod::Radial360) {
        static constexpr float starts[] = {-90, 0, 90, 180}; // bottom, right, top, left
        start = starts[o];
    } else if (_fillMethod == FillMethod::Radial180) {
        static constexpr Vec2 centres[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float starts[] = {180, 90, 0, -90}; // clockwise sweeps into the rectangle
        centre = {r.x + r.width * centres[o].x, r.y + r.height * centres[o].y};
        // The table holds the clockwise start. The other direction covers the same half from its
        // opposite end: from the bottom, 180 down to 0 becomes 0 up to 180.
        start = _fillClockwise ? starts[o] : starts[o] - 180;
        sweep = 180;
    } else {
        static constexpr Vec2 corners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float starts[] = {90, 0, -90, 180};
        centre = {r.x + r.width * corners[o].x, r.y + r.height * corners[o].y};
        // The same quarter is swept either way, so the start moves by its 90 degrees.
        start = _fillClockwise ? starts[o] : starts[o] - 90;
        sweep = 90;
    }
    // Angles grow counterclockwise, so a clockwise sweep subtracts.
    const float dir = _fillClockwise ? -1.0f : 1.0f;
    const float total = sweep * _fillAmount;

    auto exitPoint = [&](float degrees) {
        const float rad = degrees * DegToRad;
        const Vec2 d{std::cos(rad), std::sin(rad)};
        // The smallest distance to a side the ray faces is where it leaves the rectangle.
        // Components near zero are skipped: at 90 degrees the cosine comes out as a tiny nonzero
        // number, and with the centre on the left edge it would give a distance of 0 and collapse
        // the point onto the centre.
        float t = 1e30f;
        if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (r.x - centre.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (r.y - centre.y) / d.y);
        return centre + d * std::max(t, 0.0f);
    };
    std::vector<float> angles{0};
    for (Vec2 corner : {r.Min(), Vec2{r.x, r.y + r.height}, r.Max(), Vec2{r.x + r.width, r.y}}) {
        Vec2 v = corner - centre;
        // In a Radial90 fill one corner is the centre itself and has no direction.
        if (v.Length() < 1e-4f) continue;
        float a = std::atan2(v.y, v.x) * RadToDeg;
        // Degrees from the start along the sweep. Adding 720 keeps the argument positive, since
        // fmod keeps the sign. For a square filled clockwise from the bottom, the top left corner
        // at 135 gives (135 + 90) * -1 + 720 = 495, so 135.
        float rel = std::fmod((a - start) * dir + 720.0f, 360.0f);
        if (rel > 0 && rel < total) angles.push_back(rel);
    }
    angles.push_back(total);
    // The corners were visited in a fixed order, but the fan needs them in sweep order. Half of
    // that square gives 0, 45, 135 and 180, which makes three triangles.
    std::sort(angles.begin(), angles.end());

    auto vertex = [&](Vec2 p) {
        UIVertex v;
        v.position = p;
        // A side of zero length maps to 0 instead of dividing by zero.
        const float u = r.width > 0 ? (p.x - r.x) / r.width : 0,
                    w = r.height > 0 ? (p.y - r.y) / r.height : 0;
        v.uv = {Lerp(uv0.x, uv1.x, u), Lerp(uv0.y, uv1.y, w)};
        v.color = VertexColor();
        return mesh.AddVertex(v);
    };
    const std::uint32_t c = vertex(centre);
    std::uint32_t prev = vertex(exitPoint(start));
    // Starts at 1 because angle 0 is already the first rim vertex. Neighbouring triangles share
    // their rim vertex.
    for (std::size_t i = 1; i < angles.size(); ++i) {
        std::uint32_t next = vertex(exitPoint(start + dir * angles[i]));
        mesh.AddTriangle(c, prev, next);
        prev = next;
    }
}

// --- Scene data ----------------------------------------------------------------------------------

void Image::Deserialize(SerializedFields& f) {
    ReadGraphicFields(f);
    std::string path;
    // A missing or empty path leaves the current sprite in place.
    if (f.ReadResourcePath("sprite", path) && !path.empty()) SetSprite(Resources::Load<Sprite>(path));
    f.Read("preserveAspect", _preserveAspect);
    f.ReadEnum("type", _type,
               {{"Simple", ImageType::Simple},
                {"Sliced", ImageType::Sliced},
                {"Tiled", ImageType::Tiled},
                {"Filled", ImageType::Filled}});
    f.ReadEnum("fillMethod", _fillMethod,
               {{"Horizontal", FillMethod::Horizontal},
                {"Vertical", FillMethod::Vertical},
                {"Radial90", FillMethod::Radial90},
                {"Radial180", FillMethod::Radial180},
                {"Radial360", FillMethod::Radial360}});
    // The value is read straight into the field, past the setter, so it is clamped here.
    if (f.Read("fillAmount", _fillAmount)) _fillAmount = Clamp01(_fillAmount);
    f.Read("fillOrigin", _fillOrigin);
    f.Read("fillClockwise", _fillClockwise);
    // The fields above were written without their setters, so one call marks the mesh dirty for
    // all of them.
    SetVerticesDirty();
}

std::unique_ptr<Component> Image::Clone() const {
    auto copy = std::make_unique<Image>();
    copy->CopyGraphicSettings(*this);
    // Both images share ownership of the same sprite; it is not duplicated.
    copy->_sprite = _sprite;
    copy->_preserveAspect = _preserveAspect;
    copy->_type = _type;
    copy->_fillMethod = _fillMethod;
    copy->_fillAmount = _fillAmount;
    copy->_fillOrigin = _fillOrigin;
    copy->_fillClockwise = _fillClockwise;
    return copy;
}

} // namespace engine
