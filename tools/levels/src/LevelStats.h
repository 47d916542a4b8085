#pragma once
// Difficulty figures of a phase: how many animals, how many are free at the start, how many
// rounds of escapes clear it, how many escape orders clear it (up to a cap), and the trap
// rate: the share of random tap sequences that end on a stuck board, the game's own deadlock
// (animals left, every one of them blocked).

#include "Solver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TrelixPort::LevelTool {

// A random player: taps one of the useful taps (escapes and bumps that move) uniformly, until the
// board is clear or stuck. A sequence that has not ended after a generous number of taps counts
// as not trapped.
double TrapRate(const TrelixBoard& board, int runs, std::uint64_t seed);

struct StatsOptions {
    int trapRuns{200};
    std::uint64_t seed{1};
    std::uint64_t solutionCap{1000};
    std::size_t countStates{20000};
    engine::Matrix2D levelAreaToScreen;
};

struct PhaseStats {
    std::string level;
    int phase{0};
    std::string name;
    int animals{0};
    int freeAtStart{0};
    int waves{0};
    bool escapeOnly{false}; // the waves clear the board with no bump
    CountResult solutions;  // escape orders, up to the cap
    double trapRate{0};
};

PhaseStats ComputePhaseStats(const LevelDefinition& level, int phaseIndex, const StatsOptions& options);
std::vector<PhaseStats> ComputeStats(const LevelDatabase& database, const StatsOptions& options);

// The per-phase table and a summary per tenth of the playing order.
std::string FormatStats(const LevelDatabase& database, const std::vector<PhaseStats>& stats);

} // namespace TrelixPort::LevelTool
