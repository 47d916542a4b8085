// The GL ES renderer on the offscreen driver: tinted sprites, distance-field text with bold and
// outline, stencil masks, and PNG screenshots that read back what was drawn.

#include "engine/render/Display.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/testing/TempFolder.h"
#include "engine/text/Font.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr int W = 160, H = 120;

class RenderGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display = new Display();
        std::string error;
        ASSERT_TRUE(display->Open(DisplayMode::Offscreen, W, H, "render test", &error)) << error;
        renderer = new GlRenderer();
        ASSERT_TRUE(renderer->Initialize(&error)) << error;
    }
    static void TearDownTestSuite() {
        if (renderer) renderer->Release();
        delete renderer;
        delete display;
        renderer = nullptr;
        display = nullptr;
    }

    void Quad(Texture* texture, Rect r, Color32 color, Material m = Material::Sprite, Vec2 uv0 = {0, 1},
              Vec2 uv1 = {1, 0}, StencilMode stencil = StencilMode::Test, std::uint16_t level = 0,
              float dilate = 0, float outline = 0, Color32 outlineColor = {0, 0, 0, 0}) {
        Mesh mesh;
        mesh.SetTexture(texture, m);
        mesh.AddQuad(r.Min(), r.Max(), uv0, uv1, color);
        for (auto& v : mesh.Vertices()) {
            v.dilate = dilate;
            v.outlineWidth = outline;
            v.outlineColor = outlineColor;
        }
        meshes.emplace_back().Pack(mesh);
        DrawItem item;
        item.stencil = stencil;
        item.stencilLevel = level;
        item.bounds = r;
        list.AddMesh(meshes.back(), item);
    }

    std::vector<std::uint8_t> Draw() {
        list.Batch();
        renderer->Draw(list, W, H, Color::Black());
        auto pixels = renderer->ReadPixels(W, H);
        list.Clear();
        meshes.clear();
        return pixels;
    }
    // (x, y) with y up from the bottom, as screen points are.
    static Color32 At(const std::vector<std::uint8_t>& px, int x, int y) {
        const std::uint8_t* p = &px[((H - 1 - y) * W + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static int Ink(const std::vector<std::uint8_t>& px, Rect r, int channel = -1) {
        int count = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x) {
                Color32 c = At(px, x, y);
                int v = channel == 0   ? c.r
                        : channel == 1 ? c.g
                        : channel == 2 ? c.b
                                       : std::max({c.r, c.g, c.b});
                count += v > 128;
            }
        return count;
    }

    DrawList list;
    std::deque<PackedMesh> meshes; // what the list's items point at, until drawn
    static Display* display;
    static GlRenderer* renderer;
};

Display* RenderGl::display = nullptr;
GlRenderer* RenderGl::renderer = nullptr;

std::shared_ptr<FontAsset> TestFont() {
    auto font = Font::LoadFile(std::string(TRELIX_TEST_DATA_DIR) + "/ui/NotoSansSC-Test.otf");
    FontAssetSettings s;
    s.name = "GlTest";
    return FontAsset::Create(font, s);
}

} // namespace

TEST_F(RenderGl, SpritesAreTintedAndBlended) {
    Texture checker("checker", 2, 1);
    checker.SetPixel(0, 0, Color(1, 1, 1, 1));
    checker.SetPixel(1, 0, Color(0, 0, 1, 1));
    checker.SetFilter(TextureFilter::Point);
    Quad(nullptr, {10, 10, 40, 40}, Color32{255, 0, 0, 255});
    Quad(&checker, {60, 10, 40, 40}, Color32{255, 255, 255, 255});
    Quad(nullptr, {30, 30, 40, 40}, Color32{0, 255, 0, 128}); // half-transparent green on top
    auto px = Draw();
    EXPECT_EQ(At(px, 15, 15), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(px, 70, 15), (Color32{255, 255, 255, 255})); // left texel
    EXPECT_EQ(At(px, 90, 15), (Color32{0, 0, 255, 255}));     // right texel
    Color32 mixed = At(px, 40, 40);
    EXPECT_NEAR(mixed.r, 127, 2);
    EXPECT_NEAR(mixed.g, 128, 2);
    EXPECT_EQ(At(px, 150, 110), (Color32{0, 0, 0, 255}));
}

