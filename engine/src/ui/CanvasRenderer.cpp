#include "engine/ui/CanvasRenderer.h"

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- Draw order ----------------------------------------------------------------------------------

namespace {

struct Context {
    Canvas* canvas{nullptr};
    float alpha{1};
    bool blocks{true};
    std::uint16_t stencil{0};
    bool clipped{false};
    Rect clip;
    bool scissored{false};
    Rect scissor;
    int sortingOrder{0};
};

struct Layer {
    Canvas* canvas;
    Context context;
    std::size_t begin{0};
    std::size_t end{0};
    // The masks around the layer's canvas, outermost first: a range of Collector::layerMasks.
    std::size_t masksBegin{0};
    std::size_t masksEnd{0};
};

struct Collector {
    std::vector<Layer> layers;
    std::vector<CanvasEntry> scratch;
    std::vector<CanvasEntry> ordered;
    std::vector<std::size_t> layerOrder;
    std::vector<Graphic*> layerMasks;
    std::vector<Graphic*> maskStack; // the masks around the node being walked, outermost first
};

Collector& State() {
    static Collector collector;
    return collector;
}

Rect WorldBounds(const Node& node) {
    return Rect::Bounds(node.WorldCorners());
}

Rect Intersect(const Rect& a, const Rect& b) {
    Vec2 mn{std::max(a.x, b.x), std::max(a.y, b.y)};
    Vec2 mx{std::min(a.x + a.width, b.x + b.width), std::min(a.y + a.height, b.y + b.height)};
    return Rect::MinMax(mn, {std::max(mn.x, mx.x), std::max(mn.y, mx.y)});
}

} // namespace

class CanvasRendererAccess {
public:
    static void Prepare(Graphic& g) { g.OnCanvasUpdate(); }
};

