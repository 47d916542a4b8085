/*
 * Simulates how sRGB colours appear with deuteranopia and measures luminance and contrast.
 * Simulation and luminance both decode to linear light first, because the matrix and the weights
 * apply there; simulated colours are then encoded back to sRGB.
 */
#include "engine/testing/ColourVision.h"

#include <algorithm>
#include <cmath>

namespace engine::testing {

namespace {

// Rows give the simulated linear red, green and blue from the linear (r, g, b).
constexpr float Deuteranopia[3][3] = {
    {0.367322f, 0.860646f, -0.227968f},
    {0.280085f, 0.672501f, 0.047413f},
    {-0.011820f, 0.042940f, 0.968881f},
};

float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float ToSrgb(float c) {
    // The matrix can leave the range: pure red gives a linear blue of about -0.012, which becomes
    // 0.
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

} // namespace

Color ColourVision::SimulateDeuteranopia(Color srgb) {
    const float in[3] = {ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b)};
    float out[3];
    for (int row = 0; row < 3; ++row)
        out[row] = Deuteranopia[row][0] * in[0] + Deuteranopia[row][1] * in[1] + Deuteranopia[row][2] * in[2];
    return {ToSrgb(out[0]), ToSrgb(out[1]), ToSrgb(out[2]), srgb.a};
}

void ColourVision::SimulateDeuteranopia(std::vector<std::uint8_t>& rgba) {
    // Works in place on four-byte pixels, leaving alpha and an incomplete last pixel untouched.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const Color seen =
            SimulateDeuteranopia(Color{rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f});
        rgba[i] = static_cast<std::uint8_t>(std::lround(seen.r * 255));
        rgba[i + 1] = static_cast<std::uint8_t>(std::lround(seen.g * 255));
        rgba[i + 2] = static_cast<std::uint8_t>(std::lround(seen.b * 255));
    }
}

float ColourVision::RelativeLuminance(Color srgb) {
    return 0.2126f * ToLinear(srgb.r) + 0.7152f * ToLinear(srgb.g) + 0.0722f * ToLinear(srgb.b);
}

// Takes linear luminances in either order. White against black gives 1.05 / 0.05 = 21, equal
// values give 1.
float ColourVision::ContrastRatio(float luminanceA, float luminanceB) {
    const auto [darker, lighter] = std::minmax(luminanceA, luminanceB);
    return (lighter + 0.05f) / (darker + 0.05f);
}

} // namespace engine::testing
