// The sprite atlas: pictures copied into shared pages with their edges repeated around them, which
// of them are opaque, thumbnails shrunk from pictures, the pictures that keep their own texture,
// pages opened and freed, the Sprite loader packing through
// it, and a skeleton drawn from a packed page as from its own picture.

#include "engine/app/UiSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ScreenDrawing.h"
#include "ui_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace engine;

namespace {

// A picture whose every pixel differs from its neighbours and from other pictures' pixels.
std::shared_ptr<Texture> Picture(int id, int width, int height) {
    auto t = std::make_shared<Texture>("p" + std::to_string(id), width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = t->Pixels() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = static_cast<std::uint8_t>(id * 37), p[1] = static_cast<std::uint8_t>(x * 11 + y);
            p[2] = static_cast<std::uint8_t>(y * 13 + x), p[3] = static_cast<std::uint8_t>(255 - id);
        }
    return t;
}

// The page pixel at (x, y) of the sprite's rect, x to the right and y down from its top-left
// corner; may lie outside the rect.
const std::uint8_t* PagePixel(const Sprite& s, int x, int y) {
    const Texture& page = *s.GetTexture();
    const Rect r = s.PixelRect();
    const int top = page.Height() - int(r.y + r.height);
    return page.Pixels() + (static_cast<std::size_t>(top + y) * page.Width() + int(r.x) + x) * 4;
}

// Whether the rect holds exactly the picture and `border` pixels around it repeat its edge.
::testing::AssertionResult HoldsWithBorder(const Sprite& s, const Texture& picture, int border) {
    const int w = picture.Width(), h = picture.Height();
    if (s.PixelRect().Size() != Vec2{float(w), float(h)}) return ::testing::AssertionFailure() << "rect size";
    for (int y = -border; y < h + border; ++y)
        for (int x = -border; x < w + border; ++x) {
            const std::uint8_t* want =
                picture.Pixels() +
                (static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)) * 4;
            if (!std::equal(want, want + 4, PagePixel(s, x, y)))
                return ::testing::AssertionFailure()
                       << picture.Name() << " differs at (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(SpriteAtlas, PicturesOfMixedSizesEachKeepExactlyTheirPixelsWithTheEdgeRepeated) {
    const SpriteAtlas::Settings settings{.pageSize = 256, .maxSide = 200, .border = 4};
    SpriteAtlas atlas(settings);
    std::mt19937 random(7);
    std::vector<std::shared_ptr<Texture>> pictures;
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int id = 0; id < 120; ++id) {
        const int w = 1 + int(random() % 70), h = 1 + int(random() % 70);
        pictures.push_back(Picture(id, w, h));
        sprites.push_back(atlas.Add(pictures.back(), "p" + std::to_string(id)));
    }
    EXPECT_EQ(sprites[0]->GetTexture(), sprites[1]->GetTexture()) << "two small pictures share a page";
    EXPECT_NE(sprites[0]->GetTexture(), pictures[0].get());
    EXPECT_GT(atlas.Pages().size(), 1u) << "full pages opened new ones";
    std::set<Texture*> pages;
    // Checked after all were packed: a later slot laid over an earlier one shows here.
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = *sprites[i];
        EXPECT_EQ(s.Name(), pictures[i]->Name());
        EXPECT_EQ(s.GetTexture()->Width(), 256);
        EXPECT_EQ(s.GetTexture()->Filter(), TextureFilter::Trilinear) << "as pictures from files";
        const Rect r = s.PixelRect();
        EXPECT_TRUE(r.x >= 4 && r.y >= 4 && r.x + r.width <= 252 && r.y + r.height <= 252) << i;
        EXPECT_EQ(int(r.x) % 4, 0) << "slots start on the border's step, so mip levels keep them apart";
        EXPECT_TRUE(HoldsWithBorder(s, *pictures[i], 4));
        pages.insert(s.GetTexture());
    }
    EXPECT_EQ(pages.size(), atlas.Pages().size());
    EXPECT_LE(pages.size(), 6u) << "the skyline fills the pages well (the pictures cover about 3.3 pages)";
}

