#pragma once
// One shared, seedable generator for everything random in the game (--seed makes runs repeatable).

#include "engine/math/Math.h"

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(std::uint32_t seed);
    static float Value();                                 // [0, 1], both ends included
    static int Range(int minInclusive, int maxExclusive); // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static Vec2 InsideUnitCircle(); // uniform over the unit disc
};

} // namespace engine
