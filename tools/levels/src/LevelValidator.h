#pragma once
// Checks a level file the way the game will meet it: the text reads as the game reads it; there
// are levels; ids are unique and the playing order names existing levels; every level has a
// phase with animals (empty phases are skipped: a warning); scales are not 0 and numbers are finite;
// animal types are known; no two animals' boxes overlap; after the game's fit every animal lies
// inside the playable area; every phase can be cleared by taps alone from its start.

#include "rules/TrelixSolver.h"

#include <string>
#include <string_view>
#include <vector>

namespace TrelixPort::LevelTool {

struct Issue {
    enum class Severity { Error, Warning };
    Severity severity{Severity::Error};
    std::string kind;   // a short tag: "json", "no-levels", "duplicate-id", "order", "no-animals",
                        // "empty-phase", "scale", "number", "type", "overlap", "outside",
                        // "unsolvable", "undecided", "keys"
    std::string level;  // the level's id; empty for the file itself
    int levelIndex{-1}; // position in `levels`
    int phase{-1};
    int animal{-1};
    std::string message;

    // "level "7" (#6), phase 1, animal 3: <message>"
    std::string ToString() const;
};

struct ValidateOptions {
    SolveOptions solve;
};

struct ValidationReport {
    std::vector<Issue> issues;
    int levels{0};
    int phases{0};
    int animals{0};

    int Errors() const;
    bool Ok() const { return Errors() == 0; }
};

ValidationReport Validate(const LevelDatabase& database, const ValidateOptions& options = {});
ValidationReport ValidateText(std::string_view text, const ValidateOptions& options = {});

// True when the two animals' obstacle boxes (positions in the phase root, whole-degree angles)
// share more than a sliver of area.
bool BoxesOverlap(engine::Vec2 a, float angleA, engine::Vec2 b, float angleB);

} // namespace TrelixPort::LevelTool
