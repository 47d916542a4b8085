#include "Solver.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace TrelixPort::LevelTool {

using engine::Vec2;

// ---- Moves ---------------------------------------------------------------------------------

bool IsUsefulTap(const TrelixBoard& board, int index) {
    if (!board.IsActive(index)) return false;
    TapPlan plan = board.Plan(index);
    return plan.escape || plan.travel >= MinUsefulTravel;
}

std::vector<int> UsefulTaps(const TrelixBoard& board) {
    std::vector<int> escapes, bumps;
    for (int i = 0; i < board.Count(); ++i) {
        if (!board.IsActive(i)) continue;
        TapPlan plan = board.Plan(i);
        if (plan.escape)
            escapes.push_back(i);
        else if (plan.travel >= MinUsefulTravel)
            bumps.push_back(i);
    }
    escapes.insert(escapes.end(), bumps.begin(), bumps.end());
    return escapes;
}

std::vector<int> UsefulBumps(const TrelixBoard& board) {
    std::vector<int> bumps;
    for (int i = 0; i < board.Count(); ++i) {
        if (!board.IsActive(i)) continue;
        TapPlan plan = board.Plan(i);
        if (!plan.escape && plan.travel >= MinUsefulTravel) bumps.push_back(i);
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
    float theta = a.angle * TrelixBoardRules::DegreesToRadians;
    float c = std::fabs(std::cos(theta));
    float s = std::fabs(std::sin(theta));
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

bool RayTouches(const BoardAnimal& from, const Corridor& k) {
    Vec2 o = from.position;
    Vec2 d = TrelixBoardRules::Direction(from.angle);
    if (d.x != 0) {
        if (o.y < k.yMin || o.y > k.yMax) return false;
        return d.x > 0 ? k.xMax >= o.x : k.xMin <= o.x;
    }
    if (o.x < k.xMin || o.x > k.xMax) return false;
    return d.y > 0 ? k.yMax >= o.y : k.yMin <= o.y;
}

bool CannotMatter(const TrelixBoard& board, int index) {
    if (!board.IsFree(index)) return false;
    Corridor k = CorridorOf(board.Animal(index));
    for (int j = 0; j < board.Count(); ++j) {
        if (j != index && board.IsActive(j) && RayTouches(board.Animal(j), k)) return false;
    }
    return true;
}

} // namespace

void TakeEscapesThatCannotMatter(TrelixBoard& board, std::vector<int>& taps) {
    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < board.Count(); ++i) {
            if (board.IsActive(i) && CannotMatter(board, i)) {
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

int StuckRings(const TrelixBoard& start) {
    TrelixBoard board = start;
    TakeAllEscapes(board);
    // Every animal left has exactly one first obstacle: follow them and count the rings closed.
    enum : char { Unseen, OnPath, Done };
    std::vector<char> mark(board.Count(), Unseen);
    int rings = 0;
    for (int i = 0; i < board.Count(); ++i) {
        if (!board.IsActive(i) || mark[i] != Unseen) continue;
        int at = i;
        std::vector<int> path;
        while (at >= 0 && mark[at] == Unseen) {
            mark[at] = OnPath;
            path.push_back(at);
            at = board.Obstacle(at);
        }
        if (at >= 0 && mark[at] == OnPath) ++rings;
        for (int p : path)
            mark[p] = Done;
    }
    return rings;
}

// ---- Search --------------------------------------------------------------------------------

namespace {

class Search {
public:
    explicit Search(std::size_t maxStates) : _maxStates(maxStates) {}

    bool Run(TrelixBoard board) {
        size_t mark = _taps.size();
        TakeEscapesThatCannotMatter(board, _taps);
        if (board.Remaining() == 0) return true;
        WaveResult waves = EscapeWaves(board);
        if (waves.cleared) {
            _taps.insert(_taps.end(), waves.taps.begin(), waves.taps.end());
            return true;
        }
        std::uint64_t key = board.StateHash();
        if (_failed.contains(key)) return Back(mark);
        if (++_states > _maxStates) {
            _exhausted = true;
            return Back(mark);
        }
        for (int tap : UsefulTaps(board)) {
            TrelixBoard next = board;
            next.Tap(tap);
            _taps.push_back(tap);
            if (Run(std::move(next))) return true;
            _taps.pop_back();
            if (_exhausted) return Back(mark);
        }
        _failed.insert(key);
        return Back(mark);
    }

    bool Exhausted() const { return _exhausted; }
    std::size_t States() const { return _states; }
    std::vector<int>& Taps() { return _taps; }

private:
    bool Back(size_t mark) {
        _taps.resize(mark);
        return false;
    }

    std::size_t _maxStates;
    std::size_t _states{0};
    bool _exhausted{false};
    std::vector<int> _taps;
    std::unordered_set<std::uint64_t> _failed;
};

} // namespace

SolveResult Solve(const TrelixBoard& board, const SolveOptions& options) {
    SolveResult result;
    WaveResult waves = EscapeWaves(board);
    if (waves.cleared) {
        result.status = SolveStatus::Solved;
        result.taps = std::move(waves.taps);
        return result;
    }
    Search search(options.maxStates);
    bool solved = search.Run(board);
    result.states = search.States();
    if (solved) {
        result.status = SolveStatus::Solved;
        result.taps = std::move(search.Taps());
    } else {
        result.status = search.Exhausted() ? SolveStatus::Unknown : SolveStatus::Unsolvable;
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
        if (bumps > 0 && StuckRings(board) > bumps) return 0;
        std::uint64_t key = board.StateHash() ^ (static_cast<std::uint64_t>(bumps) * 0x9E3779B97F4A7C15ull);
        if (auto it = _memo.find(key); it != _memo.end()) return it->second;
        if (++_states > _maxStates) {
            _exhausted = true;
            return 0;
        }
        std::uint64_t total = 0;
        for (int tap = 0; tap < board.Count(); ++tap) {
            if (!board.IsActive(tap)) continue;
            TapPlan plan = board.Plan(tap);
            bool bump = !plan.escape;
            if (bump && (bumps == 0 || plan.travel < MinUsefulTravel)) continue;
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

} // namespace TrelixPort::LevelTool
