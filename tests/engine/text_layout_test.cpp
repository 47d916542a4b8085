// Text layout and the dynamic distance-field font: line breaking, alignment, auto-size, ellipsis,
// preferred size, missing glyphs and atlas growth.

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Lays out short strings in one test font and checks which glyphs land on which line, where the
// block sits, what is cut and which size is chosen. Helpers build the font asset and the settings,
// and turn layout results and UTF-8 literals into lists of code points that compare directly. Many
// expected values come from the font's own metrics scaled by size / 64, so they follow the font
// file. The last tests go below layout to the atlas: how glyphs are added, what happens when a
// page is full, and what the stored pixels hold.
const std::string FontFile = std::string(TRELIX_TEST_DATA_DIR) + "/ui/NotoSansSC-Test.otf";

// Loads the font file again on each call and creates an asset with square atlases. The size and
// the multiple-atlas flag are parameters because the atlas tests need pages small enough to fill
// up. A failed load is reported with the loader's own message.
std::shared_ptr<FontAsset> TestFont(std::string name = "Test", int atlasSize = 1024,
                                    bool multipleAtlases = true) {
    FontAssetSettings settings;
    settings.name = name;
    settings.atlasWidth = settings.atlasHeight = atlasSize;
    settings.multipleAtlases = multipleAtlases;
    std::string error;
    auto font = Font::LoadFile(FontFile, 0, &error);
    EXPECT_TRUE(font) << error;
    return FontAsset::Create(font, settings);
}

// The characters of every shown line (spaces have no quad, so they do not appear).
std::vector<std::u32string> Lines(const TextLayoutResult& r) {
    // Sized from lineCount, so a shown line without glyphs stays as an empty string, and a glyph
    // whose line index is out of range makes at() throw instead of going unnoticed.
    std::vector<std::u32string> lines(r.lineCount);
    for (const auto& g : r.glyphs)
        lines.at(g.line).push_back(g.codepoint);
    return lines;
}

// Decodes to code points because glyphs carry code points; comparing UTF-8 bytes would not match
// them.
std::vector<std::u32string> Expect(std::initializer_list<const char*> lines) {
    std::vector<std::u32string> out;
    for (const char* l : lines)
        out.push_back(DecodeUtf8(l));
    return out;
}

// Settings start from the defaults; the tests change what they are about.
TextLayoutSettings Sized(float size, bool wrap = true) {
    TextLayoutSettings s;
    s.fontSize = size;
    s.wrap = wrap;
    return s;
}

// The fixed size of 36 is just a starting value. With the range 13 to 22 used below it lies
// outside the limits, so a result of 36 would show that auto-size was ignored.
TextLayoutSettings AutoSized(float min, float max, bool wrap = true) {
    TextLayoutSettings s = Sized(36, wrap);
    s.autoSize = true;
    s.minSize = min;
    s.maxSize = max;
    return s;
}

// Wrapping is off, so the whole string is measured as one line and x is its full advance width at
// that size.
float Advance(FontAsset& font, const char* utf8, float size) {
    return TextLayout::PreferredSize(font, utf8, Sized(size, false)).x;
}

} // namespace

// --- Line breaking -------------------------------------------------------------------------------

