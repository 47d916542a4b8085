#include "LevelGenerator.h"

#include "LevelStats.h"
#include "Solver.h"
#include "rules/TrelixBoardRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace TrelixPort::LevelTool {

using engine::Vec2;

// ---- Slots: where an animal can go ---------------------------------------------------------

namespace {

struct Slot {
    int cellA{0};
    int cellB{0};
    Vec2 placement; // placement units, before the spacing factor
    float angle{0};
    int ahead{0}; // silhouette cells ahead on its line: how many animals could come to block it
    bool blocked{false};
};

std::vector<Slot> EnumerateSlots(const Silhouette& s) {
    std::vector<Slot> slots;
    float cx = (s.width - 1) * 0.5f, cy = (s.height - 1) * 0.5f;
    auto count = [&](int c, int r, int dc, int dr) {
        int n = 0;
        for (c += dc, r += dr; c >= 0 && r >= 0 && c < s.width && r < s.height; c += dc, r += dr)
            n += s.At(c, r);
        return n;
    };
    for (int r = 0; r < s.height; ++r) {
        for (int c = 0; c < s.width; ++c) {
            if (!s.At(c, r)) continue;
            int here = r * s.width + c;
            if (s.At(c, r + 1)) { // lying along y: faces up or down
                Vec2 p{(c - cx) * CellSize, (r + 0.5f - cy) * CellSize};
                slots.push_back({here, here + s.width, p, 180, count(c, r + 1, 0, 1)});
                slots.push_back({here, here + s.width, p, 0, count(c, r, 0, -1)});
            }
            if (s.At(c + 1, r)) { // lying along x: faces right or left
                Vec2 p{(c + 0.5f - cx) * CellSize, (r - cy) * CellSize};
                slots.push_back({here, here + 1, p, 90, count(c + 1, r, 1, 0)});
                slots.push_back({here, here + 1, p, 270, count(c, r, -1, 0)});
            }
        }
    }
    return slots;
}

// How the construction leans: towards animals facing into the shape (long chains of animals that
// wait for others), towards growing next to what is already placed, and how many careless-bump
// gadgets it builds in.
struct Knobs {
    double inward{1};
    double compact{1};
    int gadgets{0}; // careless-bump gadgets to build in
    int decoys{0};  // of them, how many in the milder form
};

bool Touches(const Silhouette& s, const std::vector<char>& occupied, int cell) {
    int c = cell % s.width, r = cell / s.width;
    const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
        int nc = c + dc[k], nr = r + dr[k];
        if (nc >= 0 && nr >= 0 && nc < s.width && nr < s.height && occupied[nr * s.width + nc]) return true;
    }
    return false;
}

// ---- Careless-bump gadgets -----------------------------------------------------------------
//
// Four animals, in the phase root's units (spacing included), in placing order:
//   A faces right and is blocked by C; C faces down, blocked by Y; Y faces left, blocked by X;
//   X faces up and is free. Y and C rest within 88 of their obstacles, so they cannot move.
// Clearing order X, Y, C, A. But a tap on A before X has left runs A 89 to the right, into X's
// column and 88 short of C: now X is blocked by A, and all four are within 88 of each other's
// boxes, so nothing of them can ever move again. A random player bumps A before X leaves about
// half the time.
//
// The milder form puts a free decoy M just in front of A, and moves the others out by the room
// it takes: while M is there a tap on A runs 2 units and does no harm, so the careless tap only
// counts after M has left and before X has: about a quarter of random players make it.
//
// A gadget fits in a block of grid cells, so that the animals around it never overlap it; they
// may still block X's or M's way out, which changes how long the careless tap stays open.
struct GadgetAnimal {
    Vec2 position;
    float angle;
};
const std::vector<GadgetAnimal> CarelessBump = {
    {{0, 0}, 90}, {{222, 31}, 0}, {{262, -100}, 270}, {{131, -100}, 180}};
const std::vector<GadgetAnimal> CarelessBumpWithDecoy = {
    {{0, 0}, 90}, {{445, 31}, 0}, {{431, -100}, 270}, {{300, -100}, 180}, {{135, 0}, 180}};

