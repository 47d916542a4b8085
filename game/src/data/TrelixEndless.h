#pragma once
// TrelixEndless: the levels after the shipped set, made on the device by the level tool's
// generator from their number alone, so the same number is the same board everywhere. A level is
// shown only once the solver has proven each of its phases can be cleared.

#include "rules/TrelixLevelRecords.h"

#include <future>

namespace TrelixPort {

class TrelixEndless {
public:
    // The shipped set's generator seed (its "source" command): the endless levels continue it.
    static constexpr unsigned SetSeed = 2025;

    struct Generated {
        LevelDefinition level;
        long long milliseconds{0}; // generating and proving it
    };
    // Level `levelNumber` (1-based, past a set of `setSize` levels), graded as the set's last
    // level, every phase proven solvable. Throws engine::InvalidOperation when the solver cannot
    // prove a phase. Touches nothing but its own data, so it may run on any thread.
    static Generated Make(int levelNumber, int setSize);
    // The same on a worker thread.
    static std::future<Generated> Start(int levelNumber, int setSize);
    // "TRELIX_ENDLESS level N generated in M ms"; main thread.
    static void Report(const Generated& generated);
};

} // namespace TrelixPort
