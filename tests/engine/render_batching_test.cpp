// Batching of a frame's draw items: items whose textures share a call's slots merge across items
// that do not overlap them, overlapping items keep their order, every vertex samples its own
// texture's slot, and mask stencil writes are barriers.

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace engine;

namespace {

struct Frame {
    DrawList list;
    std::deque<PackedMesh> meshes; // what the items point at
    // Adds the packed mesh as one item, or one a section.
    void Add(const Mesh& mesh, Rect bounds, StencilMode stencil = StencilMode::Test,
             std::uint16_t level = 0) {
        PackedMesh& packed = meshes.emplace_back();
        packed.Pack(mesh);
        DrawItem item;
        item.stencil = stencil;
        item.stencilLevel = level;
        item.bounds = bounds;
        list.AddMesh(packed, item);
    }
    // Each item gets one quad whose red channel is the item's number.
    void Add(Texture* texture, Rect r, Material m = Material::Sprite, StencilMode stencil = StencilMode::Test,
             std::uint16_t level = 0) {
        Mesh mesh;
        mesh.SetTexture(texture, m);
        mesh.AddQuad(r.Min(), r.Max(), {}, {},
                     {static_cast<std::uint8_t>(list.Items().size()), 255, 255, 255});
        Add(mesh, r, stencil, level);
    }
    // Every batched vertex samples, through its slot, the texture of the item it belongs to.
    void ExpectEachVertexSamplesItsTexture() const {
        for (const DrawCommand& c : list.Commands())
            for (std::uint32_t k = c.firstVertex; k < c.firstVertex + c.vertexCount; ++k) {
                const GpuVertex& v = list.BatchedVertices()[k];
                const DrawItem& item = list.Items()[v.color.r];
                const std::uint32_t slot = v.info & 3;
                ASSERT_LT(slot, c.textureCount);
                EXPECT_EQ(c.textures[slot], item.texture);
                EXPECT_EQ((v.info & TextBit) != 0, item.material == Material::DistanceField);
            }
    }
    // Items in the order the batched vertices draw them (every call is of whole quads).
    std::vector<int> DrawOrder() const {
        std::vector<int> order;
        for (const DrawCommand& c : list.Commands()) {
            EXPECT_TRUE(c.quads);
            for (std::uint32_t k = c.firstVertex; k < c.firstVertex + c.vertexCount; k += 4)
                order.push_back(list.BatchedVertices()[k].color.r);
        }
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

// A call of whole quads carries no indices; once other triangles join it, every triangle so far
// and after is indexed from the call's first vertex, in draw order, each on its own item's vertices.
TEST(DrawBatching, TrianglesJoinAQuadCallThroughIndices) {
    Frame f;
    f.Add(&A, {0, 0, 10, 10});
    Mesh fan;
    fan.SetTexture(&A);
    for (int k = 0; k < 5; ++k) {
        UIVertex v;
        v.position = {20.0f + float(k), float(k % 2) * 5};
        v.color.r = 1;
        fan.AddVertex(v);
    }
    for (std::uint32_t k = 1; k < 4; ++k)
        fan.AddTriangle(0, k, k + 1);
    f.Add(fan, {20, 0, 5, 5});
    f.Add(&A, {40, 0, 10, 10});
    f.list.Batch();

    ASSERT_EQ(f.list.Commands().size(), 1u);
    const DrawCommand& c = f.list.Commands()[0];
    EXPECT_FALSE(c.quads);
    EXPECT_EQ(c.indexCount, 6u + 9u + 6u);
    EXPECT_EQ(c.Triangles(), 7u);
    std::vector<int> itemOfTriangle;
    for (std::uint32_t k = c.firstIndex; k < c.firstIndex + c.indexCount; k += 3) {
        const auto& v = f.list.BatchedVertices();
        const int owner = v[c.firstVertex + f.list.Indices()[k]].color.r;
        for (int corner = 1; corner < 3; ++corner)
            EXPECT_EQ(v[c.firstVertex + f.list.Indices()[k + corner]].color.r, owner);
        itemOfTriangle.push_back(owner);
    }
    EXPECT_EQ(itemOfTriangle, (std::vector<int>{0, 0, 1, 1, 1, 2, 2}));
    // The fan's triangles keep their corners.
    EXPECT_EQ(f.list.BatchedVertices()[c.firstVertex + f.list.Indices()[c.firstIndex + 6 + 8]].position,
              (Vec2{24, 0}));
}

// 16-bit indices number a call's vertices: a call holds at most MaxCallVertices.
TEST(DrawBatching, ACallHoldsAtMostWhatSixteenBitIndicesReach) {
    Frame f;
    const int quads = MaxCallVertices / 4 + 1;
    for (int i = 0; i < quads; ++i)
        f.Add(&A, {float(i % 200) * 2, float(i / 200) * 2, 2, 2});
    f.list.Batch();
    ASSERT_EQ(f.list.Commands().size(), 2u);
    EXPECT_EQ(f.list.Commands()[0].vertexCount, MaxCallVertices);
    EXPECT_EQ(f.list.Commands()[1].firstVertex, MaxCallVertices);
    EXPECT_EQ(f.list.Commands()[1].vertexCount, 4u);
}

// A list and a packed mesh are reused frame after frame: a plain text drawn where a bold one was
// the frame before names the plain style, not the bold one's entry (it would be drawn bold).
TEST(DrawBatching, APlainTextKeepsNoStyleOfAnEarlierFrame) {
    DrawList list;
    PackedMesh packed;
    auto frame = [&](float dilate) {
        Mesh mesh;
        mesh.SetTexture(&Glyphs, Material::DistanceField);
        for (int k = 0; k < 2; ++k)
            mesh.AddQuad({k * 20.0f, 0}, {k * 20.0f + 10, 10}, {}, {}, {});
        mesh.Vertices()[4].dilate = dilate; // the second glyph's first corner only
        packed.Forget();
        packed.Pack(mesh);
        list.Clear();
        DrawItem item;
        item.bounds = {0, 0, 30, 10};
        list.AddMesh(packed, item);
        list.Batch();
        std::vector<std::uint32_t> styles;
        for (const GpuVertex& v : list.BatchedVertices())
            styles.push_back(v.info >> StyleShift);
        return styles;
    };
    const std::vector<std::uint32_t> bold = frame(0.1f);
    EXPECT_EQ(bold, (std::vector<std::uint32_t>{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(list.TextStyles().at(1).dilate, 0.1f);
    EXPECT_EQ(frame(0), std::vector<std::uint32_t>(8, 0));
    EXPECT_EQ(list.TextStyles().size(), 1u);
}