namespace {

// The screen rectangle a mask's graphic covers when its stencil shape would be exactly that
// rectangle: one quad of an opaque picture (the stencil keeps every fragment of it) whose node is
// neither rotated nor sheared on the screen. Anything else keeps the stencil.
bool RectangleShape(Graphic& graphic, Rect& shape) {
    if (!graphic.OpaquePicture()) return false;
    CanvasRendererAccess::Prepare(graphic);
    const Mesh& mesh = graphic.GetMesh();
    if (mesh.Vertices().size() != 4 || mesh.Indices().size() != 6 || mesh.Sections().size() != 1)
        return false;
    if (mesh.Sections()[0].material != Material::Sprite) return false;
    const Matrix2D m = graphic.GetNode().WorldMatrix();
    const float scale = std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d);
    const bool upright = std::fabs(m.b) + std::fabs(m.c) <= 1e-5f * scale;
    const bool quarterTurn = std::fabs(m.a) + std::fabs(m.d) <= 1e-5f * scale;
    if (!upright && !quarterTurn) return false;
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (const UIVertex& v : mesh.Vertices()) {
        const Vec2 p = m.TransformPoint(v.position);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // The four corners of a rectangle: each lies on two of the box's edges.
    for (const UIVertex& v : mesh.Vertices()) {
        const Vec2 p = m.TransformPoint(v.position);
        const float tolerance = 1e-3f;
        const bool onX = std::fabs(p.x - mn.x) <= tolerance || std::fabs(p.x - mx.x) <= tolerance;
        const bool onY = std::fabs(p.y - mn.y) <= tolerance || std::fabs(p.y - mx.y) <= tolerance;
        if (!onX || !onY) return false;
    }
    shape = Rect::MinMax(mn, mx);
    return true;
}

// The context comes by reference and is copied here: passed by value, the caller's field-by-field
// stores into the argument stalled the callee's wide loads of it on every node.
void Walk(Node& node, const Context& parent, bool layerRoot, Collector& out) {
    if (!node.ActiveSelf()) return;
    Context ctx = parent;
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
    Canvas* canvas = nullptr;
    for (const auto& c : node.Components()) {
        Component* comp = c.get();
        if (!comp->Enabled() || comp->IsPendingDestroy()) continue;
        switch (static_cast<UiKind>(comp->KindTag())) {
        case UiKind::Graphic:
            if (!graphic) graphic = static_cast<Graphic*>(comp);
            break;
        case UiKind::Mask:
            mask = static_cast<Mask*>(comp);
            break;
        case UiKind::Canvas:
            canvas = static_cast<Canvas*>(comp);
            break;
        case UiKind::CanvasGroup:
            if (!layerRoot) {
                auto* group = static_cast<CanvasGroup*>(comp);
                ctx.alpha = group->IgnoreParentGroups() ? group->Alpha() : ctx.alpha * group->Alpha();
                ctx.blocks = group->IgnoreParentGroups() ? group->BlocksRaycasts()
                                                         : ctx.blocks && group->BlocksRaycasts();
            }
            break;
        case UiKind::None:
            break;
        }
    }
    if (canvas && !layerRoot) {
        if (canvas->OverrideSorting()) {
            // A layer of its own, drawn at its sorting order. The masks around it still clip it:
            // the layer shapes their stencil again before its content and clears it after.
            Context layer;
            layer.canvas = canvas;
            layer.alpha = ctx.alpha;
            layer.blocks = ctx.blocks;
            layer.stencil = ctx.stencil;
            layer.clipped = ctx.clipped;
            layer.clip = ctx.clip;
            layer.scissored = ctx.scissored;
            layer.scissor = ctx.scissor;
            layer.sortingOrder = canvas->SortingOrder();
            const std::size_t masksBegin = out.layerMasks.size();
            out.layerMasks.insert(out.layerMasks.end(), out.maskStack.begin(), out.maskStack.end());
            out.layers.push_back({canvas, layer, 0, 0, masksBegin, out.layerMasks.size()});
            return;
        }
        ctx.canvas = canvas;
    }
    CanvasEntry entry;
    const bool masking = graphic && mask;
    Rect rectangle;
    const bool scissorMask = masking && RectangleShape(*graphic, rectangle);
    const bool stencilMask = masking && !scissorMask;
    if (graphic) {
        entry.kind = masking ? CanvasEntry::Kind::MaskPush : CanvasEntry::Kind::Draw;
        entry.showGraphic = !masking || mask->ShowMaskGraphic();
        entry.scissorMask = scissorMask;
        entry.blocksRaycasts = ctx.blocks;
        entry.graphic = graphic;
        entry.canvas = ctx.canvas;
        entry.alpha = ctx.alpha;
        entry.sortingOrder = ctx.sortingOrder;
        entry.clipped = ctx.clipped;
        entry.clip = ctx.clip;
        entry.scissored = ctx.scissored;
        entry.scissor = ctx.scissor;
        if (masking) {
            if (stencilMask) ++ctx.stencil;
            const Rect bounds = scissorMask ? rectangle : WorldBounds(node);
            ctx.clip = ctx.clipped ? Intersect(ctx.clip, bounds) : bounds;
            ctx.clipped = true;
            if (scissorMask) {
                ctx.scissor = ctx.scissored ? Intersect(ctx.scissor, rectangle) : rectangle;
                ctx.scissored = true;
            }
        }
        entry.stencilLevel = ctx.stencil;
        out.scratch.push_back(entry);
    }
    if (stencilMask) out.maskStack.push_back(graphic);
    for (int i = 0; i < node.ChildCount(); ++i)
        Walk(*node.Child(i), ctx, false, out);
    if (masking) {
        if (stencilMask) out.maskStack.pop_back();
        entry.kind = CanvasEntry::Kind::MaskPop;
        out.scratch.push_back(entry);
    }
}

// The stencil writes of the masks around a nested layer, without drawing their graphics again and
// without a canvas, so raycasts do not meet them twice.
void ShapeLayerMasks(const Layer& layer, CanvasEntry::Kind kind, Collector& out) {
    const std::size_t count = layer.masksEnd - layer.masksBegin;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t level = kind == CanvasEntry::Kind::MaskPush ? k + 1 : count - k;
        CanvasEntry entry;
        entry.kind = kind;
        entry.showGraphic = false;
        entry.graphic = out.layerMasks[layer.masksBegin + level - 1];
        entry.sortingOrder = layer.context.sortingOrder;
        entry.stencilLevel = static_cast<std::uint16_t>(level);
        out.scratch.push_back(entry);
    }
}

} // namespace

