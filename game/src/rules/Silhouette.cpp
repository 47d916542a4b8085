/*
 * Draws shapes as masks of filled cells. MakeSilhouette copies a letter from a glyph table at
 * double size, and tests the cells of any other shape against a formula in coordinates from -1 to
 * 1, so the same formula fits any grid size. SilhouetteWithCells calls it on growing grids until
 * enough cells are filled. Rows are stored bottom first, while the glyphs and Picture have the top
 * row first.
 */
#include "rules/Silhouette.h"

#include <cmath>
#include <cstring>

namespace TrelixPort::LevelTool {

namespace {

struct Glyph {
    char letter;
    const char* rows[7]; // top row first
};

// Each row must have five characters, as MakeSilhouette reads columns 0 to 4 unchecked. The first
// entry, T, also stands in for letters without a glyph.
constexpr Glyph Glyphs[] = {
    {'T', {"#####", "#####", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'L', {"##...", "##...", "##...", "##...", "##...", "#####", "#####"}},
    {'H', {"##.##", "##.##", "##.##", "#####", "##.##", "##.##", "##.##"}},
    {'U', {"##.##", "##.##", "##.##", "##.##", "##.##", "#####", ".###."}},
    {'C', {".####", "##...", "##...", "##...", "##...", "##...", ".####"}},
    {'E', {"#####", "##...", "##...", "####.", "##...", "##...", "#####"}},
    {'X', {"##.##", "##.##", ".###.", "..#..", ".###.", "##.##", "##.##"}},
    {'Y', {"##.##", "##.##", ".###.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "...##", "..##.", ".##..", "##...", "##...", "#####"}},
    {'O', {".###.", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."}},
    {'S', {".####", "##...", "##...", ".###.", "...##", "...##", "####."}},
    {'A', {".###.", "##.##", "##.##", "#####", "##.##", "##.##", "##.##"}},
};

bool Inside(ShapeKind kind, double u, double v) {
    switch (kind) {
    case ShapeKind::Rectangle:
        return true;
    case ShapeKind::Diamond:
        // The margin above 1 fills out the slanted edges: on an 8 x 10 grid, column 6 and row 6
        // give 0.714 + 0.333 = 1.047, which still counts as inside.
        return std::fabs(u) + std::fabs(v) <= 1.08;
    case ShapeKind::Heart: {
        // The usual implicit heart curve, scaled and shifted to sit in the grid. On the middle
        // axis, where x is 0, it is filled for y from -1 to 1, that is for v from about -0.94 to
        // 0.6.
        double x = u * 1.22, y = v * 1.3 + 0.22;
        double a = x * x + y * y - 1;
        return a * a * a - x * x * y * y * y <= 0;
    }
    case ShapeKind::Ring: {
        // The radius is measured in scaled coordinates, so the ring becomes an oval on a grid that
        // is not square. The corners, at about 1.41, stay empty.
        double r = std::sqrt(u * u + v * v);
        return r >= 0.45 && r <= 1.04;
    }
    case ShapeKind::Letter:
        return true;
    }
    return false;
}

} // namespace

int Silhouette::Count() const {
    int n = 0;
    for (char c : cells)
        n += c != 0;
    return n;
}

std::string Silhouette::Picture() const {
    std::string text;
    // Goes from the highest row down, because row 0 is the bottom one.
    for (int r = height - 1; r >= 0; --r) {
        for (int c = 0; c < width; ++c)
            text += At(c, r) ? '#' : '.';
        text += '\n';
    }
    return text;
}

const std::string& SilhouetteLetters() {
    // Built once, on the first call, in table order; the reference stays valid for later calls.
    static const std::string letters = [] {
        std::string s;
        for (const Glyph& g : Glyphs)
            s += g.letter;
        return s;
    }();
    return letters;
}

Silhouette MakeSilhouette(ShapeKind kind, int width, int height, char letter) {
    Silhouette s;
    if (kind == ShapeKind::Letter) {
        const Glyph* glyph = &Glyphs[0];
        for (const Glyph& g : Glyphs) {
            if (g.letter == letter) glyph = &g;
        }
        s.name = std::string("letter ") + glyph->letter;
        s.width = 10;
        s.height = 14;
        s.cells.assign(s.width * s.height, 0);
        for (int r = 0; r < s.height; ++r) {
            // Turns the glyph upside down while doubling it: grid rows 0 and 1 read glyph row 6,
            // rows 12 and 13 read row 0.
            const char* row = glyph->rows[6 - r / 2];
            for (int c = 0; c < s.width; ++c)
                s.cells[r * s.width + c] = row[c / 2] == '#';
        }
        return s;
    }
    // Indexed by the enum value, so the names must keep the order of ShapeKind.
    static const char* Names[] = {"rectangle", "diamond", "heart", "ring", "letter"};
    s.name = Names[static_cast<int>(kind)];
    s.width = width;
    s.height = height;
    s.cells.assign(width * height, 0);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // The first column maps to -1 and the last to 1. A single column sits at 0, which
            // avoids dividing by zero.
            double u = width > 1 ? (2.0 * c / (width - 1) - 1) : 0;
            double v = height > 1 ? (2.0 * r / (height - 1) - 1) : 0;
            s.cells[r * width + c] = Inside(kind, u, v);
        }
    }
    return s;
}

Silhouette SilhouetteWithCells(ShapeKind kind, int cells) {
    // Grow a portrait grid (about 4 wide for 5 high) until the shape holds enough cells.
    for (int height = 2;; ++height) {
        // Heights 5 and 6 give widths 4 and 5, so a rectangle for 30 cells ends at 5 x 6.
        int width = std::max(2, static_cast<int>(std::lround(height * 0.8)));
        Silhouette s = MakeSilhouette(kind, width, height);
        // The height limit ends the loop when the shape never gets big enough, as with a letter,
        // whose grid does not grow. The result can then hold fewer cells than asked for.
        if (s.Count() >= cells || height > 40) return s;
    }
}

} // namespace TrelixPort::LevelTool