struct Gadget {
    std::vector<GadgetAnimal> animals; // centred on the middle of their boxes' bounds
    Vec2 size;                         // of those bounds
};

// The gadget turned by quarter turns and possibly mirrored.
Gadget MakeGadget(bool decoy, int quarterTurns, bool mirrored) {
    Gadget g;
    float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
    for (GadgetAnimal a : decoy ? CarelessBumpWithDecoy : CarelessBump) {
        if (mirrored) {
            a.position.x = -a.position.x;
            a.angle = TrelixBoardRules::NormalizeAngle(360 - a.angle);
        }
        for (int q = 0; q < quarterTurns; ++q) {
            a.position = {-a.position.y, a.position.x};
            a.angle = TrelixBoardRules::NormalizeAngle(a.angle + 90);
        }
        bool alongX = TrelixBoardRules::Direction(a.angle).x != 0;
        float hx = (alongX ? TrelixBoardRules::ColliderHeight : TrelixBoardRules::ColliderWidth) / 2;
        float hy = (alongX ? TrelixBoardRules::ColliderWidth : TrelixBoardRules::ColliderHeight) / 2;
        xMin = std::min(xMin, a.position.x - hx);
        xMax = std::max(xMax, a.position.x + hx);
        yMin = std::min(yMin, a.position.y - hy);
        yMax = std::max(yMax, a.position.y + hy);
        g.animals.push_back(a);
    }
    Vec2 centre{(xMin + xMax) / 2, (yMin + yMax) / 2};
    for (GadgetAnimal& a : g.animals)
        a.position -= centre;
    g.size = {xMax - xMin, yMax - yMin};
    return g;
}

// Reverse construction on a silhouette: animals are placed one by one, each only where its way
// out is clear of those placed before it.
class Builder {
public:
    Builder(const Silhouette& shape, float spacing)
        : _shape(shape), _spacing(spacing), _slots(EnumerateSlots(shape)) {
        _occupied.assign(shape.cells.size(), 0);
        _weights.resize(_slots.size());
    }

    // Places up to `count` animals, building in the knobs' gadgets at random moments; returns
    // them in placing order.
    std::vector<Slot> Build(int count, const Knobs& knobs, LevelRandom& random) {
        // A gadget's block is kept free from the start: later there would be no room left.
        std::vector<Reserved> gadgets;
        for (int g = 0, animals = 0; g < knobs.gadgets; ++g) {
            animals += g < knobs.decoys ? 5 : 4;
            if (animals > count) break;
            Reserved r;
            r.decoy = g < knobs.decoys;
            r.quarterTurns = random.Range(0, 3);
            r.time = random.Range(0, std::max(0, count - 4)); // late ones are freed early: milder
            if (Reserve(r, random)) gadgets.push_back(r);
        }
        std::stable_sort(gadgets.begin(), gadgets.end(),
                         [](const Reserved& a, const Reserved& b) { return a.time > b.time; });
        while (static_cast<int>(_placed.size()) < count) {
            if (!gadgets.empty() && gadgets.back().time <= static_cast<int>(_placed.size())) {
                int size = gadgets.back().decoy ? 5 : 4;
                if (static_cast<int>(_placed.size()) + size <= count)
                    PlaceGadget(gadgets.back(), random);
                else
                    Release(gadgets.back());
                gadgets.pop_back();
                continue;
            }
            if (PlaceSlot(knobs, random)) continue;
            if (gadgets.empty()) break;
            gadgets.back().time = 0; // no slot is left: the next gadget now, or never
        }
        for (const Reserved& r : gadgets)
            Release(r);
        return _placed;
    }

private:
    struct Reserved {
        bool decoy{false};
        int quarterTurns{0};
        int time{0}; // placed when this many animals are down
        int c0{0}, r0{0}, bw{0}, bh{0};
    };

    static constexpr char Free = 0, Taken = 1, Kept = 2;