TEST(TextLayout, BreaksLinesBetweenCjkCharactersAndAtLatinSpaces) {
    auto font = TestFont();
    const float size = 30;
    const float cjk = Advance(*font, "简", size); // CJK glyphs are one em wide
    // The widths of the CJK cases are multiples of this advance, so the test stops here if the
    // one-em assumption does not hold.
    ASSERT_NEAR(cjk, size, 0.5f);
    struct Case {
        const char* text;
        float width;
        std::vector<std::u32string> lines;
    };
    const float hello = Advance(*font, "hello world", size);
    // Widths are set a little above or below a break point. 3.5 ems hold three CJK characters (90
    // of 105 units) but not a fourth. 6.2 ems would hold the six characters before "，", yet the
    // sixth moves down so that the comma does not start a line. For "hello world", one unit more
    // or less than its advance decides whether both words stay together.
    const Case cases[] = {
        {"简单阶段第关", cjk * 3.5f, Expect({"简单阶", "段第关"})},
        {"简单阶段第关", cjk * 6.5f, Expect({"简单阶段第关"})},
        // Closing punctuation never starts a line: "，" takes the character before it along.
        {"广告正在播放，请稍候", cjk * 6.2f, Expect({"广告正在播", "放，请稍候"})},
        {"hello world foo", hello + 1, Expect({"helloworld", "foo"})},
        {"hello world foo", hello - 1, Expect({"hello", "worldfoo"})},
        // A word wider than the line is split where it must be.
        {"abcdefghijkl", Advance(*font, "abcdef", size) + 0.5f, Expect({"abcdef", "ghijkl"})},
        // Latin next to CJK breaks at the script change; hard breaks always break.
        {"第 12 关", Advance(*font, "第 12", size) + 1, Expect({"第12", "关"})},
        {"简单\n阶段", cjk * 10, Expect({"简单", "阶段"})},
    };
    for (const auto& c : cases) {
        TextLayoutSettings s = Sized(size);
        auto r = TextLayout::Layout(*font, c.text, Rect{0, 0, c.width, 1000}, s);
        EXPECT_EQ(Lines(r), c.lines) << c.text << " in " << c.width;
        // This bounds where a glyph starts, not its right edge: at size 30 it adds 6 * 30 / 64,
        // about 2.8, to the quad's left edge and allows 1.5 of slack.
        for (const auto& g : r.glyphs) {
            // Distance-field padding reaches past the advance box; the advance box itself stays inside.
            EXPECT_LE(g.quad.x + 6 * size / 64 - 1.5f, c.width) << c.text;
        }
    }
}

TEST(TextLayout, LinesStackByLineHeightPlusLineSpacing) {
    auto font = TestFont();
    TextLayoutSettings s = Sized(32);
    s.lineSpacing = 10;
    auto r = TextLayout::Layout(*font, "简\n简\n简", Rect{0, 0, 200, 600}, s);
    ASSERT_EQ(r.lineCount, 3);
    // Line spacing counts in hundredths of the font size: 10 at size 32 adds 3.2 units to the
    // scaled line height.
    float step = font->LineHeight() * 32 / 64 + 0.1f * 32;
    // The same character stands on each line, so the offset of its quad from the baseline cancels
    // out in the differences. y grows upwards, which makes y0 the largest.
    float y0 = r.glyphs[0].quad.y, y1 = r.glyphs[1].quad.y, y2 = r.glyphs[2].quad.y;
    EXPECT_NEAR(y0 - y1, step, 0.5f);
    EXPECT_NEAR(y1 - y2, step, 0.5f);
}

// --- Alignment and margins --------------------------------------------------------------------------

TEST(TextLayout, NineAlignmentsPlaceTheBlockInsideTheMarginBox) {
    auto font = TestFont();
    const Rect area{-100, -50, 200, 100};
    // Four different margins, so swapping two sides shifts the expected box and fails the test.
    const TextMargins margins{10, 6, 20, 4};
    const float left = area.x + margins.left, right = area.x + area.width - margins.right;
    const float bottom = area.y + margins.bottom, top = area.y + area.height - margins.top;
    // Relies on the alignment values running row by row from the top left: a % 3 picks the column
    // and a / 3 the row, so 5 is right column, middle row.
    for (int a = 0; a < 9; ++a) {
        TextLayoutSettings s = Sized(24);
        s.alignment = TextAlignment(a);
        s.margins = margins;
        auto r = TextLayout::Layout(*font, "第12关", area, s);
        const Rect& b = r.bounds;
        const float x[] = {left, (left + right) / 2 - b.width / 2, right - b.width};
        const float y[] = {top - b.height, (top + bottom) / 2 - b.height / 2, bottom};
        EXPECT_NEAR(b.x, x[a % 3], 0.05f) << "alignment " << a;
        EXPECT_NEAR(b.y, y[a / 3], 0.05f) << "alignment " << a;
    }
}

// --- Overflow ----------------------------------------------------------------------------------------

