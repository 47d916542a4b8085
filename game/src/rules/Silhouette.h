#pragma once
// Silhouettes for generated phases: masks of grid cells that the animals fill, two cells per
// animal. Each shape is drawn on a grid of a chosen size; letters come from 5 x 7 glyphs scaled
// by two, so every stroke is two cells wide and takes animals lying either way.

#include <string>
#include <vector>

namespace TrelixPort::LevelTool {

enum class ShapeKind { Rectangle, Diamond, Heart, Ring, Letter };

struct Silhouette {
    std::string name; // "rectangle", "diamond", "heart", "ring", "letter T", ...
    int width{0};
    int height{0};
    std::vector<char> cells; // row-major, row 0 at the bottom

    bool At(int column, int row) const {
        return column >= 0 && row >= 0 && column < width && row < height && cells[row * width + column] != 0;
    }
    int Count() const;
    std::string Picture() const; // '#' and '.', top row first (for debugging and tests)
};

// The shape on a width x height grid (letters ignore the size and use their glyph).
Silhouette MakeSilhouette(ShapeKind kind, int width, int height, char letter = 'T');
// The smallest grid of roughly portrait proportions whose shape holds at least `cells` cells.
Silhouette SilhouetteWithCells(ShapeKind kind, int cells);
// Letters that have a glyph.
const std::string& SilhouetteLetters();

} // namespace TrelixPort::LevelTool
