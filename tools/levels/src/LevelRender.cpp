/*
 * Draws one phase as a bitmap and encodes it as a PNG. RenderPhase fills a Picture and draws on it
 * through Painter, whose shapes and text all end in single clipped pixels. Later drawing covers
 * earlier drawing, so the order matters: frame and captions, animals with their index, step
 * numbers, and last the losing move. Positions go from phase units through the board's matrix to
 * the screen, and from there to pixels with y turned downwards. The step numbers come from
 * replaying the taps on a copy of the board. WritePng then packs the finished bytes with zlib and
 * writes them as PNG chunks.
 */
#include "LevelRender.h"

#include "rules/LevelStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <zlib.h>

namespace TrelixPort::LevelTool {

using engine::Vec2;

// ---- Pixels --------------------------------------------------------------------------------

Picture::Picture(int w, int h, std::uint32_t rgb)
    : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
    // Four bytes per pixel in the order R, G, B, A. Alpha is set to opaque here, and Dot leaves it
    // alone.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<std::uint8_t>(rgb >> 16);
        rgba[i + 1] = static_cast<std::uint8_t>(rgb >> 8);
        rgba[i + 2] = static_cast<std::uint8_t>(rgb);
        rgba[i + 3] = 255;
    }
}

std::uint32_t Picture::At(int x, int y) const {
    // Not range checked: x and y must lie inside the picture. The widening to size_t comes before
    // the multiplication, so the index is not worked out in int.
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

namespace {

// Draws on a Picture it does not own, so the picture must outlive it. Pixels are written in Dot
// alone, which drops whatever falls outside, so callers may pass shapes that cross the edge.
class Painter {
public:
    explicit Painter(Picture& picture) : _p(picture) {}

    // Screen rectangle's space (centre origin, y up) to pixel coordinates.
    static Vec2 ToPixel(Vec2 screen) {
        // The screen's centre (0, 0) lands on pixel (375, 667) and its top left corner (-375, 667)
        // on (0, 0). Subtracting y turns the axis over, because rows are stored top first.
        return {screen.x + ScreenWidth / 2.0f, ScreenHeight / 2.0f - screen.y};
    }

    void Dot(int x, int y, std::uint32_t rgb) {
        // Labels and lines near the border reach past it; without this test they would write
        // outside the buffer or wrap into the next row.
        if (x < 0 || y < 0 || x >= _p.width || y >= _p.height) return;
        std::uint8_t* q = &_p.rgba[(static_cast<size_t>(y) * _p.width + x) * 4];
        q[0] = static_cast<std::uint8_t>(rgb >> 16);
        q[1] = static_cast<std::uint8_t>(rgb >> 8);
        q[2] = static_cast<std::uint8_t>(rgb);
    }

    // A convex polygon in pixel coordinates, filled (corners in either turning order).
    void Fill(const std::vector<Vec2>& corners, std::uint32_t rgb) {
        // The bounds start inside out, so an empty corner list leaves both loops without a single
        // pass.
        float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
        for (Vec2 c : corners) {
            xMin = std::min(xMin, c.x), xMax = std::max(xMax, c.x);
            yMin = std::min(yMin, c.y), yMax = std::max(yMax, c.y);
        }
        // Clamping the bounding box to the picture keeps a shape far outside from costing time on
        // pixels that Dot would drop.
        for (int y = std::max(0, static_cast<int>(yMin));
             y <= std::min(_p.height - 1, static_cast<int>(yMax)); ++y) {
            for (int x = std::max(0, static_cast<int>(xMin));
                 x <= std::min(_p.width - 1, static_cast<int>(xMax)); ++x) {
                // A pixel is judged by its centre, hence the half: pixel (3, 5) is tested at (3.5,
                // 5.5).
                if (Inside(corners, {x + 0.5f, y + 0.5f})) Dot(x, y, rgb);
            }
        }
    }

    void Line(Vec2 a, Vec2 b, std::uint32_t rgb, int thickness = 1) {
        // One step more than the longer axis, so neighbouring samples are less than a pixel apart
        // and the line has no gaps: (0, 0) to (10, 4) takes 11 steps. It also keeps the divisor at
        // 1 or more when both ends coincide.
        int steps = static_cast<int>(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))) + 1;
        for (int i = 0; i <= steps; ++i) {
            Vec2 p = a + (b - a) * (static_cast<float>(i) / steps);
            // The brush is a square shifted back by half its side: thickness 3 covers offsets -1
            // to 1, thickness 4 covers -2 to 1.
            for (int dy = 0; dy < thickness; ++dy)
                for (int dx = 0; dx < thickness; ++dx)
                    Dot(static_cast<int>(p.x) + dx - thickness / 2,
                        static_cast<int>(p.y) + dy - thickness / 2, rgb);
        }
    }

    void Outline(const std::vector<Vec2>& corners, std::uint32_t rgb, int thickness) {
        // The modulo joins the last corner back to the first; the corners must go round the shape
        // in order, or the sides cross.
        for (size_t i = 0; i < corners.size(); ++i)
            Line(corners[i], corners[(i + 1) % corners.size()], rgb, thickness);
    }

    // Text of 5 x 7 glyphs, each pixel `scale` wide, centred on `centre` (pixel coordinates).
    void Text(const std::string& text, Vec2 centre, int scale, std::uint32_t rgb) {
        // Each character advances six glyph pixels, five of ink and one of gap, and the gap after
        // the last is taken off. "12" at scale 2 is 2 * 12 - 2 = 22 pixels wide, so it starts 11
        // left of the centre.
        int w = static_cast<int>(text.size()) * 6 * scale - scale;
        int x0 = static_cast<int>(centre.x) - w / 2, y0 = static_cast<int>(centre.y) - 7 * scale / 2;
        for (size_t i = 0; i < text.size(); ++i) {
            const char* const* rows = Glyph(text[i]);
            for (int r = 0; r < 7; ++r) {
                for (int c = 0; c < 5; ++c) {
                    // Blank glyph pixels are skipped rather than painted, so the background shows
                    // through; Badge supplies a backing where that would be hard to read.
                    if (rows[r][c] != '#') continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            Dot(x0 + static_cast<int>(i) * 6 * scale + c * scale + dx, y0 + r * scale + dy,
                                rgb);
                }
            }
        }
    }
    static int TextWidth(const std::string& text, int scale) {
        // Keeps the gap after the last character, so it is one `scale` wider than the ink that
        // Text draws.
        return static_cast<int>(text.size()) * 6 * scale;
    }

    // A label on a filled backing, so it reads over anything.
    void Badge(const std::string& text, Vec2 centre, int scale, std::uint32_t ink, std::uint32_t back) {
        // Half sizes of the backing, with a margin of one `scale`. "12" at scale 2 gives 24 / 2 +
        // 2 = 14 and 7 + 2 = 9, a backing of 28 x 18 around ink of 22 x 14.
        float hw = TextWidth(text, scale) / 2.0f + scale, hh = 3.5f * scale + scale;
        Fill({{centre.x - hw, centre.y - hh},
              {centre.x + hw, centre.y - hh},
              {centre.x + hw, centre.y + hh},
              {centre.x - hw, centre.y + hh}},
             back);
        Text(text, centre, scale, ink);
    }

private:
    // Tells on which side of each edge the point lies by the sign of a cross product. The point is
    // outside as soon as two edges disagree, which holds for convex shapes only but for both
    // turning orders. A point exactly on an edge gives 0 and counts as inside.
    static bool Inside(const std::vector<Vec2>& corners, Vec2 p) {
        bool positive = false, negative = false;
        for (size_t i = 0; i < corners.size(); ++i) {
            Vec2 a = corners[i], b = corners[(i + 1) % corners.size()];
            float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            positive = positive || cross > 0;
            negative = negative || cross < 0;
        }
        return !(positive && negative);
    }

    // Returns seven rows of five characters. The table is static, so the pointer stays valid after
    // the call.
    static const char* const* Glyph(char ch) {
        static const std::map<char, std::vector<const char*>> glyphs = {
            {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
            {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
            {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
            {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
            {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
            {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
            {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
            {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
            {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
            {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
            {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
            {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
            {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
            {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
            {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
            {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
            {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
            {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
            {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
            {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
            {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
            {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
            {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
            {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
            {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
            {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
            {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
            {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
            {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
            {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
            {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
            {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
            {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
            {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
            {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
            {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
            {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
            {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
            {'*', {".....", "#.#.#", ".###.", "#####", ".###.", "#.#.#", "....."}},
            {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
            {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
            {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
            {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
            {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
            {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
        };
        // Small letters are drawn as capitals. The cast to unsigned char is needed because toupper
        // is undefined for negative values other than EOF, which a plain char may hold.
        char key = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        auto it = glyphs.find(key);
        // A character without a glyph becomes a blank of the same width, so the centring still
        // holds. The space entry must stay in the table, since this fallback uses it without a
        // check.
        return (it != glyphs.end() ? it : glyphs.find(' '))->second.data();
    }

    Picture& _p;
};

// Colours are 0xRRGGBB, the form Dot and Picture::At use.
constexpr std::uint32_t Grass = 0xa8dc78;
constexpr std::uint32_t Ink = 0x202020;
constexpr std::uint32_t Paper = 0xffffff;
constexpr std::uint32_t BumpRed = 0xd02828;
constexpr std::uint32_t LosingPurple = 0x8a2be2;

} // namespace

// ---- Colours -------------------------------------------------------------------------------

std::uint32_t AnimalColour(const std::string& type) {
    // The type is first reduced to the picture it shows, so types that look alike in the game also
    // get the same colour here.
    std::string_view shown = VisibleAnimal(type);
    if (shown == "zhu_red") return 0xe0505a;
    if (shown == "niu") return 0x6a6a72;
    if (shown == "yang") return 0xf4eed8;
    if (shown == "gou") return 0xc08a50;
    return 0xf6a9c0; // the pink pig
}

// ---- A phase -------------------------------------------------------------------------------

Picture RenderPhase(const LevelDefinition& level, int phaseIndex, const RenderOptions& options) {
    // The picture has the design screen's size, so ToPixel only has to shift and flip, with no
    // scaling.
    Picture picture(ScreenWidth, ScreenHeight, Grass);
    Painter paint(picture);
    auto pixel = [](Vec2 screen) { return Painter::ToPixel(screen); };

    // The playable area: an animal resting outside it is taken off.
    const engine::Rect area = TrelixBoardRules::PlayableArea;
    // The corners go round the rectangle; Min, Max, then the two mixed ones would draw a crossed
    // shape.
    paint.Outline({pixel(area.Min()), pixel({area.Max().x, area.Min().y}), pixel(area.Max()),
                   pixel({area.Min().x, area.Max().y})},
                  0x5a8a3a, 3);
    if (!options.caption.empty()) paint.Text(options.caption, {ScreenWidth / 2.0f, 40}, 3, Ink);
    if (!options.note.empty()) paint.Text(options.note, {ScreenWidth / 2.0f, 76}, 3, LosingPurple);

    // An index outside the level's phases still gives a picture, with just the frame and the
    // captions; the test must come before the phase is looked up.
    if (phaseIndex < 0 || phaseIndex >= static_cast<int>(level.phases.size())) return picture;
    const PhaseDefinition& phase = level.phases[phaseIndex];
    TrelixBoard board = TrelixBoard::ForPhase(level, phaseIndex);
    // A reference into `board`, used to the end of the function. The replay below taps a copy,
    // which leaves this board at the starting position.
    const engine::Matrix2D& toScreen = board.PhaseToLevelArea();
    // The size of one phase unit on the screen, for the labels.
    float unit = std::sqrt(std::fabs(toScreen.a * toScreen.d - toScreen.b * toScreen.c));

    for (int i = 0; i < board.Count(); ++i) {
        const BoardAnimal& a = board.Animal(i);
        Vec2 along = TrelixBoardRules::Rotate({0, -1}, a.angle); // the box's long axis, facing end
        Vec2 across = TrelixBoardRules::Rotate({1, 0}, a.angle);
        constexpr float HalfW = TrelixBoardRules::ColliderWidth / 2,
                        HalfH = TrelixBoardRules::ColliderHeight / 2;
        // Maps a point of the animal's own box, u across and v along, to pixels. The corners go
        // through the full matrix, so any turn or scaling of the phase shows in the box.
        auto at = [&](float u, float v) {
            return pixel(toScreen.TransformPoint(a.position + across * u + along * v));
        };
        std::vector<Vec2> box{at(-HalfW, -HalfH), at(HalfW, -HalfH), at(HalfW, HalfH), at(-HalfW, HalfH)};
        // The board's index is also used for the phase's list, so both must hold the animals in
        // the same order.
        paint.Fill(box, AnimalColour(phase.animals[i].type));
        paint.Outline(box, Ink, 2);
        // The arrow runs the way a tap sends the animal: the facing rounded to a quarter turn.
        Vec2 run = TrelixBoardRules::Direction(a.angle);
        // `run` turned by a quarter: (0, 1) gives (-1, 0).
        Vec2 side{-run.y, run.x};
        auto runAt = [&](float u, float v) {
            return pixel(toScreen.TransformPoint(a.position + side * u + run * v));
        };
        // The head's tip stops 4 units short of the box's end and its base lies 40 units behind
        // the tip; the shaft runs from there to 8 units ahead of the centre.
        paint.Fill({runAt(0, HalfH - 4), runAt(-30, HalfH - 44), runAt(30, HalfH - 44)}, Ink);
        paint.Line(runAt(0, HalfH - 44), runAt(0, 8), Ink, 4);
        // Smaller digits when 170 phase units take 120 pixels or less: a unit of 0.8 gives 136 and
        // scale 3, a unit of 0.6 gives 102 and scale 2.
        int scale = unit * 170 > 120 ? 3 : 2;
        // Set 30 units behind the centre, which leaves the arrow's shaft uncovered.
        paint.Badge(std::to_string(i), pixel(toScreen.TransformPoint(a.position - run * 30)), scale, Ink,
                    Paper);
    }

    if (!options.order.empty()) {
        // Each tap's step number beside its animal, where the animal stood when it was tapped.
        TrelixBoard play = board;
        // How many step numbers each animal already carries, so that several on one animal can be
        // set apart.
        std::vector<int> labels(board.Count(), 0);
        for (size_t step = 0; step < options.order.size(); ++step) {
            int index = options.order[step];
            // Skips an index off the board and an animal already gone. The skipped step still uses
            // up its number, so the labels match the places in `order`.
            if (index < 0 || index >= play.Count() || !play.IsActive(index)) continue;
            // Must be read before the tap, which can move the animal.
            Vec2 from = play.Animal(index).position;
            TapOutcome outcome = play.Tap(index);
            bool bump = !outcome.plan.escape;
            Vec2 run = TrelixBoardRules::Direction(play.Animal(index).angle);
            Vec2 side{-run.y, run.x};
            if (bump) {
                // A bumped animal stays on the board, so the line shows where it goes from the
                // spot it was tapped at.
                paint.Line(pixel(toScreen.TransformPoint(from)),
                           pixel(toScreen.TransformPoint(outcome.plan.target)), BumpRed, 3);
            }
            // Successive labels of one animal sit at 28, -2 and -32 units to the side, so they do
            // not cover each other even when the animal has hardly moved.
            Vec2 label = from + side * (28.0f - 30.0f * static_cast<float>(labels[index]++)) + run * 30.0f;
            // Steps count from 1, while the animals' own badges count from 0.
            paint.Badge(std::to_string(step + 1), pixel(toScreen.TransformPoint(label)), 2, Paper,
                        bump ? BumpRed : 0x2050c0);
        }
    }
    // Over the step numbers: the move not to make.
    if (const RenderOptions::Mark& mark = options.losing; mark.animal >= 0 && mark.animal < board.Count()) {
        // Only the angle is taken from the starting board; the place comes from the mark, since
        // earlier taps may have moved the animal by then.
        const BoardAnimal& a = board.Animal(mark.animal);
        Vec2 along = TrelixBoardRules::Rotate({0, -1}, a.angle),
             across = TrelixBoardRules::Rotate({1, 0}, a.angle);
        // Eight units larger on each side, so the frame lies outside the box's own outline.
        constexpr float HalfW = TrelixBoardRules::ColliderWidth / 2 + 8,
                        HalfH = TrelixBoardRules::ColliderHeight / 2 + 8;
        auto at = [&](float u, float v) {
            return pixel(toScreen.TransformPoint(mark.from + across * u + along * v));
        };
        paint.Outline({at(-HalfW, -HalfH), at(HalfW, -HalfH), at(HalfW, HalfH), at(-HalfW, HalfH)},
                      LosingPurple, 5);
        paint.Line(pixel(toScreen.TransformPoint(mark.from)), pixel(toScreen.TransformPoint(mark.to)),
                   LosingPurple, 5);
        // Drawn after the line so that the X covers its end.
        paint.Badge("X", pixel(toScreen.TransformPoint(mark.to)), 3, Paper, LosingPurple);
    }

    return picture;
}

// ---- PNG -----------------------------------------------------------------------------------

namespace {

// PNG stores its numbers with the high byte first: 750 is written as 00 00 02 EE.
void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// Appends one PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers type and data together, which is why the two are joined first. `type` must have
// four characters.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    Put32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

} // namespace

// The caller may pass null for `error`; the result alone then tells of a failure.
bool WritePng(const Picture& picture, const std::string& path, std::string* error) {
    // Rows of RGB, each after a filter byte of 0 (none).
    std::string raw;
    // One filter byte and three bytes per pixel in each row: 1334 * (750 * 3 + 1) = 3002834 bytes
    // for a phase picture.
    raw.reserve(static_cast<size_t>(picture.height) * (picture.width * 3 + 1));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
            // Three of the four bytes: alpha is left out, to match the RGB colour type in the
            // header.
            raw.append(reinterpret_cast<const char*>(p), 3);
        }
    }
    // The largest size the packed data can reach. compress2 takes it as the room available and
    // overwrites it with the size actually used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        if (error) *error = "cannot compress the picture";
        return false;
    }
    // Cuts off the unused room, which would otherwise end up in the IDAT chunk as zeros after the
    // zlib stream.
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32(header, static_cast<std::uint32_t>(picture.width));
    Put32(header, static_cast<std::uint32_t>(picture.height));
    // The explicit length is needed because the string holds zero bytes, at which the plain
    // constructor would stop.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    // IHDR has to come first and IEND last for the file to be a valid PNG.
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    // Binary mode matters: translated line ends would damage the signature and the packed data.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << png;
    // A failed open leaves the stream in the same failed state and the write does nothing, so a
    // bad path is also reported here.
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace TrelixPort::LevelTool
