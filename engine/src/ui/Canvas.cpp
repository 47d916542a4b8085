/*
 * Fits root canvases to the screen and works out the scale of their content. Enabled canvases sit
 * in one static registry, and ForceUpdateCanvases calls UpdateRoot on those with no active canvas
 * above them. UpdateRoot asks an active CanvasScaler on the same node for the factor, then sets
 * the node's size, rotation, scale and position. Nested canvases take their factor from the one
 * above.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Application.h"
#include "engine/core/StaticReset.h"
#include "engine/scene/SerializedFields.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

StaticReset s_reset([] { Registry().clear(); });

} // namespace

// --- Canvas --------------------------------------------------------------------------------------

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    // Fits the node at once instead of waiting for the next ForceUpdateCanvases.
    if (IsRootCanvas()) UpdateRoot();
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

// Finds the nearest active canvas, beginning with the node itself. Callers that want the one above
// start from the parent.
Canvas* Canvas::Of(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        for (const auto& c : n->Components())
            if (auto* canvas = AsKind<Canvas>(c.get()); canvas && canvas->IsActiveAndEnabled()) return canvas;
    return nullptr;
}

bool Canvas::IsRootCanvas() const {
    const Node* parent = GetNode().Parent();
    return !parent || !Of(*parent);
}

// Keeps climbing after a match, so the topmost active canvas wins.
Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (Node* n = GetNode().Parent(); n; n = n->Parent())
        for (const auto& c : n->Components())
            if (auto* canvas = AsKind<Canvas>(c.get()); canvas && canvas->IsActiveAndEnabled()) root = canvas;
    return root;
}

// Recurses up to the root, so a nested canvas's own factor is ignored.
float Canvas::ScaleFactor() const {
    const Node* parent = GetNode().Parent();
    if (parent)
        if (Canvas* above = Of(*parent)) return above->ScaleFactor();
    return _scaleFactor;
}

void Canvas::SetScaleFactor(float factor) {
    // UpdateRoot divides by this factor, so zero, negative, infinite and NaN values leave the old
    // one in place.
    if (factor > 0 && std::isfinite(factor)) _scaleFactor = factor;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : Registry())
        if (c->IsRootCanvas()) c->UpdateRoot();
}

void Canvas::UpdateRoot() {
    // At least one pixel each way, so the canvas never gets a zero size.
    const Vec2 screen{float(std::max(Application::ScreenWidth(), 1)),
                      float(std::max(Application::ScreenHeight(), 1))};
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled())
        SetScaleFactor(scaler->ScaleFactorFor(screen));
    const float scale = _scaleFactor;
    Node& node = GetNode();
    // A root canvas ignores whatever its node sits under: it covers the screen exactly.
    Vec2 parentScale{1, 1};
    float parentRotation = 0;
    if (const Node* parent = node.Parent()) {
        parentScale = parent->LossyScale();
        parentRotation = parent->WorldRotation();
    }
    // A parent scale near zero counts as 1 to avoid dividing by it.
    auto safe = [](float v) { return std::fabs(v) > 1e-6f ? v : 1.0f; };
    node.SetPivot({0.5f, 0.5f});
    node.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The size is in canvas units: a 1920x1080 screen at scale 1.5 gives 1280x720, which the local
    // scale turns back into pixels.
    node.SetSizeDelta(screen / scale);
    node.SetLocalRotation(-parentRotation);
    // Cancels the parent's scale: under a parent scaled by 2, a factor of 1.5 becomes a local
    // 0.75.
    node.SetLocalScale(Vec3{scale / safe(parentScale.x), scale / safe(parentScale.y), 1});
    // The pivot is the centre, so the node belongs at half the screen size.
    node.SetWorldPosition(screen / 2);
}

void Canvas::Deserialize(SerializedFields& f) {
    f.ReadEnum("renderMode", _renderMode,
               {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                {"WorldSpace", RenderMode::WorldSpace}});
    f.Read("sortingOrder", _sortingOrder);
    f.Read("sortingLayerId", _sortingLayerId);
    f.Read("overrideSorting", _overrideSorting);
    // Read into a local so that the value passes the check in SetScaleFactor.
    float scale = _scaleFactor;
    if (f.Read("scaleFactor", scale)) SetScaleFactor(scale);
}

// --- CanvasScaler ----------------------------------------------------------------------------------

std::optional<Vec2> CanvasScaler::DesignResolution() {
    for (const Canvas* canvas : Canvas::All()) {
        if (!canvas->IsRootCanvas()) continue;
        const auto* scaler = canvas->GetNode().GetComponent<CanvasScaler>();
        if (scaler && scaler->GetScaleMode() == ScaleMode::ScaleWithScreenSize &&
            scaler->ReferenceResolution().x > 0)
            return scaler->ReferenceResolution();
    }
    return std::nullopt;
}

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    // ConstantPhysicalSize is handled like ConstantPixelSize here.
    if (_scaleMode != ScaleMode::ScaleWithScreenSize)
        return _constantScaleFactor > 0 ? _constantScaleFactor : 1.0f;
    // Guards the divisions and logarithms below against zero and negative sizes.
    if (_referenceResolution.x <= 0 || _referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    const float wx = screen.x / _referenceResolution.x, wy = screen.y / _referenceResolution.y;
    switch (_screenMatchMode) {
    // The smaller ratio keeps the whole reference area on screen; Shrink takes the larger, so the
    // canvas is never bigger than the reference on either axis.
    case ScreenMatchMode::Expand:
        return std::min(wx, wy);
    case ScreenMatchMode::Shrink:
        return std::max(wx, wy);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // Blending in log space keeps a 2x wider and 2x shorter screen at the same scale for weight 0.5.
    const float logWeighted = Lerp(std::log2(wx), std::log2(wy), _matchWidthOrHeight);
    // For a 1000x2000 reference on a 2000x1000 screen the ratios are 2 and 0.5, their logs 1 and
    // -1; weight 0.5 gives 0 and so a scale of 1, where a plain average would give 1.25.
    return std::exp2(logWeighted);
}

void CanvasScaler::Deserialize(SerializedFields& f) {
    f.ReadEnum("scaleMode", _scaleMode,
               {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
                {"ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize}});
    f.Read("referenceResolution", _referenceResolution);
    f.ReadEnum("screenMatchMode", _screenMatchMode,
               {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                {"Expand", ScreenMatchMode::Expand},
                {"Shrink", ScreenMatchMode::Shrink}});
    // A weight outside 0 to 1 would extrapolate beyond both ratios.
    if (f.Read("matchWidthOrHeight", _matchWidthOrHeight)) _matchWidthOrHeight = Clamp01(_matchWidthOrHeight);
    f.Read("scaleFactor", _constantScaleFactor);
}

// --- GraphicRaycaster ------------------------------------------------------------------------------

void GraphicRaycaster::Deserialize(SerializedFields& f) {
    f.Read("ignoreReversedGraphics", _ignoreReversedGraphics);
}

} // namespace engine
