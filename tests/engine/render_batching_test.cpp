// Batching of a frame's draw items: items whose textures share a call's slots merge across items
// that do not overlap them, overlapping items keep their order, every vertex samples its own
// texture's slot, and mask stencil writes are barriers.

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace engine;

namespace {

struct Frame {
    DrawList list;
    // Each item gets one quad whose first vertex index identifies it.
    void Add(Texture* texture, Rect r, Material m = Material::Sprite, StencilMode stencil = StencilMode::Test,
             std::uint16_t level = 0) {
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
        item.firstIndex = static_cast<std::uint32_t>(idx.size());
        item.indexCount = 6;
        item.bounds = r;
        idx.insert(idx.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
        list.AddItem(item);
    }
    // Every batched vertex samples, through its slot, the texture of the item it belongs to.
    void ExpectEachVertexSamplesItsTexture() const {
        for (const DrawCommand& c : list.Commands())
            for (std::uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; ++k) {
                const UIVertex& v = list.Vertices()[list.Indices()[k]];
                const DrawItem& item = list.Items()[list.Indices()[k] / 4];
                ASSERT_LT(v.slot, c.textureCount);
                EXPECT_EQ(c.textures[v.slot], item.texture);
                EXPECT_EQ(v.material, item.material);
            }
    }
    // Items in the order the batched indices draw them.
    std::vector<int> DrawOrder() const {
        std::vector<int> order;
        const auto& idx = list.Indices();
        for (std::size_t i = 0; i < idx.size(); i += 6)
            order.push_back(static_cast<int>(idx[i] / 4));
        return order;
    }
};

Texture A("A", 4, 4), B("B", 4, 4), C("C", 4, 4), D("D", 4, 4), E("E", 4, 4);
Texture Glyphs("Glyphs", 4, 4, TextureFormat::R8), Glyphs2("Glyphs2", 4, 4, TextureFormat::R8);

} // namespace

TEST(DrawBatching, TableOfSmallFrames) {
    struct Case {
        const char* name;
        std::function<void(Frame&)> build;
        int commands;
        std::vector<int> order;
    };
    const Rect left{0, 0, 10, 10}, middle{5, 0, 10, 10}, right{20, 0, 10, 10}, touching{10, 0, 10, 10};
    const Case cases[] = {
        {"same texture merges",
         [&](Frame& f) {
             f.Add(&A, left);
             f.Add(&A, right);
         },
         1,
         {0, 1}},
        {"textures up to the slot count share a call, overlapping or not",
         [&](Frame& f) {
             f.Add(&A, left);
             f.Add(&B, middle);
             f.Add(&Glyphs, middle, Material::DistanceField);
             f.Add(&Glyphs2, touching, Material::DistanceField);
             f.Add(&A, {12, 0, 5, 5});
         },
         1,
         {0, 1, 2, 3, 4}},
        {"a fifth texture in between that overlaps keeps the order",
         [&](Frame& f) {
             f.Add(&A, left);
             f.Add(&B, left);
             f.Add(&C, left);
             f.Add(&D, left);
             f.Add(&E, left);
             f.Add(&A, left);
         },
         3,
         {0, 1, 2, 3, 4, 5}},
        {"a fifth texture that overlaps nothing draws after the others",
         [&](Frame& f) {
             f.Add(&A, left);
             f.Add(&B, left);
             f.Add(&C, left);
             f.Add(&D, left);
             f.Add(&E, right);
             f.Add(&A, {40, 0, 5, 5});
         },
         2,
         {0, 1, 2, 3, 5, 4}},
        {"a background under everything keeps a call of its own",
         [&](Frame& f) {
             f.Add(&A, {0, 0, 40, 40});
             f.Add(&B, left);
             f.Add(&C, right);
         },
         2,
         {0, 1, 2}},
        {"mask writes are barriers",
         [&](Frame& f) {
             f.Add(&A, left);
             f.Add(&B, right, Material::Sprite, StencilMode::Push, 1);
             f.Add(&A, right, Material::Sprite, StencilMode::Test, 1);
             f.Add(&B, right, Material::Sprite, StencilMode::Pop, 1);
             f.Add(&A, {40, 0, 5, 5});
         },
         5,
         {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        Frame f;
        c.build(f);
        f.list.Batch();
        EXPECT_EQ(static_cast<int>(f.list.Commands().size()), c.commands) << c.name;
        EXPECT_EQ(f.DrawOrder(), c.order) << c.name;
        SCOPED_TRACE(c.name);
        f.ExpectEachVertexSamplesItsTexture();
    }
}

TEST(DrawBatching, BoardOfCellsWithFourTexturesIsOneCall) {
    Frame f;
    Texture font("Font", 4, 4, TextureFormat::R8);
    for (int i = 0; i < 60; ++i) {
        float x = float(i % 6) * 120, y = float(i / 6) * 130;
        f.Add(&A, {x, y, 110, 120});                                    // tile
        f.Add(&B, {x + 10, y + 10, 90, 100});                           // animal
        f.Add(&C, {x + 70, y + 80, 30, 30});                            // badge
        f.Add(&font, {x + 20, y + 5, 70, 20}, Material::DistanceField); // label
    }
    f.list.Batch();
    EXPECT_EQ(f.list.Commands().size(), 1u);
    f.ExpectEachVertexSamplesItsTexture();
}

TEST(DrawBatching, RandomFramesNeverSwapOverlappingItems) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0, 300), size(5, 60);
    Texture* textures[] = {&A, &B, &C, &D, &E, &Glyphs};
    for (int round = 0; round < 20; ++round) {
        Frame f;
        std::vector<Rect> rects;
        for (int i = 0; i < 150; ++i) {
            Rect r{pos(rng), pos(rng), size(rng), size(rng)};
            rects.push_back(r);
            Texture* texture = textures[rng() % 6];
            f.Add(texture, r, texture == &Glyphs ? Material::DistanceField : Material::Sprite);
        }
        f.list.Batch();
        std::vector<int> order = f.DrawOrder();
        ASSERT_EQ(order.size(), rects.size());
        std::map<int, int> drawnAt;
        for (std::size_t k = 0; k < order.size(); ++k)
            drawnAt[order[k]] = static_cast<int>(k);
        for (int i = 0; i < 150; ++i)
            for (int j = i + 1; j < 150; ++j) {
                const Rect &a = rects[i], &b = rects[j];
                bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                               b.y < a.y + a.height;
                if (overlap) {
                    ASSERT_LT(drawnAt[i], drawnAt[j]) << "round " << round << ": " << i << " and " << j;
                }
            }
        EXPECT_LT(f.list.Commands().size(), 150u);
        f.ExpectEachVertexSamplesItsTexture();
    }
}
