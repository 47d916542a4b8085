// The colour-vision simulation the game's readability checks look through: deuteranopia confuses
// red with green (both turn a yellow-brown, red the darker), keeps blue and every grey, and the
// luminance contrast spans 1:1 to 21:1.
#include "engine/testing/ColourVision.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::testing::ColourVision;

TEST(ColourVision, DeuteranopiaTurnsRedAndGreenYellowBrownAndKeepsBlueAndGreys) {
    const Color red = ColourVision::SimulateDeuteranopia({1, 0, 0});
    const Color green = ColourVision::SimulateDeuteranopia({0, 1, 0});
    for (const Color& c : {red, green}) {
        EXPECT_GT(c.r, c.g);
        EXPECT_GT(c.g, c.b + 0.3f);
    }
    EXPECT_NEAR(red.r, 0.640f, 0.005f); // Machado et al.'s matrix: linear red 0.367, green 0.280
    EXPECT_NEAR(red.g, 0.566f, 0.005f);
    EXPECT_LT(ColourVision::RelativeLuminance(red), ColourVision::RelativeLuminance(green) / 2);

    const Color blue = ColourVision::SimulateDeuteranopia({0, 0, 1});
    EXPECT_GT(blue.b, 0.9f);
    EXPECT_LT(blue.r, 0.1f);
    for (float grey : {0.0f, 0.2f, 0.5f, 1.0f}) {
        const Color seen = ColourVision::SimulateDeuteranopia({grey, grey, grey, 0.5f});
        EXPECT_NEAR(seen.r, grey, 2 / 255.0f) << grey;
        EXPECT_NEAR(seen.g, grey, 2 / 255.0f) << grey;
        EXPECT_NEAR(seen.b, grey, 2 / 255.0f) << grey;
        EXPECT_EQ(seen.a, 0.5f);
    }

    std::vector<std::uint8_t> pixels{255, 0, 0, 77, 0, 255, 0, 200};
    ColourVision::SimulateDeuteranopia(pixels);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{163, 144, 0, 77, 239, 214, 58, 200}));
}

TEST(ColourVision, ContrastRunsFromOneForEqualLuminancesToTwentyOneForBlackOnWhite) {
    const float white = ColourVision::RelativeLuminance({1, 1, 1});
    const float black = ColourVision::RelativeLuminance({0, 0, 0});
    EXPECT_FLOAT_EQ(ColourVision::ContrastRatio(white, black), 21);
    EXPECT_FLOAT_EQ(ColourVision::ContrastRatio(black, white), 21);
    EXPECT_FLOAT_EQ(ColourVision::ContrastRatio(0.3f, 0.3f), 1);
    // Mid grey (#777) on white is about the guidelines' 4.5:1 for text.
    EXPECT_NEAR(ColourVision::ContrastRatio(
                    ColourVision::RelativeLuminance({0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f}), white),
                4.48f, 0.02f);
}

} // namespace
