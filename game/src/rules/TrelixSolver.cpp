#include "rules/TrelixSolver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace TrelixPort {

using engine::Vec2;

// ---- Moves ---------------------------------------------------------------------------------

// What a tap would do, from the cached obstacle alone: the run of a bump is the hit distance less
// the stop gap, exactly as TrelixBoardRules::PlanTap has it (without building the whole plan).
TapKind KindOfTap(const TrelixBoard& board, int index) {
    if (!board.IsActive(index)) return TapKind::Nothing;
    float hit = 0;
    if (board.Obstacle(index, &hit) < 0) return TapKind::Escape;
    return hit - TrelixBoardRules::StopGap >= MinUsefulTravel ? TapKind::Bump : TapKind::Nothing;
}

bool IsUsefulTap(const TrelixBoard& board, int index) {
    return KindOfTap(board, index) != TapKind::Nothing;
}

std::vector<int> UsefulTaps(const TrelixBoard& board) {
    std::vector<int> escapes, bumps;
    for (int i = 0; i < board.Count(); ++i) {
        TapKind kind = KindOfTap(board, i);
        if (kind == TapKind::Escape)
            escapes.push_back(i);
        else if (kind == TapKind::Bump)
            bumps.push_back(i);
    }
    escapes.insert(escapes.end(), bumps.begin(), bumps.end());
    return escapes;
}

std::vector<int> UsefulBumps(const TrelixBoard& board) {
    std::vector<int> bumps;
    for (int i = 0; i < board.Count(); ++i) {
        if (KindOfTap(board, i) == TapKind::Bump) bumps.push_back(i);
    }
    return bumps;
}

const char* ToString(SolveStatus status) {
    switch (status) {
    case SolveStatus::Solved:
        return "solved";
    case SolveStatus::Unsolvable:
        return "unsolvable";
    case SolveStatus::Unknown:
        return "unknown";
    }
    return "unknown";
}

// ---- Escapes that cannot matter ------------------------------------------------------------
//
// An animal is only ever someone's obstacle through a ray. Animals run forward only, along one
// axis, and never turn under taps, so every ray an animal B will ever cast is a part of the ray
// it casts now, and every place an animal A will ever rest lies in the corridor that A's box
// sweeps ahead of it. If A is free and no other animal's present ray touches A's corridor, A can
// never stop anyone: taking A off at once changes nothing for the others, and any clearing order
// stays one with A's taps dropped. Such escapes are made without branching.

namespace {

struct Corridor {
    float xMin, xMax, yMin, yMax;
};

Corridor CorridorOf(const BoardAnimal& a) {
    constexpr float HalfW = TrelixBoardRules::ColliderWidth / 2;
    constexpr float HalfH = TrelixBoardRules::ColliderHeight / 2;
    constexpr float Margin = 2;
    Vec2 turn = TrelixBoardRules::CosSin(a.angle);
    float c = std::fabs(turn.x);
    float s = std::fabs(turn.y);
    float hx = c * HalfW + s * HalfH + Margin;
    float hy = s * HalfW + c * HalfH + Margin;
    Corridor k{a.position.x - hx, a.position.x + hx, a.position.y - hy, a.position.y + hy};
    Vec2 d = TrelixBoardRules::Direction(a.angle);
    constexpr float Far = 1e30f;
    if (d.x > 0) k.xMax = Far;
    if (d.x < 0) k.xMin = -Far;
    if (d.y > 0) k.yMax = Far;
    if (d.y < 0) k.yMin = -Far;
    return k;
}

bool RayTouches(const BoardAnimal& from, Vec2 d, const Corridor& k) {
    Vec2 o = from.position;
    if (d.x != 0) {
        if (o.y < k.yMin || o.y > k.yMax) return false;
        return d.x > 0 ? k.xMax >= o.x : k.xMin <= o.x;
    }
    if (o.x < k.xMin || o.x > k.xMax) return false;
    return d.y > 0 ? k.yMax >= o.y : k.yMin <= o.y;
}

// directions: each animal's facing, which taps never change.
bool CannotMatter(const TrelixBoard& board, int index, const std::vector<Vec2>& directions) {
    if (!board.IsFree(index)) return false;
    Corridor k = CorridorOf(board.Animal(index));
    for (int j = 0; j < board.Count(); ++j) {
        if (j != index && board.IsActive(j) && RayTouches(board.Animal(j), directions[j], k)) return false;
    }
    return true;
}

} // namespace

