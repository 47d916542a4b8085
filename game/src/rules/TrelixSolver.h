#pragma once
// Searching a phase's taps. A blocked animal runs up to its obstacle and stays there, so a tap
// can make a solvable board unsolvable and a bump can be the only way out: the search walks the
// real states of TrelixBoard (who is left, where each one rests), not just an escape order.
//
// The search: a fast path that taps every free animal round after round; then bumps between
// rounds of escapes only (SearchMode::Quick); then a depth-first search over every escape and
// bump, bumps first, failed states remembered by hash, escapes taken without branching when they
// cannot matter to anyone (see Solver.cpp) and boards pruned whose rings can never open; a cap on
// the states expanded turns an undecided search into Unknown rather than a long wait.

#include "rules/TrelixBoardRules.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace TrelixPort {

// A bump shorter than this is not a move of the search: it changes nothing a later tap could use,
// and at the 88 gap rounding would otherwise let an animal creep by millionths for ever.
inline constexpr float MinUsefulTravel = 0.5f;

enum class TapKind { Nothing, Escape, Bump }; // Nothing: inactive, or a bump that does not move
TapKind KindOfTap(const TrelixBoard& board, int index);
bool IsUsefulTap(const TrelixBoard& board, int index);
// Escapes first, then bumps; each group in animal order.
std::vector<int> UsefulTaps(const TrelixBoard& board);

enum class SolveStatus { Solved, Unsolvable, Unknown };
const char* ToString(SolveStatus status);

// A flag another thread sets to end a long search or generation early (nullptr: none). Searches
// check it once per state they expand, so they stop within a fraction of a millisecond.
inline bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

struct SolveOptions {
    std::size_t maxStates{250000};
    // Set from another thread, it ends the search as running out of states does (Unknown).
    const std::atomic<bool>* cancel{nullptr};
};

struct SolveResult {
    SolveStatus status{SolveStatus::Unknown};
    std::vector<int> taps; // a clearing tap order when solved
};

SolveResult Solve(const TrelixBoard& board, const SolveOptions& options = {});

// A clearing order with at most `budget` bumps, or none. Depth-first, bumps before escapes,
// failed boards remembered. Exhaustive: every escape is a branch, so none means none exists
// (unless *exhausted: maxStates ran out). Quick: bumps only between whole rounds of escapes (at
// the start, after each round, once none is left), which finds what a player looking at the board
// would find, fast, but proves nothing.
enum class SearchMode { Quick, Exhaustive };
std::optional<std::vector<int>> SearchOrder(const TrelixBoard& board, int budget, SearchMode mode,
                                            std::size_t maxStates, bool* exhausted = nullptr,
                                            const std::atomic<bool>* cancel = nullptr);

// Escapes of free animals that can never stop anyone (see Solver.cpp), made at once and appended
// to taps, until none is left.
void TakeEscapesThatCannotMatter(TrelixBoard& board, std::vector<int>& taps);

// Escapes every animal that escapes alone can reach, round after round; returns the rounds.
int TakeAllEscapes(TrelixBoard& board, std::vector<int>* taps = nullptr);

// Bumps that move an animal by at least MinUsefulTravel, in animal order.
std::vector<int> UsefulBumps(const TrelixBoard& board);

// Rings of the board once escapes are exhausted: every animal left is blocked by its first
// obstacle, and each ring of "blocked by" needs a bump of one of its own animals before any of
// them can leave (nothing outside a ring takes an animal out of a ring member's path, and an
// animal never runs past its obstacle). Each bump moves one animal, so the count is a lower
// bound on the deliberate bumps of any clearing order. *deadRing tells whether a ring has no
// animal that can move at all (then nothing ever clears the board).
int StuckRings(const TrelixBoard& board, bool* deadRing = nullptr);

// The rings of "blocked by" on the board as it stands (no escape taken), each in the order of its
// obstacles: ring[k]'s first obstacle is ring[k + 1], the last one's the first.
std::vector<std::vector<int>> BlockRings(const TrelixBoard& board);
// A ring none of whose animals can move: nothing ever opens it.
bool IsDeadRing(const TrelixBoard& board, const std::vector<int>& ring);

// Rounds of tapping every free animal at once, never a bump.
struct WaveResult {
    int waves{0};
    bool cleared{false};
    std::vector<int> taps;
};
WaveResult EscapeWaves(const TrelixBoard& board);

// Clearing orders with at most `bumps` bumps (useful ones) and every other tap an escape, counted
// up to cap. With bumps = 0: the escape orders. (Counting with more bumps than an order needs
// would only add the harmless ones, in every place they fit.)
struct CountResult {
    std::uint64_t count{0};
    bool capped{false}; // count reached the cap: there are at least that many
    bool exact{true};   // false when maxStates ran out: count is a lower bound
};
CountResult CountOrders(const TrelixBoard& board, int bumps, std::uint64_t cap, std::size_t maxStates);
inline CountResult CountEscapeOrders(const TrelixBoard& board, std::uint64_t cap, std::size_t maxStates) {
    return CountOrders(board, 0, cap, maxStates);
}

} // namespace TrelixPort