TEST_F(RenderGl, DistanceFieldTextGrowsWithBoldAndGetsAnOutline) {
    auto font = TestFont();
    const Glyph* g = font->GetGlyph(U'中');
    ASSERT_TRUE(g);
    Texture* atlas = font->Atlas(g->atlas);
    const Rect quad{20, 20, g->plane.width, g->plane.height};
    const Rect area{0, 0, 110, H};
    Quad(atlas, quad, Color32{255, 255, 255, 255}, Material::DistanceField, g->uvMin, g->uvMax);
    int normal = Ink(Draw(), area);
    Quad(atlas, quad, Color32{255, 255, 255, 255}, Material::DistanceField, g->uvMin, g->uvMax,
         StencilMode::Test, 0, 0.12f);
    int bold = Ink(Draw(), area);
    Quad(atlas, quad, Color32{255, 255, 255, 255}, Material::DistanceField, g->uvMin, g->uvMax,
         StencilMode::Test, 0, 0, 0.2f, Color32{255, 0, 0, 255});
    auto outlined = Draw();
    EXPECT_GT(normal, 300);
    EXPECT_GT(bold, normal * 1.15);
    // The outline is red around white strokes; the fill stays white.
    int red = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 110; ++x) {
            Color32 c = At(outlined, x, y);
            red += c.r > 200 && c.g < 60;
        }
    EXPECT_GT(red, normal / 3);
    EXPECT_EQ(Ink(outlined, area, 1), normal);
    // Nothing outside the glyph's quad.
    EXPECT_EQ(Ink(outlined, {0, 0, 18, H}), 0);
}

