#pragma once
// What makes level data unplayable, found the same way by the game when it loads the data and by
// the level tool's validator: no levels; a level with no phase that has animals (the game would
// win it at once); in a phase with animals, a scale of 0 or beyond [0.01, 100] in size (a board
// squeezed to nothing or blown past the screen), or a position or angle beyond 100000 in size
// (far past any board, and large enough to lose the precision the ray test needs).

#include "rules/TrelixLevelRecords.h"

#include <string>
#include <vector>

namespace TrelixPort {

struct LevelDataProblem {
    std::string kind; // "no-levels", "no-animals", "scale" or "number"
    int level{-1};    // index in `levels`; -1 for the file itself
    int phase{-1};
    int animal{-1};
    std::string message;
};

struct TrelixLevelChecks {
    static constexpr float MaxMagnitude = 100000;
    static constexpr float MinScale = 0.01f;
    static constexpr float MaxScale = 100;

    // Every problem, in file order.
    static std::vector<LevelDataProblem> Problems(const LevelDatabase& database);
};

} // namespace TrelixPort