    bool PlaceSlot(const Knobs& knobs, LevelRandom& random) {
        double total = 0;
        for (size_t i = 0; i < _slots.size(); ++i) {
            const Slot& slot = _slots[i];
            double w = 0;
            if (!slot.blocked && !_occupied[slot.cellA] && !_occupied[slot.cellB]) {
                w = std::pow(1.0 + slot.ahead, knobs.inward);
                if (!_placed.empty() &&
                    (Touches(_shape, _occupied, slot.cellA) || Touches(_shape, _occupied, slot.cellB)))
                    w *= knobs.compact;
            }
            _weights[i] = w;
            total += w;
        }
        if (total <= 0) return false;
        double pick = random.Uniform() * total;
        size_t chosen = 0;
        for (size_t i = 0; i < _slots.size(); ++i) {
            if (_weights[i] <= 0) continue;
            chosen = i; // the last weighted slot catches what rounding leaves over
            if ((pick -= _weights[i]) < 0) break;
        }
        const Slot slot = _slots[chosen];
        _occupied[slot.cellA] = _occupied[slot.cellB] = Taken;
        Add(slot);
        return true;
    }

    // Every later animal's way out must miss a placed one: the game's own ray test decides.
    void Add(const Slot& slot) {
        _placed.push_back(slot);
        Block(slot);
    }

    // Slots on cells kept for a gadget are followed too: the cells may come back to the grid.
    void Block(const Slot& placed) {
        Vec2 at = placed.placement * _spacing;
        for (Slot& other : _slots) {
            if (other.blocked || _occupied[other.cellA] == Taken || _occupied[other.cellB] == Taken) continue;
            if (Hits(other.placement, other.angle, at, placed.angle)) other.blocked = true;
        }
    }

    bool Hits(Vec2 fromPlacement, float fromAngle, Vec2 targetPosition, float targetAngle) const {
        float d = 0;
        return TrelixBoardRules::RayIntersectsAnimal(
            fromPlacement * _spacing, TrelixBoardRules::Direction(fromAngle), targetPosition, targetAngle, d);
    }

    bool ClearOfPlaced(Vec2 placement, float angle) const {
        for (const Slot& p : _placed) {
            if (Hits(placement, angle, p.placement * _spacing, p.angle)) return false;
        }
        return true;
    }

    // Keeps a free block of cells big enough for the gadget in its turn.
    bool Reserve(Reserved& r, LevelRandom& random) {
        Gadget gadget = MakeGadget(r.decoy, r.quarterTurns, false);
        const float cell = CellSize * _spacing;
        constexpr float Margin = 3;
        r.bw = static_cast<int>(std::ceil((gadget.size.x + 2 * Margin) / cell));
        r.bh = static_cast<int>(std::ceil((gadget.size.y + 2 * Margin) / cell));
        std::vector<std::pair<int, int>> blocks;
        for (int r0 = 0; r0 + r.bh <= _shape.height; ++r0) {
            for (int c0 = 0; c0 + r.bw <= _shape.width; ++c0) {
                if (BlockFree(c0, r0, r.bw, r.bh)) blocks.push_back({c0, r0});
            }
        }
        if (blocks.empty()) return false;
        std::tie(r.c0, r.r0) = blocks[random.Range(0, static_cast<int>(blocks.size()) - 1)];
        Mark(r, Kept);
        return true;
    }

    void Release(const Reserved& r) { Mark(r, Free); }

    void Mark(const Reserved& r, char value) {
        for (int row = r.r0; row < r.r0 + r.bh; ++row) {
            for (int c = r.c0; c < r.c0 + r.bw; ++c)
                _occupied[row * _shape.width + c] = value;
        }
    }

