// The board's geometric rules: facing, angles, the ray-box test, obstacle choice and tap plans.
#include "rules/TrelixBoardRules.h"

#include <gtest/gtest.h>
#include <vector>

namespace TrelixPort {
namespace {

using engine::Vec2;
using R = TrelixBoardRules;

TEST(RulesAngles, NormalizeRoundsHalvesToEvenAndWrapsIntoOneTurn) {
    struct Case {
        float in, out;
    };
    const Case cases[] = {
        {-90, 270}, {450, 90},   {89.5f, 90}, {90.5f, 90}, {0.5f, 0},     {1.5f, 2},
        {-0.5f, 0}, {359.6f, 0}, {720, 0},    {-360, 0},   {179.4f, 179}, {-1, 359},
    };
    for (const Case& c : cases) {
        float a = R::NormalizeAngle(c.in);
        EXPECT_EQ(a, c.out) << "angle " << c.in;
        EXPECT_FALSE(std::signbit(a)) << "angle " << c.in;
    }
}

TEST(RulesAngles, DirectionRoundsToQuarterTurnsHalvesToEven) {
    struct Case {
        float angle;
        Vec2 dir;
    };
    const Case cases[] = {
        {0, {0, -1}},   {90, {1, 0}},   {180, {0, 1}},  {270, {-1, 0}}, {45, {0, -1}},
        {135, {0, 1}},  {225, {0, 1}},  {315, {0, -1}}, {44, {0, -1}},  {46, {1, 0}},
        {-90, {-1, 0}}, {405, {0, -1}}, {360, {0, -1}}, {-135, {0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::Direction(c.angle), c.dir) << "angle " << c.angle;
}

TEST(RulesRay, SlabParallelRayKeepsIntervalAndIncludesBounds) {
    struct Case {
        float origin, direction;
        bool pass;
        float near, far;
    };
    const Case cases[] = {
        {45, 0, true, 0, 100000},                                   // exactly on the edge counts as inside
        {-45, 0.00009f, true, 0, 100000},                           // below the tolerance is parallel
        {45.01f, 0, false, 0, 100000},    {-100, 1, true, 55, 145}, // ordinary crossing narrows the interval
        {100, 1, false, 0, -55},                                    // wholly behind
    };
    for (const Case& c : cases) {
        float near = 0, far = 100000;
        EXPECT_EQ(R::Slab(c.origin, c.direction, -45, 45, near, far), c.pass) << "origin " << c.origin;
        EXPECT_FLOAT_EQ(near, c.near) << "origin " << c.origin;
        EXPECT_FLOAT_EQ(far, c.far) << "origin " << c.origin;
    }
}

TEST(RulesRay, RayBoxTable) {
    struct Case {
        const char* what;
        Vec2 origin, direction, target;
        float angle;
        bool hit;
        float distance;
    };
    const Case cases[] = {
        {"box ahead is hit where the ray enters", {0, 0}, {0, -1}, {0, -1085}, 0, true, 1000},
        {"box behind never blocks", {0, 0}, {0, -1}, {0, 500}, 0, false, 0},
        {"origin inside counts where the ray leaves", {0, 0}, {0, -1}, {0, -20}, 0, true, 105},
        {"leaving within one unit does not count", {0, -84.5f}, {0, -1}, {0, 0}, 0, false, 0.5f},
        {"ray along the side edge (x = 45) is inside", {45, 0}, {0, -1}, {0, -500}, 0, true, 415},
        {"ray just beside the edge misses", {45.01f, 0}, {0, -1}, {0, -500}, 0, false, 0},
        {"ray along the end edge (y = 85) is inside", {0, 0}, {1, 0}, {500, 85}, 0, true, 455},
        {"target turned 90 shows its long side", {0, 0}, {1, 0}, {500, 0}, 90, true, 415},
        {"target turned 45 is a turned box", {0, 0}, {1, 0}, {300, 0}, 45, true, 236.3604f},
        {"turned 45, clipping a corner an upright box lacks", {0, 88}, {1, 0}, {300, 0}, 45, true, 267.7918f},
        {"turned 45, passing beside its corner", {0, 95}, {1, 0}, {300, 0}, 45, false, 0},
        {"far beyond the initial interval", {0, 0}, {1, 0}, {100100, 0}, 90, false, 0},
        // Along an edge counts as inside at every quarter turn, as for the upright box (the turned
        // ones once fell either side of the edge by the rounding of cos and sin).
        {"turned 180, along the edge x = +45", {45, 0}, {0, -1}, {0, -500}, 180, true, 415},
        {"turned 180, along the edge x = -45", {-45, 0}, {0, -1}, {0, -500}, 180, true, 415},
        {"turned 90, along the edge y = +45", {0, 45}, {1, 0}, {500, 0}, 90, true, 415},
        {"turned 90, along the edge y = -45", {0, -45}, {1, 0}, {500, 0}, 90, true, 415},
        {"turned 270, along the edge y = +45", {0, 45}, {1, 0}, {500, 0}, 270, true, 415},
        {"turned 270, along the edge y = -45", {0, -45}, {1, 0}, {500, 0}, 270, true, 415},
    };
    for (const Case& c : cases) {
        float d = -1;
        EXPECT_EQ(R::RayIntersectsAnimal(c.origin, c.direction, c.target, c.angle, d), c.hit) << c.what;
        if (c.hit || c.distance != 0)
            EXPECT_NEAR(d, c.distance, 0.01f) << c.what;
        else
            EXPECT_EQ(d, 0) << c.what;
    }
}

TEST(RulesObstacle, NearestWinsTiesGoToTheEarlierAnimalAndOnlyRestingActiveOnesCount) {
    // The source at the origin faces down (-y).
    std::vector<BoardAnimal> animals = {
        {{300, 0}, 0},               // 0: beside the path
        {{0, -600}, 0},              // 1: hit at 515
        {{-30, -600}, 0},            // 2: also hit at 515, later in the list
        {{0, 0}, 0},                 // 3: the source
        {{0, -300}, 0, false},       // 4: inactive
        {{20, -250}, 0, true, true}, // 5: escaping
    };
    float d = 0;
    EXPECT_EQ(R::FindNearestObstacle(animals, 3, d), 1);
    EXPECT_FLOAT_EQ(d, 515);

    animals[1].position = {0, -601}; // now strictly farther: the later animal wins
    EXPECT_EQ(R::FindNearestObstacle(animals, 3, d), 2);
    EXPECT_FLOAT_EQ(d, 515);

    animals[4].active = true; // a resting animal in the way is the obstacle
    EXPECT_EQ(R::FindNearestObstacle(animals, 3, d), 4);
    EXPECT_FLOAT_EQ(d, 215);

    animals[3].angle = 180; // facing up: nothing in the way
    EXPECT_EQ(R::FindNearestObstacle(animals, 3, d), -1);
    EXPECT_EQ(d, 0);
}

TEST(RulesTap, StopDistanceAndDurationTable) {
    struct Case {
        float hit;
        float travel;
        float duration;
    };
    const Case cases[] = {
        {1000, 912, 0.55f}, // 912 / 1150 = 0.79, clamped
        {100, 12, 0.1f},    // 0.0104, clamped up
        {60, 0, 0.1f},      // within the gap: stays where it is
        {88, 0, 0.1f},      {600, 512, 512.0f / 1150},
    };
    for (const Case& c : cases) {
        TapPlan plan = R::PlanTap({10, 20}, 90, 4, c.hit);
        EXPECT_FALSE(plan.escape);
        EXPECT_EQ(plan.obstacle, 4);
        EXPECT_FLOAT_EQ(plan.travel, c.travel) << "hit " << c.hit;
        EXPECT_FLOAT_EQ(plan.duration, c.duration) << "hit " << c.hit;
        EXPECT_EQ(plan.target, (Vec2{10 + c.travel, 20})) << "hit " << c.hit;
    }
    TapPlan escape = R::PlanTap({10, 20}, 180, -1, 0);
    EXPECT_TRUE(escape.escape);
    EXPECT_EQ(escape.target, (Vec2{10, 1720}));
    EXPECT_FLOAT_EQ(escape.duration, 0.72f);
}

TEST(RulesTap, PlayableAreaBoundsAreInclusive) {
    EXPECT_FALSE(R::IsOutsidePlayableArea({365, 505}));
    EXPECT_FALSE(R::IsOutsidePlayableArea({-365, -490}));
    EXPECT_TRUE(R::IsOutsidePlayableArea({366, 0}));
    EXPECT_TRUE(R::IsOutsidePlayableArea({0, -491}));
    EXPECT_TRUE(R::IsOutsidePlayableArea({0, 505.5f}));
}

} // namespace
} // namespace TrelixPort
