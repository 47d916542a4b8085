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

#include <atomic>
#include <cstdint>
#include <engine/math/Math.h>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    // Set from another thread (TrelixSolver.h's Cancelled), it ends the making of the phase:
    // GeneratePhase throws GenerationCancelled within a millisecond or so.
    const std::atomic<bool>* cancel{nullptr};
};

// What a generation whose cancel flag was set ends with; what it had made is dropped.
struct GenerationCancelled : std::exception {
    const char* what() const noexcept override { return "level generation cancelled"; }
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
// not), the same as that entry of GenerateLevels: a level can be made alone.
LevelDefinition GenerateLevel(const GenerateOptions& options, int index);

// Levels past a set of `count` levels go on at the grade of its last tenth (as `stats` counts
// tenths): level count + 1 is planned as the band's first level, each next one as the next, and
// after the band's last the band starts again, so every fifth is a breather as in the set. The
// 0-based index of the set's level whose plan level `number` (1-based) takes.
int EndlessGrade(int count, int number);

// Whether phase `phase` of `level` can be cleared; by default the solver's proof (within its
// default state cap, so the answer is the same on every device). A proof whose cancel flag is
// set may end early with false.
using PhaseProof =
    std::function<bool(const LevelDefinition& level, int phase, const std::atomic<bool>* cancel)>;
bool SolverProvesPhase(const LevelDefinition& level, int phase, const std::atomic<bool>* cancel = nullptr);

// Boards tried for an endless level before it is given up.
inline constexpr int EndlessAttempts = 8;
struct EndlessLevel {
    LevelDefinition level; // its id is its number
    int attempt{0};        // of the board kept, 0 for the first
};
// Level `number` past the set the options describe, from its number alone: the plan of
// EndlessGrade, drawn from the stream of the set's seed that level number - 1 of a longer set
// would draw from. A board with a phase `proves` rejects gives way to the next attempt's, drawn
// from a stream derived from that one and the attempt, so the same number is the same board
// everywhere; nothing when none of EndlessAttempts boards is proven. Throws GenerationCancelled
// once `cancel` is set (checked at a granularity of about a millisecond); a flag that is never set
// changes nothing.
std::optional<EndlessLevel> GenerateEndlessLevel(const GenerateOptions& set, int number,
                                                 const PhaseProof& proves = SolverProvesPhase,
                                                 const std::atomic<bool>* cancel = nullptr);

LevelDatabase GenerateLevels(const GenerateOptions& options);

// The command line that reproduces a generated file, written into its "source" field.
std::string GenerateCommand(const GenerateOptions& options);
// The options such a command line gives (count, seed, candidates and runs; anything else keeps
// its default); nothing when the text is not one GenerateCommand writes, a value does not read
// as a whole number or is out of the tool's range.
std::optional<GenerateOptions> ParseGenerateCommand(std::string_view command);

} // namespace TrelixPort::LevelTool
