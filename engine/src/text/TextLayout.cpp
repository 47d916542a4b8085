/*
 * Places UTF-8 text inside a rectangle as textured quads. The text becomes a list of items with
 * glyphs, the items are broken into lines at a given size, and the lines are cut where they do not
 * fit and then aligned. Automatic sizing repeats the measuring at several sizes over the same
 * items. Coordinates have y pointing up, so later lines normally have smaller y. The font asset is
 * the shared state: looking up a character may add a glyph to its atlas.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/Font.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Slack for rounding in summed advances, so a text given exactly its preferred width does not
// wrap.
constexpr float Epsilon = 0.01f;
constexpr float BoldSpacing = 0.07f; // extra advance of bold characters, in ems
constexpr char32_t EllipsisChar = 0x2026;

// --- Character classes ---------------------------------------------------------------------------

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

// Punctuation that must not begin a line (it closes what came before).
bool NoLineStart(char32_t c) {
    static constexpr char32_t set[] = {U'，', U'。', U'、', U'！', U'？', U'：', U'；', U'”', U'’',  U'）',
                                       U'》', U'」', U'』', U'】', U'…',  U'·',  U'～', U'%', U'!',  U'?',
                                       U',',  U'.',  U':',  U';',  U')',  U']',  U'}',  U'%', 0x2014};
    return std::find(std::begin(set), std::end(set), c) != std::end(set);
}

// Punctuation that must not end a line (it opens what comes after).
bool NoLineEnd(char32_t c) {
    static constexpr char32_t set[] = {U'“', U'‘', U'（', U'《', U'「', U'『', U'【', U'(', U'[', U'{'};
    return std::find(std::begin(set), std::end(set), c) != std::end(set);
}

// May a line end right before items[i]?
bool CanBreakBefore(char32_t prev, char32_t cur) {
    if (IsSpace(cur)) return false; // spaces stay on the line they follow
    // Tested before the CJK rule, so '中' followed by '，' stays together although either character
    // alone would allow a break.
    if (NoLineStart(cur) || NoLineEnd(prev)) return false;
    if (IsSpace(prev)) return true;   // after the spaces between words
    return IsCjk(prev) || IsCjk(cur); // anywhere between CJK characters
}

// --- Measuring ----------------------------------------------------------------------------------

struct Item {
    char32_t c;
    const Glyph* glyph; // never null for drawable items; null only for line breaks
    float advance;      // in sampling pixels
};

struct Line {
    std::vector<Item> items;
    float width{0}; // trailing spaces excluded
};

struct Metrics {
    float scale; // units per sampling pixel
    float extra; // extra advance per character in units (bold and character spacing)
    float ascent;
    float descent; // negative
    float lineAdvance;

    float Advance(const Item& item) const { return item.advance * scale + extra; }
    float BlockHeight(int lines) const {
        // The first line takes ascent minus descent, each further one adds lineAdvance: with 40,
        // -10 and 60, three lines are 50 + 120 = 170 high.
        return lines <= 0 ? 0 : ascent - descent + (lines - 1) * lineAdvance;
    }
};

Metrics MetricsFor(const FontAsset& font, float size, const TextLayoutSettings& s) {
    Metrics m;
    m.scale = size / float(font.Settings().samplingSize);
    // Spacing settings are in hundredths of an em: at size 20 a character spacing of 10 adds 2
    // units and bold adds 1.4.
    m.extra = (s.bold ? BoldSpacing * size : 0.0f) + s.characterSpacing * 0.01f * size;
    m.ascent = font.Ascender() * m.scale;
    m.descent = font.Descender() * m.scale;
    m.lineAdvance = font.LineHeight() * m.scale + s.lineSpacing * 0.01f * size;
    return m;
}

std::vector<Item> ItemsOf(FontAsset& font, std::string_view utf8) {
    std::vector<Item> items;
    std::u32string text = DecodeUtf8(utf8);
    items.reserve(text.size());
    for (char32_t c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            items.push_back({c, nullptr, 0});
            continue;
        }
        if (c == '\t') c = ' ';
        const Glyph* g = font.GetGlyph(c);
        if (!g) continue; // missing characters take no room (the font logged them once)
        items.push_back({c, g, g->advance});
    }
    return items;
}

float WidthOf(const std::vector<Item>& items, std::size_t begin, std::size_t end, const Metrics& m) {
    // Spaces at the end take no part in the width, so centred and right-aligned lines look flush;
    // a range of only spaces has width 0.
    while (end > begin && IsSpace(items[end - 1].c))
        --end;
    float w = 0;
    for (std::size_t i = begin; i < end; ++i)
        w += m.Advance(items[i]);
    return w;
}

// Fills each line greedily and breaks at the latest allowed place once a character no longer fits.
// Without wrap, only line breaks in the text split it and maxWidth is ignored.
std::vector<Line> BreakLines(const std::vector<Item>& items, const Metrics& m, bool wrap, float maxWidth) {
    std::vector<Line> lines;
    auto emit = [&](std::size_t b, std::size_t e) {
        Line line;
        line.width = WidthOf(items, b, e, m);
        std::size_t end = e;
        while (end > b && IsSpace(items[end - 1].c))
            --end;
        line.items.assign(items.begin() + b, items.begin() + end);
        lines.push_back(std::move(line));
    };
    // start is the first item of the open line; lastBreak is the latest index that may begin the
    // next one, and equals start while there is none.
    std::size_t start = 0, lastBreak = 0;
    float x = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.c == '\n') {
            emit(start, i);
            start = i + 1;
            lastBreak = start;
            x = 0;
            continue;
        }
        if (i > start && CanBreakBefore(items[i - 1].c, it.c)) lastBreak = i;
        float adv = m.Advance(it);
        // A line keeps at least one item, so the loop advances even when maxWidth is narrower than
        // a character. Spaces may hang over the edge, as they are trimmed.
        if (wrap && i > start && !IsSpace(it.c) && x + adv > maxWidth + Epsilon) {
            // With advances of 10 and maxWidth 40, "ab cd" reaches 50 at 'd'; lastBreak is 3, so
            // "ab" is emitted and 'c' is carried over with x = 10.
            std::size_t end = lastBreak > start ? lastBreak : i; // split a word too wide for the line
            emit(start, end);
            start = end;
            while (start < i && IsSpace(items[start].c))
                ++start;
            lastBreak = start;
            x = 0;
            for (std::size_t j = start; j < i; ++j) {
                if (j > start && CanBreakBefore(items[j - 1].c, items[j].c)) lastBreak = j;
                x += m.Advance(items[j]);
            }
        }
        x += adv;
    }
    // A text that ends in a line break gets one more, empty line: "a\n" has two.
    if (start < items.size() || items.empty() || items.back().c == '\n') emit(start, items.size());
    if (items.empty()) lines.clear();
    return lines;
}

struct Measured {
    Metrics m;
    std::vector<Line> lines;
    float maxWidth{0};
};

Measured Measure(FontAsset& font, const std::vector<Item>& items, float size, const TextLayoutSettings& s,
                 float width) {
    Measured out{MetricsFor(font, size, s), {}, 0};
    // A width of 0 turns wrapping off, which PreferredSize uses to get the natural width.
    out.lines = BreakLines(items, out.m, s.wrap && width > 0, width);
    for (auto& l : out.lines)
        out.maxWidth = std::max(out.maxWidth, l.width);
    return out;
}

bool Fits(const Measured& me, const TextLayoutSettings& s, float width, float height) {
    if (me.m.BlockHeight(static_cast<int>(me.lines.size())) > height + Epsilon) return false;
    // With wrap the lines were already broken to the width, so the height decides.
    return s.wrap || me.maxWidth <= width + Epsilon;
}

// Cuts characters from the end of the line until it (and the ellipsis, when given) fits.
void CutLine(Line& line, const Metrics& m, float width, const Item* ellipsis) {
    // Room for the ellipsis is kept free first: a width of 100 with an ellipsis of 20 cuts the
    // characters to 80. When even the ellipsis does not fit, it is all that remains.
    float room = width - (ellipsis ? m.Advance(*ellipsis) : 0.0f);
    while (!line.items.empty() && line.width > room + Epsilon) {
        line.width -= m.Advance(line.items.back());
        line.items.pop_back();
    }
    while (!line.items.empty() && IsSpace(line.items.back().c)) {
        line.width -= m.Advance(line.items.back());
        line.items.pop_back();
    }
    if (ellipsis) {
        line.items.push_back(*ellipsis);
        line.width += m.Advance(*ellipsis);
    }
}

} // namespace

// --- Layout ---------------------------------------------------------------------------------------

TextLayoutResult TextLayout::Layout(FontAsset& font, std::string_view utf8, Rect area,
                                    const TextLayoutSettings& s) {
    TextLayoutResult result;
    const TextMargins& mg = s.margins;
    const Rect inner{area.x + mg.left, area.y + mg.bottom, std::max(0.0f, area.width - mg.left - mg.right),
                     std::max(0.0f, area.height - mg.top - mg.bottom)};
    std::vector<Item> items = ItemsOf(font, utf8);

    float size = std::max(s.fontSize, 0.0f);
    Measured me;
    if (s.autoSize) {
        float lo = std::max(0.0f, std::min(s.minSize, s.maxSize)), hi = std::max(s.minSize, s.maxSize);
        me = Measure(font, items, hi, s, inner.width);
        if (Fits(me, s, inner.width, inner.height)) {
            size = hi;
        } else {
            size = lo;
            Measured low = Measure(font, items, lo, s, inner.width);
            if (Fits(low, s, inner.width, inner.height)) {
                // Bisection that holds lo as a size that fits and hi as one that does not; low is
                // always the measurement at lo. From 10 to 40 the gap is about 0.007 after 12
                // halvings, which ends the loop.
                for (int step = 0; step < 14 && hi - lo > 0.01f; ++step) {
                    float mid = (lo + hi) / 2;
                    Measured trial = Measure(font, items, mid, s, inner.width);
                    if (Fits(trial, s, inner.width, inner.height)) {
                        lo = mid;
                        low = std::move(trial);
                    } else {
                        hi = mid;
                    }
                }
                size = lo;
            }
            me = std::move(low);
        }
    } else {
        me = Measure(font, items, size, s, inner.width);
    }
    result.fontSize = size;
    // Taken before anything is cut, so it tells whether the whole text fitted.
    result.overflowed = !Fits(me, s, inner.width, inner.height);
    const Metrics& m = me.m;

    // Cut what does not fit.
    std::vector<Line>& lines = me.lines;
    if (s.overflow != TextOverflow::Overflow) {
        Item ellipsisItem{};
        const Item* ellipsis = nullptr;
        if (s.overflow == TextOverflow::Ellipsis) {
            if (const Glyph* g = font.GetGlyph(EllipsisChar)) {
                ellipsisItem = {EllipsisChar, g, g->advance};
                ellipsis = &ellipsisItem;
            }
        }
        std::size_t shown = 0;
        while (shown < lines.size() && m.BlockHeight(static_cast<int>(shown + 1)) <= inner.height + Epsilon)
            ++shown;
        bool droppedLines = shown < lines.size();
        lines.resize(shown);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            bool last = i + 1 == lines.size();
            if (lines[i].width > inner.width + Epsilon) {
                CutLine(lines[i], m, inner.width, ellipsis);
                result.truncated = true;
            } else if (last && droppedLines) {
                // The last visible line gets the ellipsis even when it fits by itself, to show
                // that lines below it are gone.
                if (ellipsis) CutLine(lines[i], m, inner.width, ellipsis);
            }
        }
        result.truncated = result.truncated || droppedLines;
    }

    // Place the lines.
    const int align = static_cast<int>(s.alignment);
    // Alignments are numbered row by row from the top left: 5 gives column 2 and row 1, so hFactor
    // is 1 for right-aligned lines and the block is centred vertically.
    const float hFactor = (align % 3) * 0.5f;
    const int vPart = align / 3;
    const float block = m.BlockHeight(static_cast<int>(lines.size()));
    float top = inner.y + inner.height;
    if (vPart == 1) top = inner.y + inner.height / 2 + block / 2;
    if (vPart == 2) top = inner.y + block;

    bool haveBounds = false;
    Vec2 bmin, bmax;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float baseline = top - m.ascent - float(li) * m.lineAdvance;
        float pen = inner.x + (inner.width - line.width) * hFactor;
        // Bounds are built from line boxes, from descent to ascent, so their height does not
        // depend on which letters a line holds.
        Vec2 lmin{pen, baseline + m.descent}, lmax{pen + line.width, baseline + m.ascent};
        bmin = haveBounds ? Vec2{std::min(bmin.x, lmin.x), std::min(bmin.y, lmin.y)} : lmin;
        bmax = haveBounds ? Vec2{std::max(bmax.x, lmax.x), std::max(bmax.y, lmax.y)} : lmax;
        haveBounds = true;
        for (const Item& it : line.items) {
            // Not null here, because BreakLines leaves line breaks out of the lines.
            const Glyph& g = *it.glyph;
            // Blank glyphs have no quad but still move the pen.
            if (g.atlas >= 0) {
                PlacedGlyph pg;
                pg.quad = {pen + g.plane.x * m.scale, baseline + g.plane.y * m.scale, g.plane.width * m.scale,
                           g.plane.height * m.scale};
                pg.uvMin = g.uvMin;
                pg.uvMax = g.uvMax;
                pg.atlas = g.atlas;
                pg.line = static_cast<int>(li);
                pg.codepoint = it.c;
                result.glyphs.push_back(pg);
            }
            pen += m.Advance(it);
        }
    }
    result.lineCount = static_cast<int>(lines.size());
    result.bounds = haveBounds ? Rect::MinMax(bmin, bmax) : Rect{inner.x, top, 0, 0};
    return result;
}

Vec2 TextLayout::PreferredSize(FontAsset& font, std::string_view utf8, const TextLayoutSettings& s,
                               float width) {
    std::vector<Item> items = ItemsOf(font, utf8);
    float size = s.autoSize ? std::max(s.minSize, s.maxSize) : s.fontSize;
    const float hMargins = s.margins.left + s.margins.right, vMargins = s.margins.top + s.margins.bottom;
    // The width is that of unwrapped text, while the height counts the lines after wrapping to the
    // given width.
    Measured natural = Measure(font, items, size, s, 0);
    float inner = width - hMargins;
    Measured wrapped = s.wrap && inner > 0 ? Measure(font, items, size, s, inner) : natural;
    return {natural.maxWidth + hMargins,
            wrapped.m.BlockHeight(static_cast<int>(wrapped.lines.size())) + vMargins};
}

} // namespace engine
