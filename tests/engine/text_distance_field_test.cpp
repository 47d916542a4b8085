// The distance transform behind glyph atlases, checked against exact distances of shapes whose
// outline is known: a disc and a rectangle drawn with anti-aliased edges.

#include "engine/text/DistanceField.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Coverage by 16 x 16 supersampling of an inside test.
std::vector<std::uint8_t> Rasterise(int w, int h, const std::function<bool(float, float)>& inside) {
    std::vector<std::uint8_t> out(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 16; ++sy)
                for (int sx = 0; sx < 16; ++sx)
                    hits += inside(x + (sx + 0.5f) / 16, y + (sy + 0.5f) / 16);
            // All 256 samples inside give 255, and half of them give 127.5, which rounds to 128.
            out[y * w + x] = static_cast<std::uint8_t>(std::lround(hits * 255.0 / 256));
        }
    return out;
}

// Runs the transform on a rasterised shape and compares it with the exact distance. Both functions
// take glyph pixel coordinates and must describe the same outline.
void ExpectField(int w, int h, int spread, const std::function<bool(float, float)>& inside,
                 const std::function<float(float, float)>& signedDistance) {
    auto coverage = Rasterise(w, h, inside);
    // The field has a margin of spread pixels on every side, so a 40 x 40 shape with spread 6
    // gives 52 x 52.
    const int gw = w + 2 * spread, gh = h + 2 * spread;
    std::vector<std::uint8_t> field(gw * gh);
    std::vector<float> scratch;
    engine::CoverageToDistanceField(coverage.data(), w, h, w, spread, field.data(), gw, scratch);
    float worst = 0;
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
            // Subtracting the margin returns to glyph coordinates, and the half addresses the
            // pixel's centre.
            float expected = signedDistance(x - spread + 0.5f, y - spread + 0.5f); // positive inside
            if (std::fabs(expected) > spread - 1) continue;                        // saturated range
            // Undoes the byte encoding: 0 is -spread, 255 is +spread and the outline lies at
            // 127.5.
            float got = (field[y * gw + x] - 127.5f) * spread / 127.5f;
            worst = std::max(worst, std::fabs(got - expected));
        }
    EXPECT_LT(worst, 0.6f) << "largest error in pixels";
}

} // namespace

TEST(DistanceField, MatchesExactDistancesOfADisc) {
    // Fractional values put the outline between pixel edges, so partial coverage matters.
    const float cx = 20.3f, cy = 19.6f, r = 13.2f;
    ExpectField(
        40, 40, 6, [&](float x, float y) { return std::hypot(x - cx, y - cy) < r; },
        [&](float x, float y) { return r - std::hypot(x - cx, y - cy); });
}

TEST(DistanceField, MatchesExactDistancesOfARectangleWithCorners) {
    const float x0 = 5.25f, y0 = 7.5f, x1 = 30.75f, y1 = 19.0f;
    auto sdf = [&](float x, float y) {
        // Both are negative inside; a positive one is the distance beyond that pair of sides.
        float dx = std::max(x0 - x, x - x1), dy = std::max(y0 - y, y - y1);
        if (dx <= 0 && dy <= 0) return -std::max(dx, dy);
        // Near a corner both count: (2.25, 3.5) is 3 and 4 away, giving -5. Beside an edge the
        // negative one is clamped to 0.
        return -std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    };
    ExpectField(
        36, 26, 6, [&](float x, float y) { return x > x0 && x < x1 && y > y0 && y < y1; }, sdf);
}
