/*
 * Estimates how hard a board is by playing it in three ways. TrapRate taps at random and counts
 * runs that reach a board with no free escape. SensibleFailure takes all escapes first and
 * averages over the bumps left, exactly while the state limit allows and by sampling otherwise.
 * FindShortestSolution raises a bump budget until a depth-first search clears the board, and falls
 * back on the general solver if that gives up. All of them work on copies, so the caller's board
 * is unchanged.
 */
#include "PlayerModels.h"

#include "LevelRandom.h"

#include <algorithm>
#include <unordered_map>

namespace TrelixPort::LevelTool {

// ---- The careless player -------------------------------------------------------------------

double TrapRate(const TrelixBoard& start, int runs, std::uint64_t seed) {
    // Also guards the division at the end: with no runs or nothing to clear, the rate is 0.
    if (runs <= 0 || start.Remaining() == 0) return 0;
    LevelRandom random(seed);
    int traps = 0;
    std::vector<int> taps;
    // Bounds a run that keeps bumping: 30 animals allow 700 taps. A run that reaches the limit is
    // not counted as a trap.
    const int limit = 20 * start.Count() + 100;
    for (int run = 0; run < runs; ++run) {
        TrelixBoard board = start;
        for (int step = 0; step < limit && board.Remaining() > 0; ++step) {
            taps.clear();
            bool anyFree = false;
            for (int i = 0; i < board.Count(); ++i) {
                if (!board.IsActive(i)) continue;
                TapPlan plan = board.Plan(i);
                anyFree = anyFree || plan.escape;
                if (plan.escape || plan.travel >= MinUsefulTravel) taps.push_back(i);
            }
            // Being trapped means that no animal can escape right now, even if useful bumps
            // remain.
            if (!anyFree) {
                ++traps;
                break;
            }
            // At least one escape is in the list at this point, so the random range is never
            // empty.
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
    explicit SensibleWalk(std::size_t maxStates) : _maxStates(maxStates) {}

    // Returns the chance of ending stuck when each useful bump is equally likely. Escapes are
    // taken before hashing, so boards that differ only in pending escapes can share one memo
    // entry.
    double From(TrelixBoard board) {
        TakeAllEscapes(board);
        if (board.Remaining() == 0) return 0;
        std::uint64_t key = board.StateHash();
        if (auto it = _memo.find(key); it != _memo.end()) return it->second;
        if (++_states > _maxStates) {
            _exhausted = true;
            // This 0 is a placeholder, not a probability. Callers must ask Exhausted() before
            // using the result.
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
                // Leaves before the memo is written, so an incomplete sum is never stored as a
                // result.
                if (_exhausted) return 0;
            }
            // The plain mean over the choices: three bumps with failure 0, 1 and 0.5 give 0.5.
            failure = sum / static_cast<double>(bumps.size());
        }
        _memo.emplace(key, failure);
        return failure;
    }

    bool Exhausted() const { return _exhausted; }

private:
    std::size_t _maxStates;
    std::size_t _states{0};
    bool _exhausted{false};
    std::unordered_map<std::uint64_t, double> _memo;
};

// Plays the same rule as SensibleWalk, but follows one random bump per stuck board. Runs cut off
// by the step limit count as not failed.
double SampledSensibleFailure(const TrelixBoard& start, int runs, std::uint64_t seed) {
    LevelRandom random(seed);
    int failures = 0;
    const int limit = 20 * start.Count() + 100;
    for (int run = 0; run < runs; ++run) {
        TrelixBoard board = start;
        bool failed = false;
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
    SensibleWalk walk(options.maxStates);
    double failure = walk.From(board);
    // The second value tells an exact probability from a sampled estimate.
    if (!walk.Exhausted()) return {failure, true};
    return {SampledSensibleFailure(board, options.runs, options.seed), false};
}

// ---- The shortest solution -----------------------------------------------------------------

namespace {

// Depth-first search for a clearing order with at most `budget` bumps: bumps tried before
// escapes, boards that failed remembered with the largest budget they failed with.
class BumpSearch {
public:
    explicit BumpSearch(std::size_t maxStates) : _maxStates(maxStates) {}

    // On success _taps holds the whole order; on failure it is back at the length it had on entry,
    // forced escapes included. Try relies on that when it pops its own tap.
    bool Run(TrelixBoard board, int budget) {
        size_t mark = _taps.size();
        TakeEscapesThatCannotMatter(board, _taps);
        if (board.Remaining() == 0) return true;
        WaveResult waves = EscapeWaves(board);
        if (waves.cleared) {
            _taps.insert(_taps.end(), waves.taps.begin(), waves.taps.end());
            return true;
        }
        // Escapes alone did not clear the board, so a budget of 0 is hopeless. Each ring of
        // animals blocking one another needs a bump of its own, which makes the ring count a lower
        // bound.
        if (budget == 0 || StuckRings(board) > budget) return Back(mark);
        std::uint64_t key = board.StateHash();
        // A board that failed with 3 bumps also fails with 2, but must be searched again with 4.
        if (auto it = _failed.find(key); it != _failed.end() && it->second >= budget) return Back(mark);
        if (++_states > _maxStates) {
            _exhausted = true;
            return Back(mark);
        }
        for (int bump : UsefulBumps(board)) {
            if (Try(board, bump, budget - 1)) return true;
            if (_exhausted) return Back(mark);
        }
        // Escapes cost no bump, so the budget is passed on unchanged.
        for (int i = 0; i < board.Count(); ++i) {
            if (!board.IsFree(i)) continue;
            if (Try(board, i, budget)) return true;
            // An interrupted search proves nothing, so it must return before the board is recorded
            // as failed.
            if (_exhausted) return Back(mark);
        }
        int& failed = _failed[key];
        failed = std::max(failed, budget);
        return Back(mark);
    }

    // Each budget gets the full state allowance again, while _failed stays, since its entries hold
    // for later budgets too.
    void Restart() {
        _states = 0;
        _taps.clear();
    }
    bool Exhausted() const { return _exhausted; }
    std::vector<int>& Taps() { return _taps; }

private:
    bool Try(const TrelixBoard& board, int tap, int budget) {
        TrelixBoard next = board;
        next.Tap(tap);
        _taps.push_back(tap);
        if (Run(std::move(next), budget)) return true;
        _taps.pop_back();
        return false;
    }
    bool Back(size_t mark) {
        _taps.resize(mark);
        return false;
    }

    std::size_t _maxStates;
    std::size_t _states{0};
    bool _exhausted{false};
    std::vector<int> _taps;
    std::unordered_map<std::uint64_t, int> _failed; // kept across budgets: failing with b fails below b
};

// Replays the order on its own copy; the taps only make sense from the board they were found on.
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
    constexpr int MostBumps = 16;
    BumpSearch search(options.maxStates);
    // Starts at the lower bound. With fewest at 2 and success at budget 4, budgets 2 and 3 have
    // already failed, so 4 is the minimum.
    for (int budget = fewest; budget <= MostBumps; ++budget) {
        search.Restart();
        if (search.Run(board, budget)) {
            result.status = SolveStatus::Solved;
            result.taps = std::move(search.Taps());
            result.bumps = CountBumps(board, result.taps);
            result.exact = true; // every smaller budget was searched to the end
            break;
        }
        // A larger budget could still find an order, but it could no longer be shown to be the
        // shortest.
        if (search.Exhausted()) break; // undecided: no smaller answer is proved from here on
    }
    if (result.status != SolveStatus::Solved) {
        // The bounded search gave up: any clearing order is still an upper bound.
        SolveResult any = Solve(board);
        result.status = any.status;
        if (any.status != SolveStatus::Solved) return result;
        result.taps = std::move(any.taps);
        result.bumps = CountBumps(board, result.taps);
        // An order from the general solver is known to be shortest only when it meets the ring
        // count; with 3 rings, 3 bumps is exact and 5 is just an upper bound.
        result.exact = result.bumps <= fewest;
    }
    // Counts orders within the bumps of the solution found, so after the fallback the allowance
    // may be above the true minimum.
    result.orders = CountOrders(board, result.bumps, options.orderCap, options.countStates);
    return result;
}

} // namespace TrelixPort::LevelTool