    // Builds the gadget into its block, turned by a half turn or mirrored as needed so that each
    // of its animals' ways out is clear of everything placed before it; gives the block back to
    // the grid when no way works.
    void PlaceGadget(const Reserved& r, LevelRandom& random) {
        float cx = (_shape.width - 1) * 0.5f, cy = (_shape.height - 1) * 0.5f;
        Vec2 centre{(r.c0 + (r.bw - 1) * 0.5f - cx) * CellSize, (r.r0 + (r.bh - 1) * 0.5f - cy) * CellSize};
        int first = random.Range(0, 3);
        for (int k = 0; k < 4; ++k) {
            int variant =
                (first + k) % 4; // same footprint: the turn and the turn plus a half, each mirrored or not
            Gadget gadget = MakeGadget(r.decoy, (r.quarterTurns + 2 * (variant / 2)) % 4, variant % 2 == 1);
            std::vector<Slot> members;
            bool clear = true;
            for (const GadgetAnimal& a : gadget.animals) {
                Slot member;
                member.placement = centre + a.position / _spacing;
                member.angle = a.angle;
                clear = ClearOfPlaced(member.placement, member.angle);
                for (const Slot& earlier : members) {
                    clear = clear && !Hits(member.placement, member.angle, earlier.placement * _spacing,
                                           earlier.angle);
                }
                if (!clear) break;
                members.push_back(member);
            }
            if (!clear) continue;
            Mark(r, Taken);
            for (const Slot& member : members)
                AddGadgetAnimal(member);
            return;
        }
        Release(r);
    }

    void AddGadgetAnimal(const Slot& member) {
        _placed.push_back(member);
        Block(member);
    }

    bool BlockFree(int c0, int r0, int bw, int bh) const {
        for (int r = r0; r < r0 + bh; ++r) {
            for (int c = c0; c < c0 + bw; ++c) {
                if (!_shape.At(c, r) || _occupied[r * _shape.width + c]) return false;
            }
        }
        return true;
    }

    const Silhouette& _shape;
    float _spacing;
    std::vector<Slot> _slots;
    std::vector<char> _occupied;
    std::vector<double> _weights;
    std::vector<Slot> _placed;
};

const char* const AnimalTypes[] = {"zhu", "zhu_red", "niu", "yang", "cangshu", "gou", "tu"};

PhaseDefinition ToPhase(const std::vector<Slot>& placed, const std::string& name, LevelRandom& random) {
    PhaseDefinition phase;
    phase.name = name;
    phase.scaleX = phase.scaleY = 1;
    phase.spineScale = 1;
    if (placed.empty()) return phase;
    float xMin = std::numeric_limits<float>::max(), xMax = -xMin, yMin = xMin, yMax = -xMin;
    for (const Slot& s : placed) {
        xMin = std::min(xMin, s.placement.x);
        xMax = std::max(xMax, s.placement.x);
        yMin = std::min(yMin, s.placement.y);
        yMax = std::max(yMax, s.placement.y);
    }
    // Centre the group on the phase's origin, so that the easy fit (which does not move the phase)
    // keeps it in the middle of the board.
    Vec2 centre{(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f};
    phase.groupWidth = xMax - xMin + TrelixBoardRules::ColliderHeight;
    phase.groupHeight = yMax - yMin + TrelixBoardRules::ColliderHeight;

    // A few kinds of animal per phase.
    int kinds = random.Range(1, 3);
    std::vector<const char*> palette;
    for (int k = 0; k < kinds; ++k)
        palette.push_back(AnimalTypes[random.Range(0, 6)]);
    for (const Slot& s : placed) {
        Vec2 p = s.placement - centre;
        phase.animals.push_back({p.x, p.y, s.angle, palette[random.Range(0, kinds - 1)]});
    }
    // The file's order is not the placing order: it decides only ties, which non-overlapping boxes
    // on the grid never produce, and nothing should hint at the solution.
    for (int i = static_cast<int>(phase.animals.size()) - 1; i > 0; --i)
        std::swap(phase.animals[i], phase.animals[random.Range(0, i)]);
    return phase;
}

struct Evaluated {
    bool ok{false};
    double trap{0};
};

Evaluated Evaluate(const PhaseDefinition& phase, bool difficult, int trapRuns, std::uint64_t seed,
                   const engine::Matrix2D& levelAreaToScreen) {
    LevelDefinition level;
    level.phases = difficult ? std::vector<PhaseDefinition>{PhaseDefinition{}, phase} : std::vector{phase};
    TrelixBoard board = TrelixBoard::ForPhase(level, difficult ? 1 : 0, levelAreaToScreen);
    for (int i = 0; i < board.Count(); ++i) {
        if (board.IsOutsidePlayableArea(i)) return {};
    }
    if (!EscapeWaves(board).cleared) return {}; // cannot happen by construction; never ship it
    return {true, TrapRate(board, trapRuns, seed)};
}

ShapeKind PickShape(LevelRandom& random, bool difficult) {
    // Easy phases are small: letters need more animals than they have.
    static const ShapeKind Easy[] = {ShapeKind::Rectangle, ShapeKind::Diamond, ShapeKind::Heart,
                                     ShapeKind::Ring};
    static const ShapeKind Hard[] = {ShapeKind::Rectangle, ShapeKind::Diamond, ShapeKind::Heart,
                                     ShapeKind::Ring,      ShapeKind::Letter,  ShapeKind::Letter};
    return difficult ? Hard[random.Range(0, 5)] : Easy[random.Range(0, 3)];
}

// The letter whose glyph is nearest the wanted number of cells.
Silhouette LetterWithCells(int cells, LevelRandom& random) {
    const std::string& letters = SilhouetteLetters();
    std::vector<std::pair<int, char>> byFit;
    for (char letter : letters) {
        Silhouette s = MakeSilhouette(ShapeKind::Letter, 0, 0, letter);
        byFit.push_back({std::abs(s.Count() - cells), letter});
    }
    std::sort(byFit.begin(), byFit.end());
    int pick = random.Range(0, std::min<int>(2, static_cast<int>(byFit.size()) - 1));
    return MakeSilhouette(ShapeKind::Letter, 0, 0, byFit[pick].second);
}

} // namespace

