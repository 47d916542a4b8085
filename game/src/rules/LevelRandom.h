#pragma once
// A small deterministic generator (SplitMix64): the same seed gives the same numbers on every
// platform and library, which std's distributions do not promise. Generated level files must be
// byte-for-byte reproducible.

#include <cstdint>

namespace TrelixPort::LevelTool {

class LevelRandom {
public:
    explicit LevelRandom(std::uint64_t seed) : _state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (_state += Step);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Uniform integer in [lo, hi], both included.
    int Range(int lo, int hi) {
        if (hi <= lo) return lo;
        std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<int>(Next() % span);
    }
    bool Chance(double p) { return Uniform() < p; }
    // The same as `count` calls of Next whose numbers are thrown away, at once: the state only
    // ever moves by Step, so a far level's stream costs no more than a near one's.
    void Skip(std::uint64_t count) { _state += count * Step; }
    // A generator for a sub-task, so that adding work to one part leaves the others' numbers alone.
    LevelRandom Fork(std::uint64_t salt) { return LevelRandom(Next() ^ (salt * 0xD1B54A32D192ED03ull)); }

private:
    static constexpr std::uint64_t Step = 0x9E3779B97F4A7C15ull;
    std::uint64_t _state;
};

} // namespace TrelixPort::LevelTool