TEST(TextLayout, EllipsisAndTruncateCutWhatDoesNotFit) {
    auto font = TestFont();
    // Height of a single line from ascender to descender, without the gap that LineHeight() may
    // add between lines. An area 1.5 times as high holds one line but not two.
    const float size = 20, lineHeight = (font->Ascender() - font->Descender()) * size / 64;
    struct Case {
        const char* text;
        bool wrap;
        TextOverflow overflow;
        float height;
        int lines;
        bool endsInEllipsis;
    };
    const Case cases[] = {
        {"Hello world, this is a long line", false, TextOverflow::Ellipsis, 100, 1, true},
        {"Hello world, this is a long line", false, TextOverflow::Truncate, 100, 1, false},
        {"Hello world, this is a long line", true, TextOverflow::Ellipsis, lineHeight * 1.5f, 1, true},
        {"Hello world, this is a long line", true, TextOverflow::Truncate, lineHeight * 1.5f, 1, false},
        {"Hello world, this is a long line", true, TextOverflow::Overflow, lineHeight * 1.5f, 3, false},
        {"Short", false, TextOverflow::Ellipsis, 100, 1, false},
    };
    for (const auto& c : cases) {
        TextLayoutSettings s = Sized(size, c.wrap);
        s.overflow = c.overflow;
        const Rect area{0, 0, 150, c.height};
        auto r = TextLayout::Layout(*font, c.text, area, s);
        EXPECT_EQ(r.lineCount, c.lines) << c.text;
        // back() on an empty vector is undefined, so the test must stop here when nothing was laid
        // out.
        ASSERT_FALSE(r.glyphs.empty());
        // Compares two booleans, so an ellipsis (U+2026) that appears where none is expected fails
        // as well as a missing one.
        EXPECT_EQ(r.glyphs.back().codepoint == 0x2026, c.endsInEllipsis) << c.text;
        if (c.overflow != TextOverflow::Overflow) {
            EXPECT_LE(r.bounds.x + r.bounds.width, area.width + 0.01f) << c.text;
            // Reads as "an expected ellipsis implies truncated"; for the cases without an ellipsis
            // the flag is not checked.
            EXPECT_TRUE(r.truncated || !c.endsInEllipsis);
        }
    }
}

TEST(TextLayout, AutoSizePicksTheLargestSizeThatFits) {
    auto font = TestFont();
    struct Case {
        const char* text;
        Rect area;
        bool wrap;
    };
    const Case cases[] = {
        {"简单阶段", {0, 0, 200, 100}, true}, // width decides: four ems in 200
        {"简单阶段", {0, 0, 400, 40}, true},  // height decides
        {"广告正在播放，请稍候", {0, 0, 180, 120}, true},
        {"Level 12 of 99", {0, 0, 120, 60}, false},
    };
    for (const auto& c : cases) {
        TextLayoutSettings s = AutoSized(8, 90, c.wrap);
        auto r = TextLayout::Layout(*font, c.text, c.area, s);
        EXPECT_FALSE(r.overflowed) << c.text;
        // The result must lie strictly inside the range. At 90 the limit, not the area, might have
        // stopped the growth, and the larger size tried next would prove nothing. That next layout
        // also sets the precision: the chosen size must be within 0.1 of the point where the text
        // overflows.
        EXPECT_GT(r.fontSize, 8.0f) << c.text;
        EXPECT_LT(r.fontSize, 90.0f) << c.text;
        // A little larger no longer fits.
        TextLayoutSettings fixed = Sized(r.fontSize + 0.1f, c.wrap);
        EXPECT_TRUE(TextLayout::Layout(*font, c.text, c.area, fixed).overflowed)
            << c.text << " at " << r.fontSize;
    }
    // Bounds of the range are honoured.
    TextLayoutSettings s = AutoSized(13, 22);
    EXPECT_EQ(TextLayout::Layout(*font, "简", {0, 0, 500, 500}, s).fontSize, 22);
    // Even the minimum does not fit: at 13 a width of 30 takes two characters a line, so twelve
    // need six lines in a height of 20. The minimum is still returned, not something smaller.
    EXPECT_EQ(TextLayout::Layout(*font, "简单阶段第关广告正在播放", {0, 0, 30, 20}, s).fontSize, 13);
}

TEST(TextLayout, PreferredSizeOfDigitsIsTheirAdvanceAndOneLine) {
    auto font = TestFont();
    const float size = 40, scale = size / 64;
    const Glyph* nine = font->GetGlyph(U'9');
    ASSERT_TRUE(nine);
    Vec2 p = TextLayout::PreferredSize(*font, "9999", Sized(size));
    // Four times the single advance: nothing is added between the digits or at the ends.
    EXPECT_NEAR(p.x, 4 * nine->advance * scale, 0.01f);
    EXPECT_NEAR(p.y, (font->Ascender() - font->Descender()) * scale, 0.01f);
    // Margins add, bold widens, wrapping at a width adds lines to the height only.
    TextLayoutSettings boldWithMargins = Sized(size);
    boldWithMargins.bold = true;
    boldWithMargins.margins = {3, 2, 5, 1};
    Vec2 m = TextLayout::PreferredSize(*font, "9999", boldWithMargins);
    // Bold adds 0.07 of the size per glyph: 4 * 0.07 * 40 = 11.2, and the side margins add 3 + 5 =
    // 8.
    EXPECT_NEAR(m.x, p.x + 4 * 0.07f * size + 8, 0.01f);
    EXPECT_NEAR(m.y, p.y + 3, 0.01f);
    // A width of 100 holds two 40-unit characters, so four make two lines. The reported x is still
    // the unwrapped 160, and the height grows by one LineHeight().
    Vec2 w = TextLayout::PreferredSize(*font, "简单阶段", Sized(size), size * 2.5f);
    EXPECT_NEAR(w.x, 4 * size, 0.5f);
    EXPECT_NEAR(w.y, p.y + font->LineHeight() * scale, 0.01f);
}

