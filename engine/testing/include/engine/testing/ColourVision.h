#pragma once
// engine::testing::ColourVision: a picture as a player with a colour-vision deficiency sees it, and
// how far apart two colours are in luminance, for checking that what the game draws stays
// readable. Deuteranopia (no working green cones, the commonest full deficiency) is the model of
// Machado, Oliveira and Fernandes (2009) at severity 1.0, a 3 x 3 matrix applied to linear RGB.
//
//   auto pixels = engine::ScreenDrawing::Get()->CaptureFrame(width, height, &error);
//   engine::testing::ColourVision::SimulateDeuteranopia(pixels);

#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine::testing {

struct ColourVision {
    // An sRGB colour (0..1, alpha kept) as a deuteranope sees it, in sRGB again.
    static Color SimulateDeuteranopia(Color srgb);
    // Every pixel of RGBA8 bytes, in place.
    static void SimulateDeuteranopia(std::vector<std::uint8_t>& rgba);

    // The relative luminance of an sRGB colour (0 black .. 1 white), as the web's contrast
    // guidelines define it.
    static float RelativeLuminance(Color srgb);
    // (lighter + 0.05) / (darker + 0.05): 1 for equal luminances, 21 for black on white. The
    // guidelines ask 3 of the parts of a graphic that are needed to understand it.
    static float ContrastRatio(float luminanceA, float luminanceB);
};

} // namespace engine::testing
