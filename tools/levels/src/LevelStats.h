#pragma once
// Difficulty figures of a phase: how many animals, how many are free at the start, how many
// rounds of escapes clear it, how many kinds of animal a player sees, and the three players of
// PlayerModels.h: the careless player's trap rate, the sensible player's failure rate, and the
// shortest solution (deliberate bumps needed, clearing orders with that few bumps, up to a cap).
// Then the same per tenth of the playing order.

#include "PlayerModels.h"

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
    int trapRuns{200};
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
    int kinds{0}; // visibly different animals
    int waves{0};
    bool escapeOnly{false}; // the waves clear the board with no bump
    double trapRate{0};     // the careless player
    SensibleResult sensible;
    ShortestSolution shortest;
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
};
std::vector<TenthStats> SummarizeByTenth(const LevelDatabase& database, const std::vector<PhaseStats>& stats);

// The per-phase table and a summary per tenth of the playing order.
std::string FormatStats(const LevelDatabase& database, const std::vector<PhaseStats>& stats);

} // namespace TrelixPort::LevelTool
