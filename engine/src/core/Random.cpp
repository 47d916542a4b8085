// One shared Mersenne Twister. The mapping from raw numbers to ranges is written here rather
// than taken from <random>'s distributions, whose output differs between standard libraries:
// a seed gives the same run on desktop and on the phone.

#include "engine/core/Random.h"

#include "engine/core/StaticReset.h"

#include <random>

namespace engine {

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

StaticReset s_reset([] { Generator().seed(std::random_device{}()); });
} // namespace

void Random::Seed(std::uint32_t seed) {
    Generator().seed(seed);
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches both 0 and 1.
    return static_cast<float>(Generator()() >> 8) / 16777215.0f;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely when the span does not divide 2^32.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t x;
    do {
        x = Generator()();
    } while (x >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(x % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p{Value() * 2 - 1, Value() * 2 - 1};
        if (p.x * p.x + p.y * p.y <= 1) return p;
    }
}

} // namespace engine
