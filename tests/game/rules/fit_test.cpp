// The phase fit: easy and difficult scales, the spacing factor, the shift back inside the level
// area, and the difficulty rule.
#include "rules/TrelixBoardRules.h"

#include <gtest/gtest.h>
#include <random>

namespace TrelixPort {
namespace {

using engine::Vec2;
using R = TrelixBoardRules;

// Makes one animal per point and leaves the phase's own position and angle at their defaults; a
// test that needs an offset sets it on the result.
PhaseDefinition Phase(std::vector<Vec2> points, float scaleX = 1, float scaleY = 1) {
    PhaseDefinition phase;
    phase.scaleX = scaleX;
    phase.scaleY = scaleY;
    for (Vec2 p : points)
        phase.animals.push_back({p.x, p.y, 0, "zhu"});
    return phase;
}

// On the easy path (last argument false) only the scale varies: the tighter of width and height
// decides it, held between 0.32 and 1.08, and even off-centre spreads get no correction.
TEST(RulesFit, EasyFitTable) {
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        float scaleX, scaleY;
        float fit;
    };
    // With scaleX at -2 the width of 380 counts as 760, so the fit is 0.5 although the height
    // alone would allow 1. A scale of 0 takes its axis out of the decision.
    const Case cases[] = {
        {"spread 380 x 530 fits exactly", {{0, 0}, {380, 530}}, 1, 1, 1},
        {"a single animal counts as 200 x 200, clamped", {{40, 40}}, 1, 1, 1.08f},
        {"a huge spread is clamped below", {{-1500, 0}, {1500, 0}}, 1, 1, 0.32f},
        {"scaleX 0: the height decides", {{0, 0}, {380, 530}}, 0, 1, 1},
        {"both scales 0", {{0, 0}, {380, 530}}, 0, 0, 1.08f},
        {"scale enters the fit, sign ignored", {{0, 0}, {380, 530}}, -2, 1, 0.5f},
        {"no animals", {}, 1, 1, 1.08f},
    };
    LevelDefinition level;
    for (const Case& c : cases) {
        PhaseFit fit = R::CalculateFit(level, Phase(c.points, c.scaleX, c.scaleY), false);
        EXPECT_FLOAT_EQ(fit.scale, c.fit) << c.what;
        EXPECT_FLOAT_EQ(fit.animalSpacingScale, 1) << c.what;
        EXPECT_EQ(fit.positionCorrection, Vec2{}) << c.what;
    }
}

// The difficult path (last argument true) also weighs the board's and phase's placement. Centres
// stay 48 inside the area's edges, so half the usable width is 350 - 48 = 302, hence the 604 in
// the expected scales.
TEST(RulesFit, DifficultFitAndShiftTable) {
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        float scaleX;
        float gameX, gameY, gameAngle, phaseX;
        float fit;
        Vec2 correction;
    };
    // In the first row the spacing of 1.2 stretches 1208 to 1449.6. In the last, 3000 becomes 3600
    // and the scale clamps to 0.25, leaving edges at -450 and 450; bringing the left one to -302
    // takes 148. The correction is in the board's own axes: on a board turned 90, (0, -28) moves
    // the animals 28 to the right.
    const Case cases[] = {
        {"rotated spread 1208 wide", {{-604, 0}, {604, 0}}, 1, 0, 0, 0, 0, 604 / 1449.6f, {0, 0}},
        {"spread along y on a board turned 90", {{0, -604}, {0, 604}}, 1, 0, 0, 90, 0, 604 / 1449.6f, {0, 0}},
        {"phase scale widens the spread", {{-302, 0}, {302, 0}}, 2, 0, 0, 0, 0, 604 / 1449.6f, {0, 0}},
        {"centred at x = -330: shifted right", {{0, 0}}, 1, 0, 0, 0, -330, 1, {28, 0}},
        {"the shift is carried into a turned board", {{0, 0}}, 1, -330, 0, 90, 0, 1, {0, -28}},
        {"top edge above 430: shifted down", {{0, 0}}, 1, 0, 420, 0, 0, 1, {0, -38}},
        {"both sides overflow: the left edge wins", {{-1500, 0}, {1500, 0}}, 1, 0, 0, 0, 0, 0.25f, {148, 0}},
    };
    for (const Case& c : cases) {
        LevelDefinition level;
        level.gameX = c.gameX;
        level.gameY = c.gameY;
        level.gameAngle = c.gameAngle;
        PhaseDefinition phase = Phase(c.points, c.scaleX);
        phase.x = c.phaseX;
        PhaseFit fit = R::CalculateFit(level, phase, true);
        EXPECT_NEAR(fit.scale, c.fit, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(fit.animalSpacingScale, 1.2f) << c.what;
        EXPECT_NEAR(fit.positionCorrection.x, c.correction.x, 1e-3f) << c.what;
        EXPECT_NEAR(fit.positionCorrection.y, c.correction.y, 1e-3f) << c.what;
    }
}

// The fit promises that every animal centre plus 48 lies inside [-350, 350] x [-430, 430] of the
// level area whenever the scale is not clamped; this holds the fit and the frame the board model
// builds (board root, then phase node) to the same geometry.
TEST(RulesFit, DifficultPhasesLandInsideTheLevelAreaThroughThePhaseFrame) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-900, 900), angle(0, 360), offset(-400, 400),
        scale(0.6f, 1.4f);
    for (int round = 0; round < 300; ++round) {
        LevelDefinition level;
        level.gameX = offset(rng);
        level.gameY = offset(rng);
        level.gameAngle = angle(rng);
        PhaseDefinition phase;
        phase.x = offset(rng);
        phase.groupY = offset(rng);
        phase.angle = angle(rng);
        phase.scaleX = scale(rng);
        phase.scaleY = scale(rng);
        for (int i = 0; i < 6; ++i)
            phase.animals.push_back({coord(rng) * 0.5f, coord(rng) * 0.5f, 0, ""});
        PhaseFit fit = R::CalculateFit(level, phase, true);
        // The random ranges must keep clear of the clamp. At worst each axis spans 900 * 1.4 * 1.2
        // = 1512, about 2138 along the diagonal, and 604 / 2138 is about 0.28.
        ASSERT_GT(fit.scale, 0.25f) << "round " << round << ": the case is meant to fit without clamping";
        engine::Matrix2D frame = R::PhaseToLevelArea(level, phase, fit);
        for (const AnimalDefinition& a : phase.animals) {
            // Spacing is applied to the position before the frame transforms it; without it these
            // would not be the points the fit measured.
            Vec2 p = frame.TransformPoint(R::AnimalPosition(a, fit.animalSpacingScale));
            // 302 is 350 - 48 and 382 is 430 - 48; the extra 0.05 absorbs float rounding.
            EXPECT_LE(std::fabs(p.x), 302.05f) << "round " << round;
            EXPECT_LE(std::fabs(p.y), 382.05f) << "round " << round;
        }
    }
}

