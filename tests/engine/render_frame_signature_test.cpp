// A frame matches the last presented one only when it would draw the same pixels: each change that
// reaches the screen (a vertex, the draw order, a texture's pixels, the screen's size) breaks the
// match, and a texture made where a freed one lived is not taken for it.

#include "engine/render/FrameSignature.h"
#include "engine/render/Texture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Quads of one texture side by side, then batched.
void Build(DrawList& list, Texture* texture, Color32 color = {}, float x = 0, int quads = 2) {
    std::vector<PackedMesh> packed(quads); // read by Batch() only
    list.Clear();
    for (int q = 0; q < quads; ++q) {
        const Rect r{x + q * 20.0f, 0, 10, 10};
        Mesh mesh;
        mesh.SetTexture(texture);
        mesh.AddQuad(r.Min(), r.Max(), {}, {}, color);
        packed[q].Pack(mesh);
        DrawItem item;
        item.bounds = r;
        list.AddMesh(packed[q], item);
    }
    list.Batch();
}

} // namespace

TEST(FrameSignature, MatchesOnlyAFrameThatWouldDrawTheSamePixels) {
    Texture picture("picture", 4, 4), other("other", 4, 4);
    struct Case {
        const char* name;
        std::function<void(DrawList&)> change;
        int width;
        bool matches;
    };
    const Case cases[] = {
        {"the same frame built again", [&](DrawList& l) { Build(l, &picture); }, 100, true},
        {"a vertex moved", [&](DrawList& l) { Build(l, &picture, {}, 1); }, 100, false},
        {"a colour changed",
         [&](DrawList& l) {
             Build(l, &picture, {255, 0, 0, 255});
         },
         100, false},
        {"another texture", [&](DrawList& l) { Build(l, &other); }, 100, false},
        {"the texture's pixels changed",
         [&](DrawList& l) {
             picture.Apply();
             Build(l, &picture);
         },
         100, false},
        {"the screen resized", [&](DrawList& l) { Build(l, &picture); }, 120, false},
        {"one quad fewer", [&](DrawList& l) { Build(l, &picture, {}, 0, 1); }, 100, false},
    };
    for (const Case& c : cases) {
        DrawList list;
        Build(list, &picture);
        FrameSignature presented;
        EXPECT_FALSE(presented.Matches(list, 100, 100)) << "nothing was presented yet";
        presented.Record(list, 100, 100);
        c.change(list);
        EXPECT_EQ(presented.Matches(list, c.width, 100), c.matches) << c.name;
    }
}

TEST(FrameSignature, ForgetAndATextureMadeWhereAFreedOneLivedBreakTheMatch) {
    DrawList list;
    Texture picture("picture", 4, 4);
    Build(list, &picture);
    FrameSignature presented;
    presented.Record(list, 100, 100);
    EXPECT_TRUE(presented.Matches(list, 100, 100));
    presented.Forget();
    EXPECT_FALSE(presented.Matches(list, 100, 100));

    // Two textures made one after the other at the same address: the lists hold equal pointers,
    // the pictures differ.
    alignas(Texture) static unsigned char storage[sizeof(Texture)];
    auto* first = new (storage) Texture("first", 4, 4);
    Build(list, first);
    presented.Record(list, 100, 100);
    first->~Texture();
    auto* second = new (storage) Texture("second", 4, 4);
    Build(list, second);
    EXPECT_FALSE(presented.Matches(list, 100, 100)) << "a new texture at a freed one's address";
    second->~Texture();
}