TEST_F(RenderGl, TextAndPicturesShareOneDrawCall) {
    auto font = TestFont();
    const Glyph* g = font->GetGlyph(U'中');
    ASSERT_TRUE(g);
    Texture* atlas = font->Atlas(g->atlas);
    Texture blue("blue", 1, 1);
    blue.SetPixel(0, 0, Color(0, 0, 1, 1));
    const Rect glyph{20, 20, g->plane.width, g->plane.height};
    Quad(atlas, glyph, Color32{255, 255, 255, 255}, Material::DistanceField, g->uvMin, g->uvMax);
    const int alone = Ink(Draw(), {0, 0, W, H});

    Quad(&blue, {0, 0, 110, H}, Color32{255, 255, 255, 255});
    Quad(atlas, glyph, Color32{255, 0, 0, 255}, Material::DistanceField, g->uvMin, g->uvMax);
    Quad(&blue, {120, 0, 40, 40}, Color32{255, 255, 255, 255});
    auto px = Draw();
    EXPECT_EQ(renderer->LastDrawCalls(), 1);
    // The glyph's strokes are red over the blue picture, as many as drawn alone; the picture
    // elsewhere keeps its texel.
    EXPECT_EQ(Ink(px, {0, 0, 110, H}, 0), alone);
    EXPECT_EQ(At(px, 5, 5), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(At(px, 140, 20), (Color32{0, 0, 255, 255}));
}

// Five pictures, each overlapping the next: the first four share a call's slots, the fifth (used
// least) takes a call of its own, and every quad shows its own texture.
TEST_F(RenderGl, EachVertexSamplesTheTextureOfItsSlot) {
    const Color colors[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1),
                            Color(0, 1, 1, 1)};
    std::vector<std::unique_ptr<Texture>> textures;
    for (const Color& c : colors) {
        textures.push_back(std::make_unique<Texture>("solid", 1, 1));
        textures.back()->SetPixel(0, 0, c);
    }
    for (int i = 0; i < 5; ++i)
        Quad(textures[i].get(), {float(i) * 30, 0, 40, 40}, Color32{255, 255, 255, 255});
    Quad(textures[0].get(), {0, 60, 20, 20}, Color32{255, 255, 255, 255}); // the first texture used most
    auto px = Draw();
    EXPECT_EQ(renderer->LastDrawCalls(), 2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(At(px, i * 30 + 15, 20), Color32::From(colors[i])) << i; // where no later quad covers it
}

TEST_F(RenderGl, StencilMaskClipsWhatItCovers) {
    // Mask over [40, 80) x [40, 80); a large quad inside it; then an unmasked quad after the pop.
    Quad(nullptr, {40, 40, 40, 40}, Color32{0, 0, 255, 255}, Material::Sprite, {0, 1}, {1, 0},
         StencilMode::Push, 1);
    Quad(nullptr, {0, 0, 160, 120}, Color32{255, 0, 0, 255}, Material::Sprite, {0, 1}, {1, 0},
         StencilMode::Test, 1);
    Quad(nullptr, {40, 40, 40, 40}, Color32{0, 0, 255, 255}, Material::Sprite, {0, 1}, {1, 0},
         StencilMode::Pop, 1);
    Quad(nullptr, {100, 0, 20, 20}, Color32{0, 255, 0, 255});
    auto px = Draw();
    EXPECT_EQ(At(px, 60, 60), (Color32{255, 0, 0, 255}));  // masked content
    EXPECT_EQ(At(px, 20, 20), (Color32{0, 0, 0, 255}));    // clipped away
    EXPECT_EQ(At(px, 110, 10), (Color32{0, 255, 0, 255})); // after the mask, no clipping
    EXPECT_EQ(Ink(px, {0, 0, 160, 120}, 0), 40 * 40);
}

TEST_F(RenderGl, ScreenshotPngReadsBackTheFrame) {
    Quad(nullptr, {0, 0, 80, 120}, Color32{255, 128, 0, 255});
    auto px = Draw();
    engine::testing::TempFolder dir("trelix-render-test-");
    auto file = dir.Path() / "frame.png";
    std::string error;
    ASSERT_TRUE(WritePng(file.string(), px, W, H, &error)) << error;
    auto back = Texture::LoadFile(file.string(), &error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->Width(), W);
    ASSERT_EQ(back->Height(), H);
    EXPECT_EQ(0, std::memcmp(back->Pixels(), px.data(), px.size()));
    EXPECT_EQ(back->GetPixel(10, 10), Color(1, 128 / 255.0f, 0, 1)); // top-left region: orange
}

namespace {

// The first bytes of a PNG claiming width x height, with no pixel data after them: all a
// picture's size check may read.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((v >> shift) & 0xFF);
    bytes += std::string("\x08\x06\0\0\0", 5);
    return bytes + std::string(4, '\0'); // CRC
}

// A JPEG's start up to its frame header, which says height x width.
std::string JpegHeader(std::uint16_t width, std::uint16_t height) {
    std::string bytes("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
    bytes += std::string("\xff\xc0\0\x11\x08", 5);
    for (std::uint16_t v : {height, width}) {
        bytes += char(v >> 8);
        bytes += char(v & 0xFF);
    }
    return bytes + std::string("\x03\x01\x22\0\x02\x11\x01\x03\x11\x01", 10);
}

} // namespace

// A picture's size is read from its header and checked before anything is decoded: a 30000 x
// 30000 PNG once made the decoder write past what it had allocated.
TEST(PictureLimits, PicturesPastTheLimitAreRefusedBeforeDecoding) {
    engine::testing::TempFolder dir("trelix-picture-limit-");
    const int side = Texture::MaxPictureSide;
    ASSERT_GE(side, 1334); // the shipped backgrounds
    for (int w : {side, side + 1}) {
        SCOPED_TRACE(w);
        auto file = (dir.Path() / "wide.png").string();
        std::string error;
        ASSERT_TRUE(WritePng(file, std::vector<std::uint8_t>(std::size_t(w) * 4, 255), w, 1, &error));
        auto picture = Texture::LoadFile(file, &error);
        EXPECT_EQ(bool(picture), w <= side) << error;
        if (!picture) {
            EXPECT_NE(error.find(std::to_string(side)), std::string::npos) << error;
        }
    }
    const std::vector<std::pair<const char*, std::string>> refused{
        {"30000 x 30000 PNG", PngHeader(30000, 30000)},
        {"1 x 2^31 PNG", PngHeader(1, 0x80000000u)},
        {"65535 x 8 JPEG", JpegHeader(65535, 8)},
        {"8 x 65535 JPEG", JpegHeader(8, 65535)},
    };
    for (const auto& [what, bytes] : refused) {
        SCOPED_TRACE(what);
        std::string error;
        auto picture = Texture::FromMemory(bytes.data(), bytes.size(), "huge", &error);
        EXPECT_FALSE(picture);
        EXPECT_NE(error.find("over the limit of " + std::to_string(side)), std::string::npos) << error;
    }
    // Neither a PNG nor a JPEG: never handed to a decoder whose size nobody checked.
    const std::string bmp = "BM" + std::string(60, '\0');
    std::string error;
    EXPECT_FALSE(Texture::FromMemory(bmp.data(), bmp.size(), "bmp", &error));
    EXPECT_NE(error.find("neither a PNG nor a JPEG"), std::string::npos) << error;
}

TEST_F(RenderGl, TransparentTexelsLeaveNoDarkFringe) {
    // A transparent black texel beside an opaque white one, magnified with bilinear filtering over
    // red: halfway between them the picture is half-covering white, not grey.
    Texture edge("edge", 2, 1);
    edge.SetPixel(0, 0, Color(0, 0, 0, 0));
    edge.SetPixel(1, 0, Color(1, 1, 1, 1));
    Quad(nullptr, {0, 0, 160, 120}, Color32{255, 0, 0, 255});
    Quad(&edge, {0, 0, 160, 120}, Color32{255, 255, 255, 255});
    auto px = Draw();
    Color32 middle = At(px, 80, 60);
    EXPECT_EQ(middle.r, 255);
    EXPECT_NEAR(middle.g, 128, 6); // straight alpha would give about 64: a dark seam
    EXPECT_NEAR(middle.b, 128, 6);
}

// A picture of one-pixel stripes drawn at a fraction of its size: bilinear sampling picks up
// whichever stripes the pixel centres land on (bands of black and white that crawl as the picture
// moves), the halved copies of trilinear filtering give an even grey. Pictures from files get it.
TEST_F(RenderGl, TrilinearPicturesStayEvenWhenDrawnFarBelowTheirSize) {
    auto stripes = [](TextureFilter filter) {
        auto t = std::make_unique<Texture>("stripes", 128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                t->SetPixel(x, y, x % 2 ? Color::White() : Color(0, 0, 0, 1));
        t->SetFilter(filter);
        return t;
    };
    auto spread = [&](Texture& t) {
        Quad(&t, {10, 10, 37, 37}, Color32{255, 255, 255, 255});
        auto px = Draw();
        int lo = 255, hi = 0;
        for (int y = 12; y < 45; ++y)
            for (int x = 12; x < 45; ++x) {
                lo = std::min<int>(lo, At(px, x, y).r);
                hi = std::max<int>(hi, At(px, x, y).r);
            }
        return hi - lo;
    };
    auto bilinear = stripes(TextureFilter::Bilinear), trilinear = stripes(TextureFilter::Trilinear);
    EXPECT_GT(spread(*bilinear), 120);
    EXPECT_LT(spread(*trilinear), 24);

    auto loaded = Texture::LoadFile(std::string(TRELIX_TEST_DATA_DIR) + "/ui/pic.png");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Filter(), TextureFilter::Trilinear);
    EXPECT_EQ(Texture("made in code", 4, 4).Filter(), TextureFilter::Bilinear);
}

// Pictures are not held twice: a picture from its file, an atlas page (with a picture made in code
// and one added after the page went up) and a glyph page let go of their pixels once drawn, and a
// new GL context makes each of them again, from the file, the page's pictures and the glyphs.
TEST_F(RenderGl, DrawnTexturesLetGoOfTheirPixelsAndANewContextMakesThemAgain) {
    engine::testing::TempFolder dir("trelix-render-test-");
    std::vector<std::uint8_t> gradient(64 * 48 * 4);
    for (std::size_t i = 0; i < gradient.size(); ++i)
        gradient[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(i * 7 / 3);
    const std::string file = (dir.Path() / "gradient.png").string();
    std::string error;
    ASSERT_TRUE(WritePng(file, gradient, 64, 48, &error)) << error;
    auto picture = Texture::LoadFile(file, &error);
    ASSERT_TRUE(picture) << error;

    SpriteAtlas atlas({.pageSize = 256, .maxSide = 128, .border = 8});
    auto packed = atlas.Add(picture, "gradient");
    auto white = atlas.Add(Texture::Filled("white", 2, 2, Color::White()), "white");
    auto font = TestFont();
    const Glyph* zhong = font->GetGlyph(U'中');
    ASSERT_TRUE(packed && white && zhong);
    Texture* page = packed->GetTexture();
    Texture* glyphs = font->Atlas(zhong->atlas);
    auto scene = [&](const Glyph* wen) {
        Quad(picture.get(), {0, 0, 64, 48}, Color32{255, 255, 255, 255});
        Quad(page, {64, 0, 96, 96}, Color32{255, 255, 255, 255});
        Quad(glyphs, {0, 50, zhong->plane.width, zhong->plane.height}, Color32{255, 255, 255, 255},
             Material::DistanceField, zhong->uvMin, zhong->uvMax);
        if (wen)
            Quad(glyphs, {70, 50, wen->plane.width, wen->plane.height}, Color32{255, 255, 255, 255},
                 Material::DistanceField, wen->uvMin, wen->uvMax);
        return Draw();
    };
    scene(nullptr);
    EXPECT_FALSE(picture->HasPixels() || page->HasPixels() || glyphs->HasPixels());
    // What comes after the upload goes up in patches of its own, which are let go of in turn.
    auto late = atlas.Add(Texture::Filled("late", 30, 20, Color(1, 0, 0, 1)), "late");
    const Glyph* wen = font->GetGlyph(U'文');
    ASSERT_TRUE(late && wen);
    EXPECT_EQ(late->GetTexture(), page);
    const auto before = scene(wen);
    EXPECT_EQ(Texture::Held().uploadedBytes, 0u);
    EXPECT_FALSE(page->HasPixels() || glyphs->HasPixels());

    delete renderer; // as a lost context: no GL calls, every name is void
    ASSERT_TRUE(display->RecreateContext(&error)) << error;
    renderer = new GlRenderer();
    ASSERT_TRUE(renderer->Initialize(&error)) << error;
    const auto after = scene(wen);
    EXPECT_TRUE(before == after) << "a texture came back different under the new context";
    EXPECT_EQ(Texture::Held().uploadedBytes, 0u);
    EXPECT_GT(Ink(after, {0, 0, 64, 48}), 100) << "the picture came back empty";
}