// The atlas knows which of its pictures are opaque (a mask of one clips by a scissor box).
TEST(SpriteAtlas, MarksTheSpritesWhosePixelsAreAllOpaque) {
    SpriteAtlas atlas;
    auto opaque = std::make_shared<Texture>("opaque", 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            opaque->SetPixel(x, y, Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_TRUE(atlas.Add(opaque, "opaque")->Opaque());
    opaque->SetPixel(3, 3, Color(0.2f, 0.4f, 0.6f, 0.99f));
    EXPECT_FALSE(atlas.Add(opaque, "one see-through pixel")->Opaque());
}

// A thumbnail's pixel is the average of the area it covers, its colour weighted by alpha: a
// transparent pixel's colour does not darken its neighbours.
TEST(TextureDownscale, EachPixelAveragesTheAreaItCovers) {
    auto picture = std::make_shared<Texture>("picture", 4, 2);
    for (int x = 0; x < 4; ++x) {
        picture->SetPixel(x, 0, Color(1, 0, 0, 1));                             // red
        picture->SetPixel(x, 1, x < 2 ? Color(0, 0, 1, 1) : Color(0, 1, 0, 0)); // blue, then clear green
    }
    auto whole = picture->Downscaled({0, 0, 4, 2}, 2, 1, "whole");
    ASSERT_EQ(whole->Width(), 2);
    ASSERT_EQ(whole->Height(), 1);
    const std::uint8_t* left = whole->Pixels();
    EXPECT_EQ(std::vector<int>(left, left + 4), (std::vector<int>{128, 0, 128, 255})); // red and blue
    const std::uint8_t* right = whole->Pixels() + 4;
    EXPECT_EQ(std::vector<int>(right, right + 4), (std::vector<int>{255, 0, 0, 128})); // red, half covered
    // A region: the lower-left 2 x 1 (blue) alone.
    auto region = picture->Downscaled({0, 1, 2, 1}, 1, 1, "region");
    EXPECT_EQ(std::vector<int>(region->Pixels(), region->Pixels() + 4), (std::vector<int>{0, 0, 255, 255}));
}

TEST(SpriteAtlas, APictureTooLargeForASlotKeepsItsOwnTexture) {
    SpriteAtlas atlas({.pageSize = 256, .maxSide = 100, .border = 4});
    struct Case {
        int width, height;
        TextureFormat format;
        bool packed;
    };
    const Case cases[] = {
        {100, 100, TextureFormat::Rgba8, true},
        {101, 10, TextureFormat::Rgba8, false},
        {10, 101, TextureFormat::Rgba8, false},
        {10, 10, TextureFormat::R8, false}, // glyph-like pictures
    };
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (const Case& c : cases) {
        auto picture = std::make_shared<Texture>("big", c.width, c.height, c.format);
        auto& sprite = sprites.emplace_back(atlas.Add(picture, "big", 50));
        EXPECT_EQ(sprite->GetTexture() != picture.get(), c.packed) << c.width << " x " << c.height;
        EXPECT_EQ(sprite->PixelRect().Size(), (Vec2{float(c.width), float(c.height)}));
        EXPECT_FLOAT_EQ(sprite->PixelsPerUnit(), 50);
    }
    EXPECT_EQ(atlas.Pages().size(), 1u);
}

TEST(SpriteAtlas, PicturesGoToTheNewestPageNotIntoTheGapsOfAnOlderOne) {
    SpriteAtlas atlas({.pageSize = 64, .maxSide = 64, .border = 4});
    // Slots of 48 x 48: one a page, leaving a gap 16 wide that a slot of 16 x 16 would fit.
    auto first = atlas.Add(Picture(0, 40, 40), "first");
    auto second = atlas.Add(Picture(1, 40, 40), "second");
    auto small = atlas.Add(Picture(2, 8, 8), "small");
    EXPECT_NE(second->GetTexture(), first->GetTexture());
    EXPECT_EQ(small->GetTexture(), second->GetTexture()) << "drawn with what was loaded with it";
    EXPECT_TRUE(HoldsWithBorder(*small, *Picture(2, 8, 8), 4));
}

TEST(SpriteAtlas, APageLivesAsLongAsASpriteUsesIt) {
    SpriteAtlas atlas({.pageSize = 64, .maxSide = 64, .border = 4});
    // 16 + 2 x 4 = 24 pixels a slot: two by two fill a page.
    std::vector<std::shared_ptr<Sprite>> first;
    for (int i = 0; i < 4; ++i)
        first.push_back(atlas.Add(Picture(i, 16, 16), "a"));
    auto fifth = atlas.Add(Picture(4, 16, 16), "b");
    EXPECT_EQ(first[3]->GetTexture(), first[0]->GetTexture());
    EXPECT_NE(fifth->GetTexture(), first[0]->GetTexture());
    std::weak_ptr<Texture> firstPage = first[0]->TexturePtr();
    first.pop_back();
    EXPECT_FALSE(firstPage.expired());
    first.clear();
    EXPECT_TRUE(firstPage.expired());
    EXPECT_EQ(atlas.Pages().size(), 1u);
    EXPECT_EQ(atlas.Add(Picture(5, 16, 16), "c")->GetTexture(), fifth->GetTexture());
}

TEST(SpriteAtlas, TheSpriteLoaderPacksPicturesUnderTheirStem) {
    engine::testing::Harness h({.resourceRoot = TRELIX_TEST_DATA_DIR});
    RegisterImageLoaders();
    auto probe = Resources::Load<Sprite>("skeleton/probe/probe_atlas");
    auto again = Resources::Load<Sprite>("skeleton/probe/probe_atlas");
    auto own = Resources::Load<Texture>("skeleton/probe/probe_atlas");
    ASSERT_TRUE(probe && own);
    EXPECT_EQ(again, probe);
    EXPECT_EQ(probe->Name(), "probe_atlas");
    EXPECT_EQ(probe->Path(), "skeleton/probe/probe_atlas");
    auto white = SpriteAtlas::Shared().Add(Picture(0, 1, 1), "white", 1);
    EXPECT_EQ(white->GetTexture(), probe->GetTexture());
    EXPECT_TRUE(HoldsWithBorder(*probe, *own, SpriteAtlas::Settings{}.border));
}

// Two skeletons drawn by the real renderer, once with their pages as their own textures and once
// packed between magenta pictures: the probe (regions of one page) at twice its size, and an
// opaque tile (a whole picture, edge to edge) magnified and minified down to a seventh (mip levels
// 2 and 3). The frames match, so the uvs map into the rects, no neighbour bleeds in and the tile's
// edge does not turn see-through.
TEST(RenderGlSpriteAtlas, SkeletonsDrawFromPackedPagesAsFromTheirOwnPictures) {
    UiSystem::Install();
    engine::testing::Harness h({.resourceRoot = TRELIX_TEST_DATA_DIR});
    Node* canvas = &uitest::MakeCanvas("Canvas", 0, false)->GetNode();

    int width = 0, height = 0;
    auto frame = [&] {
        std::vector<Node*> nodes;
        struct Draw {
            const char* skeleton;
            float scale;
            Vec2 at;
        };
        for (const Draw& d : {Draw{"probe/probe", 2, {-150, 0}}, Draw{"tile/tile", 2, {150, 300}},
                              Draw{"tile/tile", 0.3f, {100, -200}}, Draw{"tile/tile", 0.07f, {200, -200}}}) {
            Node* node = Node::Create("Skeleton", canvas);
            node->SetLocalScale(d.scale);
            node->SetAnchoredPosition(d.at);
            auto* g = node->AddComponent<SkeletonGraphic>();
            g->SetSkeletonData(Resources::Load<SkeletonData>(std::string("skeleton/") + d.skeleton));
            g->Initialize();
            nodes.push_back(node);
        }
        h.Frames(1);
        std::string error;
        auto pixels = ScreenDrawing::Get()->CaptureFrame(width, height, &error);
        EXPECT_FALSE(pixels.empty()) << error;
        for (Node* n : nodes)
            Destroy(n);
        h.Frames(1);
        return pixels;
    };

    SpriteAtlas::Shared() = SpriteAtlas({.maxSide = 0}); // every picture on its own, as before packing
    const auto alone = frame();
    Resources::ClearCache();
    SpriteAtlas::Shared() = SpriteAtlas();
    auto magenta = std::make_shared<Texture>("magenta", 64, 64);
    for (int i = 0; i < 64 * 64; ++i)
        magenta->SetPixel(i % 64, i / 64, Color(1, 0, 1, 1));
    std::vector<std::shared_ptr<Sprite>> kept{SpriteAtlas::Shared().Add(magenta, "m")};
    for (const char* picture : {"skeleton/probe/probe_atlas", "skeleton/tile/tile"}) {
        kept.push_back(Resources::Load<Sprite>(picture));
        ASSERT_TRUE(kept.back() && kept.back()->GetTexture() == kept[0]->GetTexture()) << picture;
        kept.push_back(SpriteAtlas::Shared().Add(magenta, "m"));
    }
    const auto packed = frame();

    ASSERT_EQ(alone.size(), packed.size());
    int most = 0;
    for (std::size_t i = 0; i < alone.size(); ++i)
        most = std::max(most, std::abs(int(alone[i]) - int(packed[i])));
    EXPECT_LE(most, 2) << "a channel's largest difference";
    // The large probe's body (blue in its picture) lies 40 pixels below and 150 left of the centre.
    const std::uint8_t* body =
        &alone[(static_cast<std::size_t>(height / 2 + 40) * width + width / 2 - 150) * 4];
    EXPECT_TRUE(body[2] > 180 && body[0] < 100) << "the probe was drawn";
}