// ---- One phase -----------------------------------------------------------------------------

PhaseDefinition GeneratePhase(const PhaseRequest& request, LevelRandom& random, const std::string& name,
                              const engine::Matrix2D& levelAreaToScreen) {
    const int minimum = request.difficult ? 14 : 4;
    const int count = std::max(minimum, request.animals);
    const float spacing = request.difficult ? TrelixBoardRules::DifficultAnimalSpacingScale
                                            : TrelixBoardRules::EasyAnimalSpacingScale;
    // Each gadget makes a careless tap fatal somewhere; the rate they give depends on the board
    // around them, so the candidates spread around a first guess.
    int guess = request.targetTrap < 0.05 ? 0 : static_cast<int>(std::ceil(request.targetTrap * 5));
    int fewest = std::max(0, guess - 2), most = std::min(guess + 1, count / 5);
    PhaseDefinition best;
    double bestScore = std::numeric_limits<double>::max();
    int built = 0;
    for (int attempt = 0; built < request.candidates && attempt < request.candidates * 6; ++attempt) {
        LevelRandom local = random.Fork(static_cast<std::uint64_t>(attempt));
        Knobs knobs{local.Uniform(0, 2.5), local.Uniform(1, 6), local.Range(fewest, most)};
        knobs.decoys = local.Range(0, knobs.gadgets);
        // Two cells per animal, and the room a gadget's block takes beyond its animals' cells.
        double fill = local.Uniform(0.70, 0.95);
        int extra = request.difficult ? 4 * knobs.gadgets + 4 * knobs.decoys : 12 * knobs.gadgets;
        int cells = static_cast<int>(std::ceil(2 * count / fill)) + extra;
        ShapeKind kind = PickShape(local, request.difficult);
        Silhouette shape =
            kind == ShapeKind::Letter ? LetterWithCells(cells, local) : SilhouetteWithCells(kind, cells);
        std::vector<Slot> placed = Builder(shape, spacing).Build(count, knobs, local);
        if (static_cast<int>(placed.size()) < minimum) continue;
        PhaseDefinition phase = ToPhase(placed, name, local);
        Evaluated e = Evaluate(phase, request.difficult, request.trapRuns, local.Next(), levelAreaToScreen);
        if (!e.ok) continue;
        ++built;
        double score = std::fabs(e.trap - request.targetTrap) +
                       0.6 * std::abs(static_cast<int>(placed.size()) - count) / static_cast<double>(count);
        if (score < bestScore) {
            bestScore = score;
            best = std::move(phase);
        }
    }
    return best;
}

// ---- The level sequence --------------------------------------------------------------------

