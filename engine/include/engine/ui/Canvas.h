#pragma once
// Canvas: the root of a drawn UI tree. A root canvas covers the screen (screen-space overlay):
// its node gets the screen size divided by the scale factor, sits at the screen centre and is
// scaled by the scale factor, so world space is screen pixels (origin lower-left, y up) and the
// canvas's children are laid out in reference units.
//
// Canvases draw in order of their sorting order; within a canvas, in hierarchy order. A nested
// canvas that overrides sorting starts a layer of its own at its sorting order (the masks above it
// still clip it); one that does not draws as part of its parent canvas.
//
// CanvasScaler sets the scale factor of a root canvas from the screen size. GraphicRaycaster (the
// pointer hit tester) lets the graphics of its canvas receive pointer presses: a graphic whose
// nearest canvas has none is never hit.

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/UiKind.h"

#include <optional>
#include <vector>

namespace engine {

enum class RenderMode {
    ScreenSpaceOverlay,
    // Kept for scene data; both draw as an overlay (the game has no camera of its own).
    ScreenSpaceCamera,
    WorldSpace,
};

class Canvas : public Component {
public:
    static constexpr UiKind Kind = UiKind::Canvas;
    Canvas() { SetKindTag(static_cast<std::uint8_t>(Kind)); }
    void SetRenderMode(RenderMode mode) { _renderMode = mode; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    int SortingLayerId() const { return _sortingLayerId; }
    void SetSortingLayerId(int id) { _sortingLayerId = id; }
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }

    // Screen pixels per reference unit; set by a CanvasScaler, else 1. Nested canvases report
    // their root canvas's factor.
    float ScaleFactor() const;
    void SetScaleFactor(float factor);

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // The canvas a graphic on `node` belongs to: the nearest enabled canvas on it or above.
    static Canvas* Of(const Node& node);

    // Every enabled canvas, in the order they were enabled.
    static const std::vector<Canvas*>& All();
    // Brings every root canvas up to date with the screen now (scale factors, root rectangles),
    // so positions read right after building UI are the ones that will be drawn.
    static void ForceUpdateCanvases();
    // Places this root canvas on the screen (what ForceUpdateCanvases does for each).
    void UpdateRoot();

    void Deserialize(SerializedFields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode _renderMode{RenderMode::ScreenSpaceOverlay};
    int _sortingOrder{0};
    int _sortingLayerId{0};
    bool _overrideSorting{false};
    float _scaleFactor{1};
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
public:
    ScaleMode GetScaleMode() const { return _scaleMode; }
    void SetScaleMode(ScaleMode mode) { _scaleMode = mode; }
    Vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vec2 resolution) { _referenceResolution = resolution; }
    void SetScreenMatchMode(ScreenMatchMode mode) { _screenMatchMode = mode; }
    // 0: the width decides, 1: the height decides, in between: a geometric blend.
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float weight) { _matchWidthOrHeight = Clamp01(weight); }

    // The scale factor for a screen of this size in pixels.
    float ScaleFactorFor(Vec2 screen) const;
    // The design the screen is scaled from: the reference resolution of the first enabled root
    // canvas whose scaler scales with the screen's size; none when no canvas does.
    static std::optional<Vec2> DesignResolution();

    void Deserialize(SerializedFields& fields) override;

private:
    ScaleMode _scaleMode{ScaleMode::ConstantPixelSize};
    Vec2 _referenceResolution{800, 600};
    ScreenMatchMode _screenMatchMode{ScreenMatchMode::MatchWidthOrHeight};
    float _matchWidthOrHeight{0};
    float _constantScaleFactor{1};
};

// The pointer hit tester of a canvas.
class GraphicRaycaster : public Component {
public:
    // Graphics facing away (mirrored by a negative scale) are skipped when set.
    bool IgnoreReversedGraphics() const { return _ignoreReversedGraphics; }

    void Deserialize(SerializedFields& fields) override;

private:
    bool _ignoreReversedGraphics{false};
};

using PointerHitTester = GraphicRaycaster;

} // namespace engine
