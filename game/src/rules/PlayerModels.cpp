/*
 * Plays a board in three ways to measure how hard it is. TrapRate samples random taps;
 * SensibleFailure computes the chance of losing exactly by recursion over stuck boards and samples
 * only when there are too many of them; FindShortestSolution finds a clearing order, then lowers
 * its bump count until a bound or a search stops it. The board passed in is never changed, as the
 * play happens on copies. The random runs draw from one generator per call, so equal seeds repeat
 * a result.
 */
#include "rules/PlayerModels.h"

#include "rules/LevelRandom.h"

#include <algorithm>
#include <unordered_map>

namespace TrelixPort::LevelTool {

// ---- The careless player -------------------------------------------------------------------

double TrapRate(const TrelixBoard& start, int runs, std::uint64_t seed, const std::atomic<bool>* cancel) {
    // With no runs or an empty board there is nothing to be trapped by, and the division at the
    // end needs runs above 0.
    if (runs <= 0 || start.Remaining() == 0) return 0;
    LevelRandom random(seed);
    int traps = 0;
    std::vector<int> taps;
    // Bumps need not remove animals, so a run could go on without end. With 30 animals it stops
    // after 700 taps.
    const int limit = 20 * start.Count() + 100;
    for (int run = 0; run < runs && !Cancelled(cancel); ++run) {
        TrelixBoard board = start;
        for (int step = 0; step < limit && board.Remaining() > 0; ++step) {
            taps.clear();
            bool anyFree = false;
            for (int i = 0; i < board.Count(); ++i) {
                TapKind kind = KindOfTap(board, i);
                anyFree = anyFree || kind == TapKind::Escape;
                if (kind != TapKind::Nothing) taps.push_back(i);
            }
            // No free animal counts as a trap even if bumps are left. Past this test `taps` holds
            // at least the free animal, so the random range below is never empty.
            if (!anyFree) {
                ++traps;
                break;
            }
            board.Tap(taps[random.Range(0, static_cast<int>(taps.size()) - 1)]);
        }
    }
    return static_cast<double>(traps) / runs;
}

// ---- The sensible player -------------------------------------------------------------------

namespace {

// The failure probability from a board, over every bump the player may pick at each stuck board.
class SensibleWalk {
public:
    SensibleWalk(std::size_t maxStates, const std::atomic<bool>* cancel)
        : _maxStates(maxStates), _cancel(cancel) {}

    // Returns the mean failure over the useful bumps, each taken as equally likely: if one bump
    // leads to 0 and the other to 0.5, the result is 0.25. The board is a copy, so playing on it
    // leaves the caller's alone.
    double From(TrelixBoard board) {
        // Escapes come first so that only stuck boards are looked up, counted and stored.
        TakeAllEscapes(board);
        if (board.Remaining() == 0) return 0;
        std::uint64_t key = board.StateHash();
        if (auto it = _memo.find(key); it != _memo.end()) return it->second;
        // Only boards missing from the memo count as states. The 0 returned here is a placeholder;
        // the caller must ask Exhausted() before using any result.
        if (++_states > _maxStates || Cancelled(_cancel)) {
            _exhausted = true;
            return 0;
        }
        std::vector<int> bumps = UsefulBumps(board);
        double failure = 1; // nothing moves any more
        if (!bumps.empty()) {
            double sum = 0;
            for (int bump : bumps) {
                TrelixBoard next = board;
                next.Tap(bump);
                sum += From(std::move(next));
                // Leaves before the memo is written, so a placeholder never gets stored as a real
                // probability.
                if (_exhausted) return 0;
            }
            failure = sum / static_cast<double>(bumps.size());
        }
        // Stored only once all its bumps are walked. A line of play that came back to a board
        // still being walked would recurse until the state limit ends it.
        _memo.emplace(key, failure);
        return failure;
    }