namespace {

AnimalDefinition Animal(float x, float y, float angle, const char* type) {
    return {x, y, angle, type};
}

PhaseDefinition HandPhase(std::vector<AnimalDefinition> animals) {
    PhaseDefinition phase;
    phase.name = "Easy";
    phase.scaleX = phase.scaleY = phase.spineScale = 1;
    phase.animals = std::move(animals);
    phase.groupWidth = 380;
    phase.groupHeight = 740;
    return phase;
}

// The first levels teach the rule: one column where the front animal must go first; then two
// columns facing opposite ways.
LevelDefinition Tutorial(int index) {
    LevelDefinition level;
    level.id = std::to_string(index + 1);
    if (index == 0) {
        level.phases.push_back(HandPhase({Animal(0, 285, 0, "zhu"), Animal(0, 95, 0, "zhu"),
                                          Animal(0, -95, 0, "zhu"), Animal(0, -285, 0, "zhu")}));
    } else {
        level.phases.push_back(HandPhase({Animal(-47.5f, 190, 180, "niu"), Animal(-47.5f, 0, 180, "niu"),
                                          Animal(-47.5f, -190, 180, "niu"), Animal(47.5f, 190, 0, "yang"),
                                          Animal(47.5f, 0, 0, "yang"), Animal(47.5f, -190, 0, "yang")}));
    }
    return level;
}

struct LevelPlan {
    int easyAnimals;
    double easyTrap;
    std::vector<int> hardAnimals;
    std::vector<double> hardTrap;
};

// Difficulty rises with the position in the sequence; every fifth level is a breather.
LevelPlan PlanLevel(int index, int count, LevelRandom& random) {
    double progress = count > 1 ? static_cast<double>(index) / (count - 1) : 0;
    bool breather = index % 5 == 4;
    double p = breather ? progress * 0.55 : progress;
    LevelPlan plan;
    plan.easyAnimals = std::clamp(4 + static_cast<int>(std::lround(8 * p)) + random.Range(-1, 1), 4, 12);
    plan.easyTrap = p < 0.15 ? 0 : 0.3 * p;
    int hardPhases = index < 30 || breather ? 1 : 2;
    for (int j = 0; j < hardPhases; ++j) {
        int n = 14 + static_cast<int>(std::lround(34 * std::pow(p, 0.9))) + 3 * j + random.Range(-2, 2);
        plan.hardAnimals.push_back(std::clamp(n, 14, 48));
        plan.hardTrap.push_back(std::min(0.9, 0.05 + 0.6 * p + 0.05 * j));
    }
    return plan;
}

} // namespace

std::string GenerateCommand(const GenerateOptions& options) {
    return "trelix-levels generate --count " + std::to_string(options.count) + " --seed " +
           std::to_string(options.seed) + " --candidates " + std::to_string(options.candidates) + " --runs " +
           std::to_string(options.trapRuns);
}

LevelDatabase GenerateLevels(const GenerateOptions& options) {
    LevelDatabase database;
    database.source = GenerateCommand(options);
    database.generatedAt = "reproducible: the same command writes the same file";
    LevelRandom master(options.seed);
    for (int index = 0; index < options.count; ++index) {
        LevelRandom random = master.Fork(static_cast<std::uint64_t>(index));
        LevelDefinition level;
        if (index < 2) {
            level = Tutorial(index);
        } else {
            level.id = std::to_string(index + 1);
            LevelPlan plan = PlanLevel(index, options.count, random);
            PhaseRequest easy{plan.easyAnimals, false, plan.easyTrap, options.candidates, options.trapRuns};
            level.phases.push_back(GeneratePhase(easy, random, "Easy", options.levelAreaToScreen));
            for (size_t j = 0; j < plan.hardAnimals.size(); ++j) {
                PhaseRequest hard{plan.hardAnimals[j], true, plan.hardTrap[j], options.candidates,
                                  options.trapRuns};
                level.phases.push_back(GeneratePhase(hard, random, "Difficult", options.levelAreaToScreen));
            }
        }
        database.order.push_back(level.id);
        database.levels.push_back(std::move(level));
    }
    return database;
}

} // namespace TrelixPort::LevelTool