// --- Glyphs and atlases -----------------------------------------------------------------------------

TEST(FontAsset, MissingGlyphIsSkippedAndLoggedOnce) {
    auto font = TestFont("MissingProbe");
    LogCapture log;
    auto a = TextLayout::Layout(*font, "简龙单", {0, 0, 500, 100}, Sized(30));
    auto b = TextLayout::Layout(*font, "龙", {0, 0, 500, 100}, Sized(30));
    EXPECT_EQ(Lines(a), Expect({"简单"}));
    EXPECT_TRUE(b.glyphs.empty());
    // Both layouts meet the missing character, but they share one font asset, so the count stays
    // at one across calls.
    EXPECT_EQ(log.Count("U+9F99"), 1);
    // The missing character takes no room.
    EXPECT_NEAR(a.glyphs[1].quad.x - a.glyphs[0].quad.x, 30, 0.5f);
}

TEST(FontAsset, FullAtlasOpensAnotherOrRefusesWhenOnlyOneIsAllowed) {
    const char* text = "简单阶段第关广告正在播放请稍候中文字体测试滚动列表项目半透明旋转图片粗体描边阴影";
    auto many = TestFont("SmallAtlases", 160);
    int added = many->AddCharacters(text);
    // "体" occurs twice in the text, and AddCharacters is expected to count it once. std::unique
    // drops only adjacent repeats, hence the sort first.
    std::u32string distinct = DecodeUtf8(text);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(added, static_cast<int>(distinct.size()));
    EXPECT_GT(many->AtlasCount(), 2);
    for (char32_t c : DecodeUtf8(text)) {
        const Glyph* g = many->GetGlyph(c);
        ASSERT_TRUE(g);
        EXPECT_GE(g->atlas, 0);
        EXPECT_LT(g->atlas, many->AtlasCount());
        EXPECT_GE(g->uvMin.x, 0);
        EXPECT_LE(g->uvMax.x, 1);
        EXPECT_LE(g->uvMax.y, g->uvMin.y); // v grows downwards
    }
    // The capture starts after the first asset is filled, so the message found below comes from
    // the single-atlas font.
    LogCapture log;
    auto one = TestFont("OneAtlas", 160, false);
    int fitted = one->AddCharacters(text);
    EXPECT_EQ(one->AtlasCount(), 1);
    EXPECT_LT(fitted, added);
    EXPECT_TRUE(log.Contains("no atlas room"));
}

TEST(FontAsset, GlyphDistanceFieldIsInsideThePaddedCell) {
    auto font = TestFont("Cells");
    const Glyph* g = font->GetGlyph(U'一'); // one horizontal stroke
    ASSERT_TRUE(g);
    Texture* atlas = font->Atlas(g->atlas);
    ASSERT_TRUE(atlas);
    // v grows downwards, so uvMax.y is the smaller v and gives the cell's first pixel row.
    // Rounding, rather than truncating, keeps a float error in the product from moving the corner
    // by one pixel.
    const int x0 = int(std::lround(g->uvMin.x * atlas->Width())),
              y0 = int(std::lround(g->uvMax.y * atlas->Height()));
    const int w = int(g->plane.width), h = int(g->plane.height);
    // Reads the atlas as one value per pixel, row after row; (x, y) count from the cell's corner,
    // not the atlas's.
    auto at = [&](int x, int y) { return atlas->Pixels()[(y0 + y) * atlas->Width() + x0 + x]; };
    // The cell's border is outside the ink by the whole padding: (almost) zero.
    for (int x = 0; x < w; ++x)
        EXPECT_LT(at(x, 0), 16) << x;
    // The middle of the stroke is inside.
    EXPECT_GT(at(w / 2, h / 2), 160);
}
