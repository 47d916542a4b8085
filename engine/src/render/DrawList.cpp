#include "engine/render/DrawList.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

bool SameClip(const DrawItem& a, bool scissored, const Rect& scissor) {
    return a.scissored == scissored && (!scissored || a.scissor == scissor);
}

bool SameState(const DrawItem& a, const DrawItem& b) {
    return a.stencilLevel == b.stencilLevel && a.colorWrite == b.colorWrite && a.stencil == b.stencil &&
           SameClip(a, b.scissored, b.scissor);
}

// Touching edges do not count: tiles laid side by side still batch.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

void DrawList::Clear() {
    _items.clear();
    _styles.resize(1);
    _batched.clear();
    _indices.clear();
    _commands.clear();
}

// Neighbouring texts mostly share their style, so comparing with the latest one finds it.
std::uint32_t DrawList::StyleOf(const TextStyle& style) {
    if (style == _styles.back()) return static_cast<std::uint32_t>(_styles.size() - 1);
    _styles.push_back(style);
    return static_cast<std::uint32_t>(_styles.size() - 1);
}

void DrawList::AddMesh(const PackedMesh& mesh, DrawItem item) {
    item.mesh = &mesh;
    for (std::uint32_t k = 0; k < mesh.Sections().size(); ++k) {
        item.texture = mesh.Sections()[k].texture;
        item.material = mesh.Sections()[k].material;
        item.section = k;
        _items.push_back(item);
    }
}

std::size_t DrawList::UploadBytes() const {
    const bool text =
        std::any_of(_commands.begin(), _commands.end(), [](const DrawCommand& c) { return c.text; });
    return _batched.size() * sizeof(GpuVertex) + _indices.size() * sizeof(std::uint16_t) +
           (text ? _styles.size() * sizeof(TextStyle) : 0);
}

// A frame has only a few textures, so linear searches are enough.
//
// The texture of a large first item that nothing else uses (a background under everything) gets a
// call of its own: it is drawn first anyway, and a call with fewer textures is cheaper for every
// fragment it covers where branches are not free (a software rasteriser samples every slot).
void DrawList::RankTextures(std::size_t begin, std::size_t end) {
    _uses.clear();
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (std::size_t i = begin; i < end; ++i) {
        const Rect& b = _items[i].bounds;
        lo = {std::min(lo.x, b.x), std::min(lo.y, b.y)};
        hi = {std::max(hi.x, b.x + b.width), std::max(hi.y, b.y + b.height)};
        auto it = std::find_if(_uses.begin(), _uses.end(),
                               [&](const Use& use) { return use.texture == _items[i].texture; });
        if (it == _uses.end())
            _uses.push_back({_items[i].texture, 1, static_cast<std::uint32_t>(i)});
        else
            ++it->items;
    }
    const float quarter = (hi.x - lo.x) * (hi.y - lo.y) / 4;
    for (Use& use : _uses) {
        const Rect& b = _items[use.first].bounds;
        use.alone = use.first == begin && use.items == 1 && b.width * b.height >= quarter;
    }
    std::sort(_uses.begin(), _uses.end(), [](const Use& a, const Use& b) {
        if (a.alone != b.alone) return !a.alone;
        return a.items != b.items ? a.items > b.items : a.first < b.first;
    });
    _sets.clear();
    for (Use& use : _uses) {
        if (use.alone || _sets.empty() || _sets.back().count == TextureSlots) _sets.emplace_back();
        SlotSet& set = _sets.back();
        use.set = static_cast<std::uint8_t>(_sets.size() - 1);
        use.slot = set.count;
        set.textures[set.count++] = use.texture;
    }
    _setOf.resize(end - begin);
    _slotOf.resize(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        const auto it = std::find_if(_uses.begin(), _uses.end(),
                                     [&](const Use& use) { return use.texture == _items[i].texture; });
        _setOf[i - begin] = it->set;
        _slotOf[i - begin] = it->slot;
    }
}

// Appends the item's vertices in draw order, to the last call when they can share it.
void DrawList::Emit(const DrawItem& item, const SlotSet& set, std::uint8_t slot) {
    const PackedMesh::Section& section = item.mesh->Sections()[item.section];
    const std::uint32_t first = section.firstVertex, count = section.vertexCount;
    const bool text = item.material == Material::DistanceField;
    DrawCommand* call = nullptr;
    if (!_commands.empty()) {
        DrawCommand& last = _commands.back();
        if (last.textureCount == set.count && last.textures == set.textures && last.stencil == item.stencil &&
            last.stencilLevel == item.stencilLevel && last.colorWrite == item.colorWrite &&
            item.stencil == StencilMode::Test && SameClip(item, last.scissored, last.scissor) &&
            last.vertexCount + count <= MaxCallVertices)
            call = &last;
    }
    if (!call)
        call = &_commands.emplace_back(DrawCommand{set.textures, set.count, false, item.stencil,
                                                   item.colorWrite, item.stencilLevel, item.scissored,
                                                   item.scissor, static_cast<std::uint32_t>(_batched.size()),
                                                   0, true, static_cast<std::uint32_t>(_indices.size()), 0});
    const std::uint32_t offset = call->vertexCount; // of the item's first vertex in the call
    const std::size_t at = _batched.size();
    const GpuVertex* source = item.mesh->Vertices().data() + first;
    _batched.insert(_batched.end(), source, source + count);
    GpuVertex* out = _batched.data() + at;
    // Packed vertices are pictures of slot 0 in the plain style; only the others need marking.
    if (const std::uint32_t mark = slot | (text ? TextBit : 0))
        for (std::uint32_t k = 0; k < count; ++k)
            out[k].info |= mark;
    for (const PackedMesh::StyleRun& run : item.mesh->Styles()) {
        const std::uint32_t from = std::max(run.first, first), to = std::min(run.end, first + count);
        if (from >= to) continue;
        const std::uint32_t style = StyleOf(run.style) << StyleShift;
        for (std::uint32_t k = from; k < to; ++k)
            out[k - first].info |= style;
    }
    call->vertexCount += count;
    call->text = call->text || text;
    if (section.quads && call->quads) return;
    auto addQuads = [&](std::uint32_t from, std::uint32_t vertices) {
        for (std::uint32_t v = from; v < from + vertices; v += 4) {
            const auto q = static_cast<std::uint16_t>(v);
            _indices.insert(_indices.end(),
                            {q, static_cast<std::uint16_t>(q + 1), static_cast<std::uint16_t>(q + 2),
                             static_cast<std::uint16_t>(q + 2), static_cast<std::uint16_t>(q + 3), q});
        }
    };
    if (call->quads) { // other triangles join: the quads so far take indices too
        call->quads = false;
        addQuads(0, offset);
    }
    if (section.quads)
        addQuads(offset, count);
    else
        for (std::uint32_t i : item.mesh->Indices().subspan(section.firstIndex, section.indexCount))
            _indices.push_back(static_cast<std::uint16_t>(i + offset));
    call->indexCount = static_cast<std::uint32_t>(_indices.size()) - call->firstIndex;
}

