#pragma once
// Difficulty figures of a phase: how many animals, how many are free at the start, how many
// rounds of escapes clear it, how many kinds of animal a player sees, and the three players of
// PlayerModels.h: the careless player's trap rate, the sensible player's failure rate, and the
// shortest solution (deliberate bumps needed, clearing orders with that few bumps, up to a cap).
// Then the same per tenth of the playing order.

#include "rules/PlayerModels.h"
#include "rules/TrapFamily.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TrelixPort::LevelTool {

// The picture an animal type shows in the game: "zhu_red" and "cangshu" draw the pink pig of
// "zhu", "tu" the red one, "yang" the sheep (board/TrelixAnimal.cpp, ResolveCocosAnimalSkin, and
// the skeleton library's lookup). Unknown and blank types draw "zhu".
std::string_view VisibleAnimal(std::string_view type);

struct StatsOptions {
    int trapRuns{2000}; // a standard error of at most 0.011 on a trap rate
    std::uint64_t seed{1};
    std::uint64_t solutionCap{1000};
    // States the order count may visit: enough to pass the cap on open boards; where bumps are
    // needed the orders are many and tangled, and the count stops early (shown as ">=N?").
    std::size_t countStates{3000};
};

struct PhaseStats {
    std::string level;
    int phase{0};
    std::string name;
    int animals{0};
    int freeAtStart{0};
    int kinds{0};           // visibly different animals
    double topKindShare{0}; // the commonest visible animal's share of the phase's animals
    int waves{0};
    bool escapeOnly{false}; // the waves clear the board with no bump
    double trapRate{0};     // the careless player
    SensibleResult sensible;
    ShortestSolution shortest;
    TrapReading trap; // read only where the sensible player can lose
};

PhaseStats ComputePhaseStats(const LevelDefinition& level, int phaseIndex, const StatsOptions& options);
// Every phase with animals, in file order; `threads` > 1 measures phases side by side.
std::vector<PhaseStats> ComputeStats(const LevelDatabase& database, const StatsOptions& options,
                                     int threads = 1);

// Figures of a tenth of the playing order: means over its phases, and over its difficult ones.
struct TenthStats {
    std::string first, last; // level ids
    int levels{0}, phases{0};
    double animals{0}, waves{0}, trap{0}, sensible{0}, bumps{0};
    int hardPhases{0};
    double hardAnimals{0}, hardKinds{0}, hardTrap{0}, hardSensible{0}, hardBumps{0};
    int bumpLevels{0}; // levels with a phase that needs a deliberate bump
    // Taps of the shortest solutions over their deliberate bumps (all phases).
    double tapsPerBump{0};
    // The trap families of the tenth's losable phases (all phases), commonest first.
    int losable{0};
    std::vector<std::pair<std::string, int>> families;
    int breatherAnimals{0}; // the most animals of a difficult phase no choice loses
    int fewestKinds{0};     // over the difficult phases
    double topKindShare{0}; // the highest share of one visible animal in a difficult phase
    int alwaysLost{0};      // solvable phases the sensible player always loses
};
std::vector<TenthStats> SummarizeByTenth(const LevelDatabase& database, const std::vector<PhaseStats>& stats);

// Figures of the whole set: over the bumps that lose at a phase's first losing decision, the
// commonest travel and its share; over the losable difficult phases, the commonest failure rate
// (to three decimals) and its share.
struct SetStats {
    int fatalBumps{0};
    float commonTravel{0};
    double commonTravelShare{0};
    int losableHard{0};
    double commonFailure{0};
    double commonFailureShare{0};
    std::string firstAlwaysLost; // level id of the first phase the sensible player always loses
};
SetStats SummarizeSet(const LevelDatabase& database, const std::vector<PhaseStats>& stats);

// The per-phase table and a summary per tenth of the playing order.
std::string FormatStats(const LevelDatabase& database, const std::vector<PhaseStats>& stats);

} // namespace TrelixPort::LevelTool