void TakeEscapesThatCannotMatter(TrelixBoard& board, std::vector<int>& taps) {
    std::vector<Vec2> directions(board.Count());
    for (int i = 0; i < board.Count(); ++i)
        directions[i] = TrelixBoardRules::Direction(board.Animal(i).angle);
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < board.Count(); ++i) {
            if (board.IsActive(i) && CannotMatter(board, i, directions)) {
                board.Tap(i);
                taps.push_back(i);
                again = true;
            }
        }
    }
}

// ---- Waves ---------------------------------------------------------------------------------

int TakeAllEscapes(TrelixBoard& board, std::vector<int>* taps) {
    int waves = 0;
    std::vector<int> free;
    while (board.Remaining() > 0) {
        free.clear();
        for (int i = 0; i < board.Count(); ++i) {
            if (board.IsFree(i)) free.push_back(i);
        }
        if (free.empty()) break;
        // Taking an animal off only clears the others' ways, so the whole round stays free.
        for (int i : free)
            board.Tap(i);
        if (taps) taps->insert(taps->end(), free.begin(), free.end());
        ++waves;
    }
    return waves;
}

WaveResult EscapeWaves(const TrelixBoard& start) {
    WaveResult result;
    TrelixBoard board = start;
    result.waves = TakeAllEscapes(board, &result.taps);
    result.cleared = board.Remaining() == 0;
    return result;
}

std::vector<std::vector<int>> BlockRings(const TrelixBoard& board) {
    // Every blocked animal has exactly one first obstacle: follow them and collect the rings closed.
    enum : char { Unseen, OnPath, Done };
    std::vector<char> mark(board.Count(), Unseen);
    std::vector<std::vector<int>> rings;
    for (int i = 0; i < board.Count(); ++i) {
        if (!board.IsActive(i) || mark[i] != Unseen) continue;
        int at = i;
        std::vector<int> path;
        while (at >= 0 && mark[at] == Unseen) {
            mark[at] = OnPath;
            path.push_back(at);
            at = board.Obstacle(at);
        }
        if (at >= 0 && mark[at] == OnPath)
            rings.emplace_back(std::find(path.begin(), path.end(), at), path.end());
        for (int p : path)
            mark[p] = Done;
    }
    return rings;
}

bool IsDeadRing(const TrelixBoard& board, const std::vector<int>& ring) {
    // Each one's obstacle is the next one, which never moves either.
    return std::none_of(ring.begin(), ring.end(),
                        [&](int animal) { return KindOfTap(board, animal) == TapKind::Bump; });
}

int StuckRings(const TrelixBoard& start, bool* deadRing) {
    TrelixBoard board = start;
    TakeAllEscapes(board);
    std::vector<std::vector<int>> rings = BlockRings(board);
    if (deadRing)
        *deadRing = std::any_of(rings.begin(), rings.end(),
                                [&](const auto& ring) { return IsDeadRing(board, ring); });
    return static_cast<int>(rings.size());
}

// ---- Search --------------------------------------------------------------------------------

namespace {

// SearchOrder's search; boards that failed are remembered with the largest budget they failed
// with (failing with a budget fails below it too).
class BumpSearch {
public:
    using Mode = SearchMode;
    BumpSearch(Mode mode, std::size_t maxStates, const std::atomic<bool>* cancel)
        : _mode(mode), _maxStates(maxStates), _cancel(cancel) {}

    bool Run(TrelixBoard board, int budget) {
        size_t mark = _taps.size();
        TakeEscapesThatCannotMatter(board, _taps);
        if (board.Remaining() == 0) return true;
        WaveResult waves = EscapeWaves(board);
        if (waves.cleared) {
            _taps.insert(_taps.end(), waves.taps.begin(), waves.taps.end());
            return true;
        }
        bool dead = false;
        if (budget == 0 || StuckRings(board, &dead) > budget || dead) return Back(mark);
        std::uint64_t key = board.StateHash();
        if (auto it = _failed.find(key); it != _failed.end() && it->second >= budget) return Back(mark);
        if (++_states > _maxStates || Cancelled(_cancel)) {
            _exhausted = true;
            return Back(mark);
        }
        for (int bump : UsefulBumps(board)) {
            if (Try(board, {bump}, budget - 1)) return true;
            if (_exhausted) return Back(mark);
        }
        std::vector<int> free;
        for (int i = 0; i < board.Count(); ++i) {
            if (board.IsFree(i)) free.push_back(i);
        }
        if (_mode == Mode::Quick) {
            if (!free.empty() && Try(board, free, budget)) return true;
        } else {
            for (int i : free) {
                if (Try(board, {i}, budget)) return true;
                if (_exhausted) return Back(mark);
            }
        }
        if (_exhausted) return Back(mark);
        int& failed = _failed[key];
        failed = std::max(failed, budget);
        return Back(mark);
    }

