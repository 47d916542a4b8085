#pragma once
// Text layout: places the glyphs of a UTF-8 text in a rectangle. Lines break at hard line breaks,
// at spaces between Latin words and between any two CJK characters (closing punctuation never
// starts a line, opening punctuation never ends one); a word wider than the line is split. Nine
// alignments, auto-size (the largest size between a minimum and a maximum that fits), truncation
// with or without an ellipsis, bold, line spacing and inner margins.
//
// Sizes are in the units of the rectangle (UI units). A point size P means one em is P units.

#include "engine/math/Math.h"

#include <string_view>
#include <vector>

namespace engine {

class FontAsset;

// Numbered as the nine-way anchor: 0 upper-left ... 8 lower-right.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class TextOverflow {
    Overflow, // lines and characters run past the rectangle
    Truncate, // lines that do not fit, and (without wrapping) characters past the right edge, are cut
    Ellipsis, // as Truncate, and the last shown line ends in "…"
};

struct TextMargins {
    float left{0};
    float top{0};
    float right{0};
    float bottom{0};
    constexpr bool operator==(const TextMargins&) const = default;
};

struct TextLayoutSettings {
    float fontSize{36};
    TextAlignment alignment{TextAlignment::UpperLeft};
    bool wrap{true};
    TextOverflow overflow{TextOverflow::Overflow};
    bool autoSize{false};
    float minSize{18};
    float maxSize{72};
    bool bold{false};
    float lineSpacing{0};      // extra space between lines, in hundredths of the point size
    float characterSpacing{0}; // extra advance per character, in hundredths of the point size
    TextMargins margins;
    constexpr bool operator==(const TextLayoutSettings&) const = default;
};

struct PlacedGlyph {
    Rect quad;  // in the rectangle's space, distance-field padding included
    Vec2 uvMin; // texel of the quad's lower-left corner
    Vec2 uvMax; // texel of the quad's upper-right corner
    int atlas{0};
    int line{0};
    char32_t codepoint{0};
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    float fontSize{0};      // the size used (auto-size chooses it)
    int lineCount{0};       // lines shown
    Rect bounds;            // the shown lines: advance widths, ascender to descender
    bool overflowed{false}; // the text did not fit its rectangle at this size
    bool truncated{false};  // lines or characters were cut
};

class TextLayout {
public:
    static TextLayoutResult Layout(FontAsset& font, std::string_view utf8, Rect area,
                                   const TextLayoutSettings& settings);
    // Width without wrapping (the widest line) and the height when wrapped at `width` (no wrapping
    // when width is not positive), margins included, at the point size (the maximum when auto-sizing).
    static Vec2 PreferredSize(FontAsset& font, std::string_view utf8, const TextLayoutSettings& settings,
                              float width = 0);
};

} // namespace engine