// The scale never exceeds 1 here, and the design room's centre, y = 30, must land on the centre of
// the given room: origin.y = centre - 30 * scale.
TEST(RulesFit, TheLevelAreaShrinksToTheRoomBetweenTheBarsAndIsCentredInIt) {
    // Rooms in the level area node's units: the bars take 170 at the top and 230 at the bottom of
    // a screen 750 wide and H high, so the room runs from -H/2 + 230 to H/2 - 170.
    auto between = [](float height) {
        return engine::Rect::MinMax({-375, -height / 2 + 230}, {375, height / 2 - 170});
    };
    struct Case {
        const char* what;
        engine::Rect room;
        float scale;
        Vec2 origin;
    };
    const float tablet = 600.0f / 934; // 1536 x 2048: 1000 units high, a room of 600
    // The tablet's room runs from -270 to 330, so the scale is 600 / 934, about 0.642, and the
    // origin about 10.7. The room shifted by insets has its centre at 80, giving 80 - 30 = 50. The
    // last room is inverted, yet its midpoint 60 is still used, with the minimum scale.
    const Case cases[] = {
        {"the design screen: the frame is the node's own space", between(1334), 1, {0, 0}},
        {"20:9, taller than the design: never scaled up", between(2400 / 1.44f), 1, {0, 0}},
        {"4:3 tablet: scaled to the room's height, centred in it",
         between(1000),
         tablet,
         {0, 30 - 30 * tablet}},
        {"a room half as wide", engine::Rect::MinMax({-187.5f, -437}, {187.5f, 497}), 0.5f, {0, 30 - 15}},
        {"a room shifted up by safe-area insets", engine::Rect::MinMax({-375, -387}, {375, 547}), 1, {0, 50}},
        {"no room at all", engine::Rect::MinMax({-375, 100}, {375, 20}), R::MinLevelAreaScale, {0, 60 - 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelAreaFrame frame = R::PlaceLevelArea(c.room);
        EXPECT_NEAR(frame.scale, c.scale, 1e-5f);
        EXPECT_NEAR(frame.origin.x, c.origin.x, 1e-3f);
        EXPECT_NEAR(frame.origin.y, c.origin.y, 1e-3f);
        // The board's room lands inside the room whenever it can.
        if (c.scale > R::MinLevelAreaScale) {
            EXPECT_GE(frame.FromFrame(R::BoardRoom.Min()).y, c.room.y - 1e-3f);
            EXPECT_LE(frame.FromFrame(R::BoardRoom.Max()).y, c.room.y + c.room.height + 1e-3f);
        }
    }
}

// For index 0 the whole name decides, ignoring case, so "Difficult2" does not match; the later
// indexes are difficult whatever the name.
TEST(RulesFit, DifficultyFollowsTheIndexAndTheFirstPhaseName) {
    struct Case {
        int index;
        const char* name;
        bool difficult;
    };
    const Case cases[] = {
        {0, "Easy", false}, {0, "Difficult", true}, {0, "dIfFiCuLt", true}, {0, "Difficult2", false},
        {0, "", false},     {1, "Easy", true},      {2, "", true},
    };
    for (const Case& c : cases) {
        PhaseDefinition phase;
        phase.name = c.name;
        EXPECT_EQ(R::IsDifficultPhase(c.index, &phase), c.difficult) << c.index << " " << c.name;
    }
    // A null first phase counts as easy, so the pointer has to be checked before the name is read.
    EXPECT_FALSE(R::IsDifficultPhase(0, nullptr));
}

} // namespace
} // namespace TrelixPort
