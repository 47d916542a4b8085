#pragma once
// Three ways of playing a phase, and what each says about its difficulty.
//
//   careless   taps any tap that does something (escape or bump) uniformly: TrapRate, the share of
//              runs that end on a stuck board (the game's deadlock, where it points at the shuffle
//              tool).
//   sensible   taps a free animal when there is one and bumps (uniformly among the bumps that
//              move) only when none is free: SensibleFailure, the share of runs that end with
//              animals left and no tap that does anything.
//   shortest   the fewest deliberate bumps any clearing order needs, one such order, and how many
//              clearing orders use that few bumps (every other tap an escape), up to a cap.
//
// NOTE: a free animal stays free until it is tapped (taking an animal off never blocks anyone),
// so the sensible player always escapes every animal that escapes can reach before each bump:
// its only choices are the bumps at the stuck boards between. SensibleFailure walks those choices
// exactly; only a phase with too many stuck boards falls back to sampled runs.
//
// Each measure takes a cancel flag (TrelixSolver.h): once it is set the measure ends early with a
// figure that means nothing, for a caller that cancelled and drops it.

#include "rules/TrelixSolver.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TrelixPort::LevelTool {

// The careless player. A run that has not ended after a generous number of taps counts as not
// trapped.
double TrapRate(const TrelixBoard& board, int runs, std::uint64_t seed,
                const std::atomic<bool>* cancel = nullptr);

struct SensibleResult {
    double failure{0};
    bool exact{true}; // false: sampled from `runs` runs, the stuck boards being too many to walk
};
struct SensibleOptions {
    std::size_t maxStates{20000}; // stuck boards walked before sampling instead
    int runs{400};
    std::uint64_t seed{1};
    const std::atomic<bool>* cancel{nullptr};
};
SensibleResult SensibleFailure(const TrelixBoard& board, const SensibleOptions& options = {});

struct ShortestOptions {
    std::size_t maxStates{60000};   // per budget, finding an order
    std::size_t proofStates{20000}; // proving no order has fewer bumps
    std::uint64_t orderCap{1000};
    std::size_t countStates{20000}; // 0: orders not counted
    // Budgets tried above the lower bound before the solver is asked for any order instead; the
    // generator, which builds its bumps as rings, wants none.
    int budgetsAboveBound{16};
    bool solverFallback{true};
    const std::atomic<bool>* cancel{nullptr};
};
struct ShortestSolution {
    SolveStatus status{SolveStatus::Unknown};
    int bumps{0};          // deliberate bumps of `taps`
    bool exact{true};      // no order with fewer bumps exists (proved); false: `bumps` is an upper bound
    std::vector<int> taps; // a clearing order with that many bumps
    CountResult orders;    // clearing orders with that many bumps, up to the cap
};
ShortestSolution FindShortestSolution(const TrelixBoard& board, const ShortestOptions& options = {});

} // namespace TrelixPort::LevelTool