    bool Exhausted() const { return _exhausted; }
    std::vector<int>& Taps() { return _taps; }

private:
    bool Try(const TrelixBoard& board, const std::vector<int>& taps, int budget) {
        TrelixBoard next = board;
        for (int tap : taps)
            next.Tap(tap);
        _taps.insert(_taps.end(), taps.begin(), taps.end());
        if (Run(std::move(next), budget)) return true;
        _taps.resize(_taps.size() - taps.size());
        return false;
    }
    bool Back(size_t mark) {
        _taps.resize(mark);
        return false;
    }

    Mode _mode;
    std::size_t _maxStates;
    const std::atomic<bool>* _cancel;
    std::size_t _states{0};
    bool _exhausted{false};
    std::vector<int> _taps;
    std::unordered_map<std::uint64_t, int> _failed; // failing with a budget fails below it too
};

} // namespace

std::optional<std::vector<int>> SearchOrder(const TrelixBoard& board, int budget, SearchMode mode,
                                            std::size_t maxStates, bool* exhausted,
                                            const std::atomic<bool>* cancel) {
    BumpSearch search(mode, maxStates, cancel);
    bool found = search.Run(board, budget);
    if (exhausted) *exhausted = search.Exhausted();
    if (!found) return std::nullopt;
    return std::move(search.Taps());
}

SolveResult Solve(const TrelixBoard& board, const SolveOptions& options) {
    SolveResult result;
    WaveResult waves = EscapeWaves(board);
    if (waves.cleared) {
        result.status = SolveStatus::Solved;
        result.taps = std::move(waves.taps);
        return result;
    }
    // Bumps between rounds of escapes first, a few more than the rings left need: that is how
    // designed boards open, and it is found at once where the search below could wander.
    const int rings = StuckRings(board);
    for (int budget = rings; budget <= rings + 2; ++budget) {
        if (auto taps = SearchOrder(board, budget, SearchMode::Quick, options.maxStates / 10, nullptr,
                                    options.cancel)) {
            result.status = SolveStatus::Solved;
            result.taps = std::move(*taps);
            return result;
        }
    }
    // Then every escape and every bump, with no limit on bumps but the states.
    bool exhausted = false;
    if (auto taps = SearchOrder(board, std::numeric_limits<int>::max(), SearchMode::Exhaustive,
                                options.maxStates, &exhausted, options.cancel)) {
        result.status = SolveStatus::Solved;
        result.taps = std::move(*taps);
    } else {
        result.status = exhausted ? SolveStatus::Unknown : SolveStatus::Unsolvable;
    }
    return result;
}

// ---- Counting ------------------------------------------------------------------------------

namespace {

class Counter {
public:
    Counter(std::uint64_t cap, std::size_t maxStates) : _cap(cap), _maxStates(maxStates) {}

    std::uint64_t Count(const TrelixBoard& board, int bumps) {
        if (board.Remaining() == 0) return 1;
        // Escapes only ever help escapes, so below a board that escapes can clear every board
        // that escapes reach can be cleared too: only boards that need bumps are checked.
        bool dead = false;
        if (bumps > 0 && (StuckRings(board, &dead) > bumps || dead)) return 0;
        std::uint64_t key = board.StateHash() ^ (static_cast<std::uint64_t>(bumps) * 0x9E3779B97F4A7C15ull);
        if (auto it = _memo.find(key); it != _memo.end()) return it->second;
        if (++_states > _maxStates) {
            _exhausted = true;
            return 0;
        }
        std::uint64_t total = 0;
        for (int tap = 0; tap < board.Count(); ++tap) {
            TapKind kind = KindOfTap(board, tap);
            bool bump = kind == TapKind::Bump;
            if (kind == TapKind::Nothing || (bump && bumps == 0)) continue;
            TrelixBoard next = board;
            next.Tap(tap);
            total += Count(next, bump ? bumps - 1 : bumps);
            if (total >= _cap) {
                total = _cap;
                break;
            }
            if (_exhausted) return total; // a partial sum is not remembered
        }
        _memo.emplace(key, total);
        return total;
    }

    bool Exhausted() const { return _exhausted; }

private:
    std::uint64_t _cap;
    std::size_t _maxStates;
    std::size_t _states{0};
    bool _exhausted{false};
    std::unordered_map<std::uint64_t, std::uint64_t> _memo;
};

} // namespace

CountResult CountOrders(const TrelixBoard& board, int bumps, std::uint64_t cap, std::size_t maxStates) {
    Counter counter(cap, maxStates);
    CountResult result;
    result.count = counter.Count(board, bumps);
    result.capped = result.count >= cap;
    result.exact = !counter.Exhausted() || result.capped;
    return result;
}

} // namespace TrelixPort
