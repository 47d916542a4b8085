#include "rules/TrapFamily.h"

#include "rules/PlayerModels.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_set>

namespace TrelixPort::LevelTool {

std::string LosingMove::Family() const {
    std::string name = kind == TapKind::Escape ? "escape" : "bump";
    if (kind == TapKind::Bump)
        name += side == RingSide::Outside ? " outside" : side == RingSide::Inside ? " inside" : " apart";
    name += " " + std::to_string(ringSize);
    if (!atOnce) name += " later";
    return name;
}

std::string TrapReading::Family() const {
    std::map<std::string, int> counts;
    for (const LosingMove& move : losing)
        ++counts[move.Family()];
    std::string best;
    int most = 0;
    for (const auto& [family, count] : counts) {
        if (count > most) {
            best = family;
            most = count;
        }
    }
    return best;
}

const LosingMove& TrapReading::Representative() const {
    const std::string family = Family();
    for (const LosingMove& move : losing) {
        if (move.Family() == family) return move;
    }
    return losing.front();
}

namespace {

class Reader {
public:
    explicit Reader(const TrapOptions& options) : _options(options) {}

    // Whether the sensible player can still win from the board; an undecided walk counts as a
    // yes (nothing is claimed lost) and marks the reading undecided.
    bool SensiblyWinnable(const TrelixBoard& board) {
        SensibleResult result = SensibleFailure(board, {.maxStates = _options.walkStates, .runs = 0});
        if (!result.exact) _decided = false;
        return !result.exact || result.failure < 1;
    }

    // Whether any order at all clears it (escapes and bumps in any order).
    bool Clearable(const TrelixBoard& board) {
        SolveResult result = Solve(board, {_options.solveStates});
        if (result.status == SolveStatus::Unknown) _decided = false;
        return result.status != SolveStatus::Unsolvable;
    }

    TrapReading Read(const TrelixBoard& start) {
        TrapReading reading;
        if (!Clearable(start)) return reading;
        struct Node {
            TrelixBoard board;
            std::vector<int> path;
        };
        std::deque<Node> queue{{start, {}}};
        std::unordered_set<std::uint64_t> seen;
        for (std::size_t boards = 0; !queue.empty() && boards < _options.boards; ++boards) {
            Node node = std::move(queue.front());
            queue.pop_front();
            TrelixBoard stuck = node.board;
            std::vector<int> escapes;
            TakeAllEscapes(stuck, &escapes);
            if (!SensiblyWinnable(stuck)) {
                // A board some order clears, which the habit of escaping loses: find the escape
                // after which the sensible player can no longer win.
                TrelixBoard board = node.board;
                for (int tap : escapes) {
                    TrelixBoard next = board;
                    next.Tap(tap);
                    if (!SensiblyWinnable(next)) {
                        reading.path = node.path;
                        reading.losing.push_back(Describe(board, tap));
                        break;
                    }
                    board = std::move(next);
                    node.path.push_back(tap);
                }
                break;
            }
            if (stuck.Remaining() == 0) continue;
            node.path.insert(node.path.end(), escapes.begin(), escapes.end());
            std::vector<Node> next;
            for (int bump : UsefulBumps(stuck)) {
                TrelixBoard after = stuck;
                after.Tap(bump);
                if (!SensiblyWinnable(after))
                    reading.losing.push_back(Describe(stuck, bump));
                else if (seen.insert(after.StateHash()).second) {
                    std::vector<int> path = node.path;
                    path.push_back(bump);
                    next.push_back({std::move(after), std::move(path)});
                }
            }
            if (!reading.losing.empty()) {
                reading.path = std::move(node.path);
                break;
            }
            for (Node& n : next)
                queue.push_back(std::move(n));
        }
        reading.decided = _decided && (queue.empty() || !reading.losing.empty());
        return reading;
    }

private:
    LosingMove Describe(const TrelixBoard& before, int animal) {
        LosingMove move;
        move.animal = animal;
        move.kind = KindOfTap(before, animal);
        TrelixBoard after = before;
        TapOutcome outcome = after.Tap(animal);
        move.from = before.Animal(animal).position;
        move.to = outcome.plan.target;
        if (move.kind == TapKind::Bump) move.travel = std::round(outcome.plan.travel);
        // At once: after the escapes it frees, a ring stands that no bump ever opens (none of
        // its animals is ever free again).
        TrelixBoard end = after;
        TakeAllEscapes(end);
        std::vector<std::vector<int>> rings = BlockRings(end);
        std::erase_if(rings, [&](const std::vector<int>& ring) { return !Sealed(end, ring); });
        move.atOnce = !rings.empty();
        if (!move.atOnce) {
            // Later: the sensible play goes on (first bump each time) to the board where nothing
            // moves, and the rings that stay dead there.
            for (int step = 0; step < 4 * end.Count(); ++step) {
                std::vector<int> bumps = UsefulBumps(end);
                if (bumps.empty()) break;
                end.Tap(bumps.front());
                TakeAllEscapes(end);
            }
            rings = BlockRings(end);
            std::erase_if(rings, [&](const std::vector<int>& ring) { return !IsDeadRing(end, ring); });
        }
        auto holds = [&](const std::vector<int>& ring) {
            return std::find(ring.begin(), ring.end(), animal) != ring.end();
        };
        auto ring = std::find_if(rings.begin(), rings.end(), holds);
        if (move.kind == TapKind::Bump && ring != rings.end()) {
            std::vector<std::vector<int>> earlier = BlockRings(before);
            move.side =
                std::any_of(earlier.begin(), earlier.end(), holds) ? RingSide::Inside : RingSide::Outside;
        }
        if (ring == rings.end()) ring = rings.begin();
        move.ringSize = ring != rings.end() ? static_cast<int>(ring->size()) : 0;
        return move;
    }

    // No sequence of bumps from this stuck board ever frees an animal of the ring (walked up to
    // the walk's limit, past which it counts as sealed).
    bool Sealed(const TrelixBoard& board, const std::vector<int>& ring) {
        std::unordered_set<std::uint64_t> seen{board.StateHash()};
        std::vector<TrelixBoard> open{board};
        while (!open.empty() && seen.size() < _options.walkStates) {
            TrelixBoard at = std::move(open.back());
            open.pop_back();
            for (int bump : UsefulBumps(at)) {
                TrelixBoard next = at;
                next.Tap(bump);
                for (int member : ring) {
                    if (!next.IsActive(member) || next.IsFree(member)) return false;
                }
                TakeAllEscapes(next);
                if (seen.insert(next.StateHash()).second) open.push_back(std::move(next));
            }
        }
        return true;
    }

    TrapOptions _options;
    bool _decided{true};
};

} // namespace

TrapReading ReadTrap(const TrelixBoard& board, const TrapOptions& options) {
    return Reader(options).Read(board);
}

} // namespace TrelixPort::LevelTool