void DrawList::Batch() {
    _indices.clear();
    _commands.clear();
    std::size_t begin = 0;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].stencil == StencilMode::Test) continue;
        BatchSegment(begin, i);
        SlotSet own; // a stencil write stays exactly where it is
        own.textures[0] = _items[i].texture;
        own.count = 1;
        Emit(_items[i], own, 0);
        begin = i + 1;
    }
    BatchSegment(begin, _items.size());
}

// Each item gets a depth: the deepest overlapping earlier item's depth, plus one when that item
// cannot share a draw call with it. Drawing by (depth, key, original order) then never draws an
// item before one it overlaps that came earlier. Earlier items are found through a coarse grid over
// the segment, so a frame of many small items costs about linear time.
void DrawList::BatchSegment(std::size_t begin, std::size_t end) {
    const std::size_t n = end - begin;
    if (n == 0) return;
    RankTextures(begin, end);
    if (n == 1) {
        Emit(_items[begin], _sets[0], 0);
        return;
    }
    _depth.assign(n, 0);
    _keyOf.assign(n, 0);
    _order.resize(n);
    _seen.assign(n, std::numeric_limits<std::uint32_t>::max());

    Vec2 lo = _items[begin].bounds.Min(), hi = _items[begin].bounds.Max();
    for (std::size_t i = begin; i < end; ++i) {
        lo = {std::min(lo.x, _items[i].bounds.x), std::min(lo.y, _items[i].bounds.y)};
        hi = {std::max(hi.x, _items[i].bounds.x + _items[i].bounds.width),
              std::max(hi.y, _items[i].bounds.y + _items[i].bounds.height)};
    }
    const float cellW = std::max((hi.x - lo.x) / GridSize, 1.0f),
                cellH = std::max((hi.y - lo.y) / GridSize, 1.0f);
    for (auto& cell : _cells)
        cell.clear();
    auto cellRange = [&](const Rect& r, int& x0, int& y0, int& x1, int& y1) {
        x0 = std::clamp(int((r.x - lo.x) / cellW), 0, GridSize - 1);
        y0 = std::clamp(int((r.y - lo.y) / cellH), 0, GridSize - 1);
        x1 = std::clamp(int((r.x + r.width - lo.x) / cellW), 0, GridSize - 1);
        y1 = std::clamp(int((r.y + r.height - lo.y) / cellH), 0, GridSize - 1);
    };

    _keyFirst.clear(); // the first item of every distinct key; a frame has only a few keys
    for (std::size_t i = 0; i < n; ++i) {
        const DrawItem& item = _items[begin + i];
        int key = -1;
        for (std::size_t k = 0; k < _keyFirst.size() && key < 0; ++k) {
            const std::uint32_t first = _keyFirst[k];
            if (_setOf[first] == _setOf[i] && SameState(_items[begin + first], item))
                key = static_cast<int>(k);
        }
        if (key < 0) {
            key = static_cast<int>(_keyFirst.size());
            _keyFirst.push_back(static_cast<std::uint32_t>(i));
        }
        _keyOf[i] = key;
        int x0, y0, x1, y1;
        cellRange(item.bounds, x0, y0, x1, y1);
        int depth = 0;
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                for (std::uint32_t j : _cells[cy * GridSize + cx]) {
                    if (_seen[j] == i) continue;
                    _seen[j] = static_cast<std::uint32_t>(i);
                    if (!Overlap(_items[begin + j].bounds, item.bounds)) continue;
                    depth = std::max(depth, _depth[j] + (_keyOf[j] == key ? 0 : 1));
                }
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                _cells[cy * GridSize + cx].push_back(static_cast<std::uint32_t>(i));
        _depth[i] = depth;
        _order[i] = static_cast<std::uint32_t>(i);
    }
    // The original order breaks ties, so an in-place sort (which allocates nothing) is stable.
    std::sort(_order.begin(), _order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (_depth[a] != _depth[b]) return _depth[a] < _depth[b];
        if (_keyOf[a] != _keyOf[b]) return _keyOf[a] < _keyOf[b];
        return a < b;
    });
    for (std::uint32_t i : _order)
        Emit(_items[begin + i], _sets[_setOf[i]], _slotOf[i]);
}

} // namespace engine