const std::vector<CanvasEntry>& CanvasRenderer::Collect() {
    Collector& s = State();
    s.layers.clear();
    s.scratch.clear();
    s.ordered.clear();
    s.layerMasks.clear();
    Canvas::ForceUpdateCanvases();
    for (Canvas* canvas : Canvas::All()) {
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
        Context ctx;
        ctx.canvas = canvas;
        ctx.sortingOrder = canvas->SortingOrder();
        if (const Node* parent = canvas->GetNode().Parent()) {
            ctx.alpha = CanvasGroup::CombinedAlpha(parent ? *parent : canvas->GetNode());
            ctx.blocks = CanvasGroup::AllowsRaycasts(*parent);
        }
        // The root canvas's own groups apply to it.
        for (const auto& c : canvas->GetNode().Components())
            if (auto* group = AsKind<CanvasGroup>(c.get()); group && group->IsActiveAndEnabled()) {
                ctx.alpha = group->IgnoreParentGroups() ? group->Alpha() : ctx.alpha * group->Alpha();
                ctx.blocks = group->IgnoreParentGroups() ? group->BlocksRaycasts()
                                                         : ctx.blocks && group->BlocksRaycasts();
            }
        s.layers.push_back({canvas, ctx});
    }
    // Walking a layer can add layers (nested canvases that override sorting).
    for (std::size_t i = 0; i < s.layers.size(); ++i) {
        const Layer layer = s.layers[i]; // walking may grow the list
        s.layers[i].begin = s.scratch.size();
        s.maskStack.assign(s.layerMasks.begin() + layer.masksBegin, s.layerMasks.begin() + layer.masksEnd);
        ShapeLayerMasks(layer, CanvasEntry::Kind::MaskPush, s);
        Walk(layer.canvas->GetNode(), layer.context, true, s);
        ShapeLayerMasks(layer, CanvasEntry::Kind::MaskPop, s);
        s.layers[i].end = s.scratch.size();
    }
    s.layerOrder.resize(s.layers.size());
    for (std::size_t i = 0; i < s.layerOrder.size(); ++i)
        s.layerOrder[i] = i;
    // Ties keep the order of discovery; an in-place sort with it as the last key allocates nothing.
    std::sort(s.layerOrder.begin(), s.layerOrder.end(), [&](std::size_t a, std::size_t b) {
        const int oa = s.layers[a].context.sortingOrder, ob = s.layers[b].context.sortingOrder;
        return oa != ob ? oa < ob : a < b;
    });
    for (std::size_t i : s.layerOrder)
        s.ordered.insert(s.ordered.end(), s.scratch.begin() + s.layers[i].begin,
                         s.scratch.begin() + s.layers[i].end);
    return s.ordered;
}

// --- Geometry ------------------------------------------------------------------------------------

namespace {

bool Intersects(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

} // namespace

void CanvasRenderer::BuildDrawList(DrawList& list, Vec2 screenSize) {
    list.Clear();
    const std::vector<CanvasEntry>& entries = Collect();
    const Rect screen{0, 0, screenSize.x, screenSize.y};
    for (const CanvasEntry& e : entries) {
        Graphic& g = *e.graphic;
        // A rectangular mask writes no stencil: its graphic is drawn like any other, if shown.
        if (e.scissorMask && (e.kind == CanvasEntry::Kind::MaskPop || !e.showGraphic)) continue;
        const bool maskWrite = e.kind != CanvasEntry::Kind::Draw && !e.scissorMask;
        const Color tint = g.Tint();
        const Color multiplier{tint.r, tint.g, tint.b, tint.a * e.alpha};
        // Nothing to see: a graphic whose alpha rounds to 0 in 8-bit colour (a hit area that only
        // takes raycasts) adds no geometry; it stays in the entries, so it keeps its hits. Mask
        // writes still shape the stencil.
        if (!maskWrite && multiplier.a * g.GetColor().a * 255.0f < 0.5f) continue;
        CanvasRendererAccess::Prepare(g);
        if (g.GetMesh().Empty()) continue;
        const PackedMesh& mesh = g.Packed(multiplier);
        const Rect& bounds = mesh.Bounds();
        if (!maskWrite && (!Intersects(bounds, screen) || (e.clipped && !Intersects(bounds, e.clip))))
            continue; // off screen or clipped away entirely
        DrawItem item;
        item.stencil = !maskWrite                              ? StencilMode::Test
                       : e.kind == CanvasEntry::Kind::MaskPush ? StencilMode::Push
                                                               : StencilMode::Pop;
        item.colorWrite =
            e.kind == CanvasEntry::Kind::Draw || (e.kind == CanvasEntry::Kind::MaskPush && e.showGraphic);
        item.stencilLevel = e.stencilLevel;
        item.scissored = e.scissored && !maskWrite;
        item.scissor = e.scissor;
        item.bounds = item.scissored ? Intersect(bounds, e.scissor) : bounds;
        list.AddMesh(mesh, item);
    }
    list.Batch();
}

} // namespace engine
