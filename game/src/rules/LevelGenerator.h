#pragma once
// Generates level files. Each phase is built by reverse construction: animals are placed one by
// one on a silhouette, two grid cells each, and each one only where its way out is clear of the
// animals placed before it; tapping them in the reverse order of placing clears that filler.
// Designed pieces (Pieces() below) are built into it: careless-bump gadgets that trap only a
// player who bumps at random, and rings that only deliberate bumps open, some with wrong bumps
// that close them for good. Several candidates are built per phase and the one nearest the
// target of its place in the sequence (DifficultyTarget) is kept. The same options give the same
// file, byte for byte.

#include "rules/LevelRandom.h"
#include "rules/Silhouette.h"
#include "rules/TrelixLevelRecords.h"

#include <cstdint>
#include <engine/math/Math.h>
#include <string>
#include <vector>

namespace TrelixPort::LevelTool {

// Side of a grid cell in placement units: an animal covers two cells (190 x 95), enough for its
// 170 x 90 box, and a ray along a row or column of cell centres meets exactly the animals that
// cover a cell of that line, with or without the difficult spacing factor.
inline constexpr float CellSize = 95;

// The smallest fit a phase may get: below it the grid an animal takes across its narrow side (its
// 90-unit box and the gap to the next) is under 84 units on the 750 x 1334 screen, about a
// fingertip, so the generator keeps boards at or above these.
inline constexpr float MinEasyFit = 0.88f;      // 95-unit cells
inline constexpr float MinDifficultFit = 0.74f; // 114-unit cells (the difficult spacing)

// A designed piece: animals in the phase root's units (spacing included), and what it asks of a
// player on its own: deliberate bumps needed, the sensible player's failure rate, and the trap
// family the tool reads from it (TrapFamily.h; empty: nothing a sensible player can lose).
// Trap pieces come into the curve at firstLevel, alone on their board at that level; 0: not a
// trap piece of the curve.
struct Piece {
    const char* name;
    struct Member {
        engine::Vec2 position;
        float angle;
    };
    std::vector<Member> animals;
    int bumps;
    double sensibleFailure;
    const char* family;
    int firstLevel;
    const char* idea; // what a player has to see, in one line
};
const std::vector<Piece>& Pieces();

// What a phase should measure.
struct PhaseTarget {
    double sensible{0}; // the sensible player's failure rate
    double bumps{0};    // deliberate bumps of the shortest solution
    double trap{0};     // the careless player's trap rate
};

struct PhaseRequest {
    int animals{10}; // besides the pieces' own
    bool difficult{false};
    PhaseTarget target;
    int candidates{6};
    int trapRuns{48};
    // Piece indices the phase must hold (into Pieces()); empty: the generator picks them to meet
    // the target, starting with `lead` when there is one and drawing the rest from `offer` and
    // the plain ring (empty offer: every piece that needs a bump).
    std::vector<int> pieces;
    int lead{-1};
    std::vector<int> offer;
    // A difficult phase keeps every kind at or below 45 % of its animals.
    bool balanceKinds{true};
};

struct GenerateOptions {
    int count{200};
    std::uint64_t seed{1};
    int candidates{6}; // per phase
    int trapRuns{48};  // random tap sequences per candidate
    int threads{1};    // levels built side by side (the file does not depend on it)
};

// The target of a difficult phase of level `index` (0-based) out of `count`.
PhaseTarget DifficultyTarget(int index, int count, int phase = 1);
// The first level (1-based) whose difficult phase needs a deliberate bump: a short board with one
// ring that every bump opens.
inline constexpr int FirstBumpLevel = 7;

// One phase of the given size and difficulty.
PhaseDefinition GeneratePhase(const PhaseRequest& request, LevelRandom& random, const std::string& name);

// Level `index` (0-based) of the set the options describe (count and seed decide it; threads do
// not), the same as that entry of GenerateLevels: a level can be made alone, e.g. one after
// another for a set without end (its place in the curve is clamped to the set's last level).
LevelDefinition GenerateLevel(const GenerateOptions& options, int index);

LevelDatabase GenerateLevels(const GenerateOptions& options);

// The command line that reproduces a generated file, written into its "source" field.
std::string GenerateCommand(const GenerateOptions& options);

} // namespace TrelixPort::LevelTool
