// The direction arrows (方向提示) on the board players find hardest to read: the shipped phase drawn
// at the smallest scale. Drawn with the board's own calls, and each arrow still stands out from its
// animal to a player with deuteranopia.

#include "MainSceneSupport.h"
#include "board/TrelixAnimal.h"
#include "data/TrelixSave.h"
#include "engine/testing/ColourVision.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenDrawing.h"
#include "rules/TrelixBoardRules.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace TrelixTest {
namespace {

using engine::testing::ColourVision;
using TrelixPort::TrelixAnimal;
using TrelixPort::TrelixBoardRules;

// The shipped phase whose animals are drawn smallest, as the only phase of its level.
TrelixPort::LevelDefinition SmallestShippedBoard() {
    std::optional<TrelixPort::LevelDatabase> database;
    TrelixPort::LevelIndex levels;
    TrelixPort::TrelixLevelData::LoadDatabase(database, levels);
    TrelixPort::LevelDefinition smallest;
    float smallestScale = 1e9f;
    for (int n = 1; n <= static_cast<int>(database->order.size()); ++n) {
        const TrelixPort::LevelDefinition& level =
            TrelixPort::TrelixLevelData::CurrentLevel(*database, levels, n);
        for (int p = 0; p < static_cast<int>(level.phases.size()); ++p) {
            const TrelixPort::PhaseDefinition& phase = level.phases[p];
            const bool difficult = TrelixBoardRules::IsDifficultPhase(p, &phase);
            const float scale = TrelixBoardRules::CalculateFit(level, phase, difficult).scale * phase.scaleX;
            if (scale >= smallestScale) continue;
            smallestScale = scale;
            smallest = level;
            smallest.phases = {phase};
            smallest.phases[0].name =
                difficult ? "Difficult" : phase.name; // difficult as the first phase too
        }
    }
    return smallest;
}

struct Frame {
    std::vector<std::uint8_t> rgba;
    int width{0}, height{0};
    float Luminance(int x, int y) const {
        const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
        return ColourVision::RelativeLuminance({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f});
    }
    int Difference(const Frame& other, int x, int y) const {
        const std::size_t i = (std::size_t(y) * width + x) * 4;
        return std::abs(rgba[i] - other.rgba[i]) + std::abs(rgba[i + 1] - other.rgba[i + 1]) +
               std::abs(rgba[i + 2] - other.rgba[i + 2]);
    }
};

Frame Capture() {
    Frame frame;
    std::string error;
    frame.rgba = engine::ScreenDrawing::Get()->CaptureFrame(frame.width, frame.height, &error);
    EXPECT_FALSE(frame.rgba.empty()) << error;
    return frame;
}

// The arrow's pixels are where the frame with the arrows differs from the one without. Split by
// luminance into its dark band and its light core and halo, each is compared with the animal it
// covers (the frame without, at the same pixels): the web's contrast guidelines ask 3:1 of a
// graphic's parts against what is next to them, and the band or the light parts must give that on
// every animal. The band against the light parts keeps the arrow's own shape together.
struct ArrowContrast {
    float best{0};  // the better of the band's and the light parts' contrast with the animal
    float shape{0}; // band against light parts
    int pixels{0};
};

ArrowContrast Measure(const Frame& with, const Frame& without, const TrelixAnimal& animal) {
    const auto corners = animal.DirectionCue()->GetNode().WorldCorners(); // world space is screen pixels
    const int x0 = std::max(0, int(std::floor(std::min(corners[0].x, corners[2].x))));
    const int x1 = std::min(with.width, int(std::ceil(std::max(corners[0].x, corners[2].x))));
    const int y0 = std::max(0, int(std::floor(std::min(corners[0].y, corners[2].y))));
    const int y1 = std::min(with.height, int(std::ceil(std::max(corners[0].y, corners[2].y))));
    std::vector<std::pair<float, float>> seen; // (with the arrow, the animal under it)
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int row = with.height - 1 - y; // rows are top first, world y goes up
            if (with.Difference(without, x, row) > 48)
                seen.push_back({with.Luminance(x, row), without.Luminance(x, row)});
        }
    ArrowContrast result;
    result.pixels = static_cast<int>(seen.size());
    if (result.pixels < 9) return result;
    // The darkest and the lightest third: the band's and the light parts' own colour, without
    // the edge pixels the filtering blends between them.
    std::sort(seen.begin(), seen.end());
    const std::size_t third = seen.size() / 3;
    float band = 0, light = 0, under = 0;
    for (std::size_t i = 0; i < third; ++i) {
        band += seen[i].first;
        light += seen[seen.size() - 1 - i].first;
    }
    for (const auto& pixel : seen)
        under += pixel.second;
    band /= third;
    light /= third;
    under /= result.pixels;
    result.best =
        std::max(ColourVision::ContrastRatio(band, under), ColourVision::ContrastRatio(light, under));
    result.shape = ColourVision::ContrastRatio(band, light);
    return result;
}

TEST(DirectionCues, OnTheSmallestBoardTheyCostNoDrawCallAndStandOutUnderDeuteranopia) {
    DrawnBoardAtRest scene([] {
        TrelixPort::TrelixSave::Set(TrelixPort::Setting::DirectionCues, true); // before the board is built
        return SmallestShippedBoard();
    });
    std::vector<TrelixAnimal*> animals;
    for (const auto& animal : scene.game->Board().Animals())
        if (animal && animal->IsActive()) animals.push_back(animal.Get());
    ASSERT_GE(animals.size(), 8u);

    Frame with = Capture();
    const int callsWith = engine::ScreenDrawing::Get()->LastDrawCalls();
    for (TrelixAnimal* animal : animals) {
        ASSERT_NE(animal->DirectionCue(), nullptr);
        animal->DirectionCue()->SetEnabled(false);
    }
    Frame without = Capture();
    EXPECT_EQ(callsWith, engine::ScreenDrawing::Get()->LastDrawCalls());

    ColourVision::SimulateDeuteranopia(with.rgba);
    ColourVision::SimulateDeuteranopia(without.rgba);
    std::map<std::string, float> lowest; // by kind of animal
    for (TrelixAnimal* animal : animals) {
        const ArrowContrast c = Measure(with, without, *animal);
        SCOPED_TRACE(animal->Rect()->Name());
        EXPECT_GE(c.pixels, 60); // an arrow of some size: a thumb's width on the design screen
        EXPECT_GE(c.best, 3.0f);
        EXPECT_GE(c.shape, 3.0f);
        auto [it, fresh] = lowest.try_emplace(animal->AnimalType(), c.best);
        if (!fresh) it->second = std::min(it->second, c.best);
    }
    EXPECT_GE(lowest.size(), 3u); // the phase mixes kinds of animal, so the colours tried differ
    for (const auto& [kind, contrast] : lowest)
        std::printf("direction cue on %s: lowest contrast %.1f:1 under deuteranopia\n", kind.c_str(),
                    contrast);
}

} // namespace
} // namespace TrelixTest
