// Batching of a frame's draw items: same-texture items merge across items that do not overlap
// them, overlapping items keep their order, and mask stencil writes are barriers.

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace engine;

namespace {

// Collects items in painting order, each with exactly four vertices and six indices of its own.
// That fixed size is what lets DrawOrder recover item numbers from the batched indices, so
// geometry of any other shape would break it.
struct Frame {
    DrawList list;
    // Each item gets one quad whose first vertex index identifies it.
    void Add(Texture* texture, Rect r, Material m = Material::Sprite, StencilMode stencil = StencilMode::Test,
             std::uint16_t level = 0) {
        // The corners run round the rectangle, so 0-1-2 and 2-3-0 are two triangles sharing a
        // diagonal.
        UIVertex v[4];
        v[0].position = r.Min();
        v[1].position = {r.x, r.y + r.height};
        v[2].position = r.Max();
        v[3].position = {r.x + r.width, r.y};
        std::uint32_t base = list.AddVertices(v, 4);
        auto& idx = list.SourceIndices();
        DrawItem item;
        item.texture = texture;
        item.material = m;
        item.stencil = stencil;
        item.stencilLevel = level;
        // Taken before the insert below, while the size still marks where this item's indices
        // begin.
        item.firstIndex = static_cast<std::uint32_t>(idx.size());
        item.indexCount = 6;
        item.bounds = r;
        idx.insert(idx.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
        list.AddItem(item);
    }
    // Items in the order the batched indices draw them.
    std::vector<int> DrawOrder() const {
        std::vector<int> order;
        const auto& idx = list.Indices();
        // Each group of six starts with its item's base vertex. The third item added has base 8,
        // and 8 / 4 = 2 is its number.
        for (std::size_t i = 0; i < idx.size(); i += 6)
            order.push_back(static_cast<int>(idx[i] / 4));
        return order;
    }
};

// Items hold pointers to these textures, and batching tells them apart by object, so one set
// serves all the tests.
Texture A("A", 4, 4), B("B", 4, 4), C("C", 4, 4);
Texture Glyphs("Glyphs", 4, 4, TextureFormat::R8), Glyphs2("Glyphs2", 4, 4, TextureFormat::R8);

} // namespace

TEST(DrawBatching, TableOfSmallFrames) {
    struct Case {
        const char* name;
        std::function<void(Frame&)> build;
        int commands;
        std::vector<int> order;
    };
    // Along x, left covers 0 to 10, middle 5 to 15 and so overlaps it, right 20 to 30 is clear of
    // both, and touching starts exactly where left ends.
    const Rect left{0, 0, 10, 10}, middle{5, 0, 10, 10}, right{20, 0, 10, 10}, touching{10, 0, 10, 10};
    const Case cases[] = {
        {"same texture merges",
         [&](Frame& f) {
             f.Add(&A, left);
             f.Add(&A, right);
         },
         1,
         {0, 1}},
        {"a non-overlapping item in between does not split",
         [&](Frame& f) {
             f.Add(&A, left);
             f.Add(&B, right);
             // At 40 to 45 it is clear of B at 20 to 30, so it may be drawn earlier and join item
             // 0.
             f.Add(&A, {40, 0, 5, 5});
         },
         2,
         {0, 2, 1}},
        {"an overlapping item in between keeps the order",
         [&](Frame& f) {
             f.Add(&A, left);
             f.Add(&B, middle);
             // At 12 to 17 it lies over B's 5 to 15, so joining item 0 would wrongly put it
             // underneath.
             f.Add(&A, {12, 0, 5, 5});
         },
         3,
         {0, 1, 2}},
        {"touching edges do not overlap",
         [&](Frame& f) {
             f.Add(&A, left);
             f.Add(&B, touching);
             // It has the same rectangle as B and must stay above it, hence three calls.
             f.Add(&A, touching);
         },
         3,
         {0, 1, 2}},
        {"text over the main picture shares its call",
         [&](Frame& f) {
             f.Add(&A, left);
             // One call can hold a picture texture and a glyph page together, so the label joins
             // although it covers item 0.
             f.Add(&Glyphs, left, Material::DistanceField);
             f.Add(&A, right);
         },
         1,
         {0, 1, 2}},
        {"a second glyph page splits like a texture",
         [&](Frame& f) {
             f.Add(&A, left);
             f.Add(&Glyphs, left, Material::DistanceField);
             f.Add(&Glyphs, right, Material::DistanceField);
             // A call has room for one glyph page, so the second page starts another.
             f.Add(&Glyphs2, middle, Material::DistanceField);
         },
         2,
         {0, 1, 2, 3}},
        {"mask writes are barriers",
         [&](Frame& f) {
             f.Add(&A, left);
             f.Add(&B, right, Material::Sprite, StencilMode::Push, 1);
             f.Add(&A, right, Material::Sprite, StencilMode::Test, 1);
             f.Add(&B, right, Material::Sprite, StencilMode::Pop, 1);
             // Same texture as item 0 and clear of everything, yet it may not move back across the
             // Push and Pop.
             f.Add(&A, {40, 0, 5, 5});
         },
         5,
         {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        Frame f;
        c.build(f);
        // Commands and Indices are read only after batching has filled them.
        f.list.Batch();
        EXPECT_EQ(static_cast<int>(f.list.Commands().size()), c.commands) << c.name;
        EXPECT_EQ(f.DrawOrder(), c.order) << c.name;
    }
}

TEST(DrawBatching, BoardOfCellsNeedsOneCallPerTexture) {
    Frame f;
    Texture font("Font", 4, 4, TextureFormat::R8);
    for (int i = 0; i < 60; ++i) {
        // Six columns, with steps of 120 by 130 around tiles of 110 by 120, so neighbouring cells
        // never overlap. Cell 13 is column 1, row 2, at (120, 260).
        float x = float(i % 6) * 120, y = float(i / 6) * 130;
        f.Add(&A, {x, y, 110, 120});                                    // tile
        f.Add(&B, {x + 10, y + 10, 90, 100});                           // animal
        f.Add(&C, {x + 70, y + 80, 30, 30});                            // badge
        f.Add(&font, {x + 20, y + 5, 70, 20}, Material::DistanceField); // label
    }
    f.list.Batch();
    // 240 items in four calls: within a cell the order matters, but the same layer of different
    // cells can be gathered freely.
    EXPECT_EQ(f.list.Commands().size(), 4u);
}

TEST(DrawBatching, RandomFramesNeverSwapOverlappingItems) {
    std::mt19937 rng(7);
    // Up to 60 wide in a field of 300, the rectangles overlap often but also leave room to merge.
    std::uniform_real_distribution<float> pos(0, 300), size(5, 60);
    Texture* textures[] = {&A, &B, &C};
    for (int round = 0; round < 20; ++round) {
        Frame f;
        std::vector<Rect> rects;
        for (int i = 0; i < 150; ++i) {
            Rect r{pos(rng), pos(rng), size(rng), size(rng)};
            rects.push_back(r);
            f.Add(textures[rng() % 3], r);
        }
        f.list.Batch();
        std::vector<int> order = f.DrawOrder();
        // A lost item would otherwise read as position 0 from the map below.
        ASSERT_EQ(order.size(), rects.size());
        // The inverse of order: from an item's number to its place in the drawing.
        std::map<int, int> drawnAt;
        for (std::size_t k = 0; k < order.size(); ++k)
            drawnAt[order[k]] = static_cast<int>(k);
        // All 150 * 149 / 2 = 11175 pairs, with i always the item added first.
        for (int i = 0; i < 150; ++i)
            for (int j = i + 1; j < 150; ++j) {
                const Rect &a = rects[i], &b = rects[j];
                // Strict comparisons: rectangles that only share an edge do not overlap and may
                // swap.
                bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                               b.y < a.y + a.height;
                if (overlap) {
                    ASSERT_LT(drawnAt[i], drawnAt[j]) << "round " << round << ": " << i << " and " << j;
                }
            }
        // Merging nothing would keep every order too, so some merging must have taken place.
        EXPECT_LT(f.list.Commands().size(), 150u);
    }
}
