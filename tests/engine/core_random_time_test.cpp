// The shared random generator and the fixed-step clock.

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>
#include <set>

using namespace engine;

// Samples the shared random generator to pin down its repeatability and bounds, then steps a
// headless engine to check the scaled and unscaled clocks. Random and Time are used through static
// calls, so each test builds its own Harness first and starts from frame 0. Time moves only when
// the harness steps frames.
TEST(RandomTest, SeededRunsRepeatAndRangesKeepTheirBounds) {
    engine::testing::Harness h;
    Random::Seed(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(Random::Value());
    Random::Seed(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Random::Value(), first[i]);

    std::set<int> seen;
    float lowest = 1, highest = 0;
    bool quadrants[4] = {};
    for (int i = 0; i < 20000; ++i) {
        // The integer overload leaves out its upper bound, so -2 to 3 can give five values, and
        // the set below must hold all five.
        const int n = Random::Range(-2, 3);
        ASSERT_TRUE(n >= -2 && n < 3) << n;
        seen.insert(n);
        const float v = Random::Value();
        ASSERT_TRUE(v >= 0 && v <= 1) << v;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float f = Random::Range(2.5f, 4.0f);
        ASSERT_TRUE(f >= 2.5f && f <= 4.0f) << f;
        const Vec2 p = Random::InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
        // The two signs form an index from 0 to 3: the point (-0.5, 0.5) gives 0 + 2 and marks
        // quadrant 2.
        quadrants[(p.x >= 0 ? 1 : 0) + (p.y >= 0 ? 2 : 0)] = true;
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_TRUE(quadrants[0] && quadrants[1] && quadrants[2] && quadrants[3]);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A reversed range gives its first argument.
    EXPECT_EQ(Random::Range(5, 1), 5);
}

TEST(TimeTest, HeadlessFramesAdvanceByExactlyOneSixtieth) {
    engine::testing::Harness h;
    EXPECT_EQ(Time::FrameCount(), 0);
    h.Frames(60);
    EXPECT_EQ(Time::FrameCount(), 60);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 60);
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0, 1e-9);
    Time::SetTimeScale(0.25f);
    h.Seconds(1.0);
    EXPECT_NEAR(Time::UnscaledTime(), 2.0, 1e-9);
    // The first 60 frames gave 1.0 and the scaled second adds 0.25.
    EXPECT_NEAR(Time::TimeSinceStart(), 1.25, 1e-6);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f / 60);
}