    bool Exhausted() const { return _exhausted; }

private:
    std::size_t _maxStates;
    const std::atomic<bool>* _cancel;
    std::size_t _states{0};
    bool _exhausted{false};
    std::unordered_map<std::uint64_t, double> _memo;
};

double SampledSensibleFailure(const TrelixBoard& start, int runs, std::uint64_t seed,
                              const std::atomic<bool>* cancel) {
    LevelRandom random(seed);
    int failures = 0;
    const int limit = 20 * start.Count() + 100;
    for (int run = 0; run < runs && !Cancelled(cancel); ++run) {
        TrelixBoard board = start;
        bool failed = false;
        // One step is a bump with all the escapes before it. A run that reaches the limit counts
        // as not failed.
        for (int step = 0; step < limit; ++step) {
            TakeAllEscapes(board);
            if (board.Remaining() == 0) break;
            std::vector<int> bumps = UsefulBumps(board);
            if (bumps.empty()) {
                failed = true;
                break;
            }
            board.Tap(bumps[random.Range(0, static_cast<int>(bumps.size()) - 1)]);
        }
        failures += failed ? 1 : 0;
    }
    return runs > 0 ? static_cast<double>(failures) / runs : 0;
}

} // namespace

SensibleResult SensibleFailure(const TrelixBoard& board, const SensibleOptions& options) {
    SensibleWalk walk(options.maxStates, options.cancel);
    double failure = walk.From(board);
    // Once the walk is exhausted its number is worthless, so it is dropped and the board is
    // sampled from the start.
    if (!walk.Exhausted()) return {failure, true};
    return {SampledSensibleFailure(board, options.runs, options.seed, options.cancel), false};
}

// ---- The shortest solution -----------------------------------------------------------------

namespace {

// Replays the order on its own copy, since whether a tap escapes or bumps depends on the taps
// before it.
int CountBumps(TrelixBoard board, const std::vector<int>& taps) {
    int bumps = 0;
    for (int tap : taps)
        bumps += board.Tap(tap).plan.escape ? 0 : 1;
    return bumps;
}

} // namespace

ShortestSolution FindShortestSolution(const TrelixBoard& board, const ShortestOptions& options) {
    ShortestSolution result;
    const int fewest = StuckRings(board);
    // An order first: the quick search, budget by budget from the lower bound; the solver when it
    // finds none.
    for (int budget = fewest;
         budget <= fewest + options.budgetsAboveBound && result.status != SolveStatus::Solved; ++budget) {
        // With a bound of 3 and 16 budgets above it, budgets 3 to 19 are tried, and the first
        // order found ends the loop.
        if (auto taps =
                SearchOrder(board, budget, SearchMode::Quick, options.maxStates, nullptr, options.cancel)) {
            result.status = SolveStatus::Solved;
            result.taps = std::move(*taps);
        }
    }
    if (result.status != SolveStatus::Solved) {
        // Returns with the status still Unknown, no taps and 0 bumps, so callers must check the
        // status first.
        if (!options.solverFallback) return result;
        SolveResult any = Solve(board, {.cancel = options.cancel});
        result.status = any.status;
        if (any.status != SolveStatus::Solved) return result;
        result.taps = std::move(any.taps);
    }
    // Counted from the order itself, not from the budget, because the solver's order comes without
    // one.
    result.bumps = CountBumps(board, result.taps);
    // Then the proof: every ring left once escapes are exhausted needs a bump of its own; above
    // that bound, an exhaustive search with one bump fewer must come back empty.
    while (result.bumps > fewest) {
        // From 5 bumps with a bound of 3, budget 4 is searched, then 3 if that succeeds. Reaching
        // the bound leaves `exact` true; a search that finds nothing proves the count only if it
        // did not run out of states.
        bool exhausted = false;
        auto better = SearchOrder(board, result.bumps - 1, SearchMode::Exhaustive, options.proofStates,
                                  &exhausted, options.cancel);
        if (!better) {
            result.exact = !exhausted;
            break;
        }
        result.taps = std::move(*better);
        result.bumps = CountBumps(board, result.taps);
    }
    // Must come last, as it counts orders for the final number of bumps.
    if (options.countStates > 0)
        result.orders = CountOrders(board, result.bumps, options.orderCap, options.countStates);
    return result;
}

} // namespace TrelixPort::LevelTool
