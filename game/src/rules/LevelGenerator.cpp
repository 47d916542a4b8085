#include "rules/LevelGenerator.h"

#include "rules/LevelStats.h"
#include "rules/TrelixBoardRules.h"
#include "rules/TrelixSolver.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <thread>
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
    bool ringMember{false}; // of a piece that needs a bump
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
// wait for others), towards growing next to what is already placed, and which pieces it builds in.
struct Knobs {
    double inward{1};
    double compact{1};
    std::vector<int> pieces; // into Pieces()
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

// ---- Pieces --------------------------------------------------------------------------------
//
// Careless-bump gadgets. Four animals, in placing order: A faces right and is blocked by C; C
// faces down, blocked by Y; Y faces left, blocked by X; X faces up and is free. Y and C rest
// within 88 of their obstacles, so they cannot move. Clearing order X, Y, C, A. But a tap on A
// before X has left runs A 89 to the right, into X's column and 88 short of C: now X is blocked
// by A, and all four are within 88 of each other's boxes, so nothing of them can ever move again.
// A random player bumps A before X leaves about half the time; a sensible one never does.
// The milder form puts a free decoy M just in front of A, and moves the others out by the room it
// takes: while M is there a tap on A runs 2 units and does no harm, so the careless tap only
// counts after M has left and before X has: about a quarter of random players make it.
//
// Rings. Animals each blocked by the next, none free: the sensible player has to bump. In "ring"
// every bump runs the bumped animal out of its neighbour's line and the ring unwinds; in the
// others some bumps land where the ring closes for good. Each was found by searching small boards
// for these figures, keeping only boards that give them turned and mirrored too (a ray that runs
// exactly along a box's edge meets it or not by a rounding of the turned box, so such boards are
// left out); the tests measure each piece in all eight ways. Each ring needs one bump
// and is a ring left once escapes are exhausted, so a board's bumps are proved at once.
//
// A piece fits in a block of grid cells, so that the animals around it never overlap it; they
// may still block its free animals' ways out, which changes how long a careless tap stays open,
// but never a ring member's way (filler placed after a piece leaves before anyone needs to bump).

} // namespace

const std::vector<Piece>& Pieces() {
    static const std::vector<Piece> pieces = {
        {"careless bump",
         {{{0, 0}, 90}, {{222, 31}, 0}, {{262, -100}, 270}, {{131, -100}, 180}},
         0,
         0,
         "",
         0,
         "a bump made before the free animal in front has left freezes all four"},
        {"careless bump with decoy",
         {{{0, 0}, 90}, {{445, 31}, 0}, {{431, -100}, 270}, {{300, -100}, 180}, {{135, 0}, 180}},
         0,
         0,
         "",
         0,
         "the same, open only between the decoy's leaving and the free animal's"},
        {"ring",
         {{{-115, 115}, 90}, {{115, 115}, 0}, {{115, -115}, 270}, {{-115, -115}, 180}},
         1,
         0,
         "",
         FirstBumpLevel,
         "four animals in a ring: any bump runs one out of its neighbour's line"},
        {"ring with wrong bumps",
         {{{90, 15}, 270}, {{15, -90}, 270}, {{-180, -60}, 180}, {{-210, 180}, 90}, {{-45, 165}, 0}},
         1,
         1.0 / 3,
         "bump outside 4",
         FirstBumpLevel + 2,
         "the outside tail into a ring: the tail's bump takes a ring member's place"},
        {"tail in a crowd",
         {{{-15, -150}, 270},
          {{-90, 15}, 90},
          {{-135, 135}, 270},
          {{165, -150}, 270},
          {{-165, -120}, 180},
          {{120, 45}, 0},
          {{15, 150}, 0}},
         1,
         0.5,
         "bump outside 4",
         31,
         "the tail into a ring among animals that look as blocked: one bump in two is the tail's"},
        {"self-sealing ring",
         {{{-210, 135}, 0},
          {{150, -30}, 180},
          {{75, -210}, 270},
          {{-75, 45}, 90},
          {{45, 210}, 0},
          {{-135, -150}, 180},
          {{180, 195}, 270}},
         1,
         1.0 / 3,
         "bump inside 4",
         21,
         "a ring member's bump stays in its ring and uses up the room the ring had to open"},
        {"decoy bump",
         {{{-180, -45}, 90},
          {{135, 30}, 270},
          {{-75, -195}, 90},
          {{-120, 195}, 0},
          {{75, -165}, 180},
          {{-30, -30}, 0},
          {{195, -150}, 180}},
         1,
         0.3733333333333333,
         "bump outside 4 later",
         41,
         "a bump that frees animals, progress to the eye, and closes the ring two moves later"},
        {"rings in order",
         {{{-15, 150}, 0},
          {{150, 165}, 270},
          {{75, -180}, 180},
          {{-90, -105}, 90},
          {{-120, 195}, 0},
          {{-120, 0}, 90},
          {{210, 30}, 180}},
         2,
         0.5,
         "bump apart 4 later",
         51,
         "two rings whose bumps must come in one order: the wrong first bump takes the other's stop"},
        {"wide ring",
         {{{210, -45}, 270},
          {{-30, 0}, 270},
          {{-15, -195}, 90},
          {{-210, -210}, 90},
          {{-45, 150}, 270},
          {{150, 60}, 270},
          {{120, -210}, 180},
          {{-210, 30}, 0}},
         1,
         0.25,
         "bump outside 6",
         61,
         "a short bump of a tail closes a ring of six round the middle of the piece"},
        {"rings in order, one wrong",
         {{{135, 180}, 0},
          {{-210, -60}, 180},
          {{-135, 105}, 90},
          {{90, -120}, 270},
          {{180, -15}, 270},
          {{-45, -180}, 180},
          {{-15, 0}, 270},
          {{15, 135}, 0}},
         2,
         1.0 / 6,
         "bump apart 4 later",
         71,
         "two rings in one order, where only one of the first bumps takes the other's stop"},
    };
    return pieces;
}

namespace {

constexpr int CarelessBump = 0, CarelessBumpWithDecoy = 1, Ring = 2;
// The largest portrait rectangle of cells a difficult phase fits at MinDifficultFit (8 x 10).
constexpr int MaxDifficultCells = 80;
// The cells the pieces of a phase may keep, leaving the rest of such a board to filler.
constexpr int MaxPieceCells = 60;
// The most animals of a difficult phase where no choice loses.
constexpr int MaxBreatherAnimals = 12;

struct Gadget {
    std::vector<Piece::Member> animals; // centred on the middle of their boxes' bounds
    Vec2 size;                          // of those bounds
};

// The piece turned by quarter turns and possibly mirrored.
enum class Mirror { No, Yes };
Gadget MakeGadget(int piece, int quarterTurns, Mirror mirror) {
    Gadget g;
    float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
    for (Piece::Member a : Pieces()[piece].animals) {
        if (mirror == Mirror::Yes) {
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
    for (Piece::Member& a : g.animals)
        a.position -= centre;
    g.size = {xMax - xMin, yMax - yMin};
    return g;
}

// Grid cells of the block a piece takes, at the given spacing.
int BlockCells(int piece, float spacing) {
    Gadget gadget = MakeGadget(piece, 0, Mirror::No);
    const float cell = CellSize * spacing;
    constexpr float Margin = 3;
    return static_cast<int>(std::ceil((gadget.size.x + 2 * Margin) / cell)) *
           static_cast<int>(std::ceil((gadget.size.y + 2 * Margin) / cell));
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

    // Places up to `count` animals, building in the knobs' pieces at random moments; returns
    // them in placing order, and in *missing the pieces that found no room.
    std::vector<Slot> Build(int count, const Knobs& knobs, LevelRandom& random, int* missing) {
        // A piece's block is kept free from the start: later there would be no room left. The
        // biggest blocks go first, where they still pack.
        std::vector<int> pieces = knobs.pieces;
        std::stable_sort(pieces.begin(), pieces.end(),
                         [&](int a, int b) { return BlockCells(a, _spacing) > BlockCells(b, _spacing); });
        std::vector<Reserved> gadgets;
        *missing = 0;
        for (int g = 0, animals = 0; g < static_cast<int>(pieces.size()); ++g) {
            Reserved r;
            r.piece = pieces[g];
            animals += Size(r);
            if (animals > count) {
                ++*missing;
                continue;
            }
            r.quarterTurns = random.Range(0, 3);
            // Careless gadgets placed late are freed early: milder. Rings go down first, so that their
            // animals' ways out cross nothing placed before them, and the filler leaves first.
            r.time = Pieces()[r.piece].bumps > 0 ? 0 : random.Range(0, std::max(0, count - Size(r)));
            if (Reserve(r, random))
                gadgets.push_back(r);
            else
                ++*missing;
        }
        std::stable_sort(gadgets.begin(), gadgets.end(),
                         [](const Reserved& a, const Reserved& b) { return a.time > b.time; });
        while (static_cast<int>(_placed.size()) < count) {
            if (!gadgets.empty() && gadgets.back().time <= static_cast<int>(_placed.size())) {
                int size = Size(gadgets.back());
                if (static_cast<int>(_placed.size()) + size > count || !PlaceGadget(gadgets.back(), random)) {
                    Release(gadgets.back());
                    ++*missing;
                }
                gadgets.pop_back();
                continue;
            }
            if (PlaceSlot(knobs, random)) continue;
            if (gadgets.empty()) break;
            gadgets.back().time = 0; // no slot is left: the next piece now, or never
        }
        for (const Reserved& r : gadgets) {
            Release(r);
            ++*missing;
        }
        return _placed;
    }

private:
    struct Reserved {
        int piece{CarelessBump};
        int quarterTurns{0};
        int time{0}; // placed when this many animals are down
        int c0{0}, r0{0}, bw{0}, bh{0};
    };

    static constexpr char Free = 0, Taken = 1, Kept = 2;

    static int Size(const Reserved& r) { return static_cast<int>(Pieces()[r.piece].animals.size()); }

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

    // A ring's animals may cross the rings placed before it: the board's bumps then open them in
    // some order, which the measures of the whole board tell.
    bool ClearOfPlaced(Vec2 placement, float angle, bool ringMember) const {
        for (const Slot& p : _placed) {
            if (ringMember && p.ringMember) continue;
            if (Hits(placement, angle, p.placement * _spacing, p.angle)) return false;
        }
        return true;
    }

    // Keeps a free block of cells big enough for the gadget in its turn.
    // Turned a quarter more when the block does not fit as it is.
    bool Reserve(Reserved& r, LevelRandom& random) {
        std::vector<std::pair<int, int>> blocks;
        for (int turn = 0; turn < 2 && blocks.empty(); ++turn) {
            if (turn == 1) r.quarterTurns = (r.quarterTurns + 1) % 4;
            Gadget gadget = MakeGadget(r.piece, r.quarterTurns, Mirror::No);
            const float cell = CellSize * _spacing;
            constexpr float Margin = 3;
            r.bw = static_cast<int>(std::ceil((gadget.size.x + 2 * Margin) / cell));
            r.bh = static_cast<int>(std::ceil((gadget.size.y + 2 * Margin) / cell));
            for (int r0 = 0; r0 + r.bh <= _shape.height; ++r0) {
                for (int c0 = 0; c0 + r.bw <= _shape.width; ++c0) {
                    if (BlockFree(c0, r0, r.bw, r.bh)) blocks.push_back({c0, r0});
                }
            }
        }
        if (blocks.empty()) return false;
        // Near a corner, so that the blocks of several pieces pack and leave the rest in one piece.
        int corner = random.Range(0, 3);
        auto distance = [&](std::pair<int, int> b) {
            int dc = corner & 1 ? _shape.width - r.bw - b.first : b.first;
            int dr = corner & 2 ? _shape.height - r.bh - b.second : b.second;
            return dc + dr;
        };
        std::stable_sort(blocks.begin(), blocks.end(),
                         [&](auto a, auto b) { return distance(a) < distance(b); });
        std::tie(r.c0, r.r0) = blocks[random.Range(0, std::min(2, static_cast<int>(blocks.size()) - 1))];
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

    // Builds the piece into its block, turned by a half turn or mirrored as needed so that each
    // of its animals' ways out is clear of everything placed before it (and, for a piece that
    // escapes clear, of its members placed before it); false when no way works.
    bool PlaceGadget(const Reserved& r, LevelRandom& random) {
        const bool ring = Pieces()[r.piece].bumps > 0; // its members block each other by design
        float cx = (_shape.width - 1) * 0.5f, cy = (_shape.height - 1) * 0.5f;
        Vec2 centre{(r.c0 + (r.bw - 1) * 0.5f - cx) * CellSize, (r.r0 + (r.bh - 1) * 0.5f - cy) * CellSize};
        int first = random.Range(0, 3);
        for (int k = 0; k < 4; ++k) {
            int variant =
                (first + k) % 4; // same footprint: the turn and the turn plus a half, each mirrored or not
            Gadget gadget = MakeGadget(r.piece, (r.quarterTurns + 2 * (variant / 2)) % 4,
                                       variant % 2 == 1 ? Mirror::Yes : Mirror::No);
            std::vector<Slot> members;
            bool clear = true;
            for (const Piece::Member& a : gadget.animals) {
                Slot member;
                member.placement = centre + a.position / _spacing;
                member.angle = a.angle;
                member.ringMember = ring;
                clear = ClearOfPlaced(member.placement, member.angle, ring);
                for (const Slot& earlier : members) {
                    clear = clear && (ring || !Hits(member.placement, member.angle,
                                                    earlier.placement * _spacing, earlier.angle));
                }
                if (!clear) break;
                members.push_back(member);
            }
            if (!clear) continue;
            Mark(r, Taken);
            for (const Slot& member : members)
                Add(member);
            return true;
        }
        return false;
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

// One type for each picture the game draws (pink pig, red pig, cow, sheep, dog): "zhu_red" and
// "cangshu" would only repeat the pink pig.
const char* const AnimalTypes[] = {"zhu", "tu", "niu", "yang", "gou"};
constexpr int AnimalKinds = 5;
constexpr double MaxKindShare = 0.45;

PhaseDefinition ToPhase(const std::vector<Slot>& placed, const std::string& name, bool difficult,
                        bool balanceKinds, LevelRandom& random) {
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

    // A few kinds of animal per phase, three or more in a difficult one, each of them shown.
    int kinds = difficult ? random.Range(3, AnimalKinds) : random.Range(1, 3);
    std::vector<int> palette{0, 1, 2, 3, 4};
    for (int i = AnimalKinds - 1; i > 0; --i)
        std::swap(palette[i], palette[random.Range(0, i)]);
    palette.resize(kinds);
    std::vector<int> kindOf(placed.size());
    std::vector<int> counts(AnimalKinds, 0);
    for (size_t i = 0; i < placed.size(); ++i) {
        kindOf[i] = static_cast<int>(i) < kinds ? palette[i] : palette[random.Range(0, kinds - 1)];
        ++counts[kindOf[i]];
    }
    // No kind above MaxKindShare of a difficult phase: the commonest gives its last animals to
    // the rarest, so that a board is not read as one colour.
    const int most = static_cast<int>(MaxKindShare * static_cast<double>(placed.size()));
    for (size_t i = placed.size(); difficult && balanceKinds && i-- > 0;) {
        int from = kindOf[i];
        if (counts[from] <= most) continue;
        int to = palette[0];
        for (int k : palette)
            to = counts[k] < counts[to] ? k : to;
        --counts[from];
        ++counts[to];
        kindOf[i] = to;
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        Vec2 p = placed[i].placement - centre;
        phase.animals.push_back({p.x, p.y, placed[i].angle, AnimalTypes[kindOf[i]]});
    }
    // The file's order is not the placing order: it decides only ties, which non-overlapping boxes
    // on the grid never produce, and nothing should hint at the solution.
    for (int i = static_cast<int>(phase.animals.size()) - 1; i > 0; --i)
        std::swap(phase.animals[i], phase.animals[random.Range(0, i)]);
    return phase;
}

struct Evaluated {
    bool ok{false};
    PhaseTarget measured;
};

// The phase as the game lays it out, measured by the three players; not ok when an animal is
// outside the playable area, the fit is below a fingertip's size or a figure is not exact.
Evaluated Evaluate(const PhaseDefinition& phase, bool difficult, int trapRuns, std::uint64_t seed,
                   const std::atomic<bool>* cancel) {
    LevelDefinition level;
    level.phases = difficult ? std::vector<PhaseDefinition>{PhaseDefinition{}, phase} : std::vector{phase};
    const int index = difficult ? 1 : 0;
    PhaseFit fit = TrelixBoardRules::CalculateFit(level, level.phases[index], difficult);
    if (fit.scale < (difficult ? MinDifficultFit : MinEasyFit)) return {};
    TrelixBoard board = TrelixBoard::ForPhase(level, index);
    for (int i = 0; i < board.Count(); ++i) {
        if (board.IsOutsidePlayableArea(i)) return {};
    }
    ShortestOptions options;
    options.countStates = 0;       // the orders are not part of the target
    options.budgetsAboveBound = 1; // a piece whose second ring appears only after the first bump
    options.solverFallback = false;
    options.cancel = cancel;
    ShortestSolution shortest = FindShortestSolution(board, options);
    if (shortest.status != SolveStatus::Solved || !shortest.exact) return {};
    SensibleResult sensible = SensibleFailure(board, {.cancel = cancel});
    if (!sensible.exact) return {};
    return {true,
            {sensible.failure, static_cast<double>(shortest.bumps), TrapRate(board, trapRuns, seed, cancel)}};
}

double Distance(const PhaseTarget& measured, const PhaseTarget& target) {
    return 2.0 * std::fabs(measured.sensible - target.sensible) +
           0.3 * std::fabs(measured.bumps - target.bumps) + 0.5 * std::fabs(measured.trap - target.trap);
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

// Pieces for a candidate: the request's lead piece, then rings whose bumps add up to about the
// target's, drawn from the pieces on offer (with the plain ring) so that together they meet the
// sensible target, as long as their blocks leave room for filler; careless-bump gadgets for the
// trap rate of a phase that asks for no bump (where a bump is needed the careless player always
// meets a stuck board).
std::vector<int> PickPieces(const PhaseRequest& request, float spacing, LevelRandom& random) {
    const PhaseTarget& target = request.target;
    std::vector<int> pieces;
    int bumps = target.bumps <= 0
                    ? 0
                    : std::max(1, static_cast<int>(std::lround(target.bumps + random.Uniform(-0.7, 0.7))));
    double survive = 1 - std::min(0.95, target.sensible); // what the pieces still to pick should keep
    int cells = 0;
    if (request.lead >= 0) {
        pieces.push_back(request.lead);
        bumps -= Pieces()[request.lead].bumps;
        survive /= 1 - Pieces()[request.lead].sensibleFailure;
        cells += BlockCells(request.lead, spacing);
    }
    while (bumps > 0) {
        // The failure each ring should bring so that together they meet the target.
        double each = 1 - std::pow(std::min(1.0, survive), 1.0 / bumps);
        std::vector<double> weights;
        for (size_t i = 0; i < Pieces().size(); ++i) {
            const Piece& piece = Pieces()[i];
            bool offered = request.offer.empty() ? piece.bumps > 0
                                                 : static_cast<int>(i) == Ring ||
                                                       std::find(request.offer.begin(), request.offer.end(),
                                                                 static_cast<int>(i)) != request.offer.end();
            bool fits = offered && piece.bumps > 0 && piece.bumps <= bumps &&
                        cells + BlockCells(static_cast<int>(i), spacing) <= MaxPieceCells;
            weights.push_back(fits ? std::exp(-8 * std::fabs(piece.sensibleFailure - each)) : 0);
        }
        // The plain ring weighs as much as the trap pieces on offer together would at its figure:
        // their number alone should not crowd it out. Pieces of the lead's family weigh double,
        // so that the lead's family is the one the phase is read as.
        if (!request.offer.empty()) weights[Ring] *= static_cast<double>(request.offer.size());
        for (size_t i = 0; request.lead >= 0 && i < weights.size(); ++i) {
            if (std::string_view(Pieces()[i].family) == Pieces()[request.lead].family) weights[i] *= 2;
        }
        double total = 0;
        for (double w : weights)
            total += w;
        if (total <= 0) break;
        double pick = random.Uniform() * total;
        int chosen = Ring;
        for (size_t i = 0; i < weights.size(); ++i) {
            if (weights[i] <= 0) continue;
            chosen = static_cast<int>(i);
            if ((pick -= weights[i]) < 0) break;
        }
        pieces.push_back(chosen);
        bumps -= Pieces()[chosen].bumps;
        survive /= 1 - Pieces()[chosen].sensibleFailure;
        cells += BlockCells(chosen, spacing);
    }
    if (target.bumps <= 0 && target.trap >= 0.05) {
        int guess = static_cast<int>(std::ceil(target.trap * 5));
        for (int g = random.Range(std::max(0, guess - 2), guess + 1); g > 0; --g)
            pieces.push_back(random.Chance(0.5) ? CarelessBump : CarelessBumpWithDecoy);
    }
    return pieces;
}

} // namespace

// ---- One phase -----------------------------------------------------------------------------

namespace {

void StopIfCancelled(const std::atomic<bool>* cancel) {
    if (Cancelled(cancel)) throw GenerationCancelled();
}

PhaseDefinition BestCandidate(const PhaseRequest& request, LevelRandom& random, const std::string& name) {
    const int minimum = request.difficult ? 6 : 4;
    const float spacing = request.difficult ? TrelixBoardRules::DifficultAnimalSpacingScale
                                            : TrelixBoardRules::EasyAnimalSpacingScale;
    PhaseDefinition best;
    double bestScore = std::numeric_limits<double>::max();
    int built = 0;
    for (int attempt = 0; built < request.candidates && attempt < request.candidates * 8; ++attempt) {
        StopIfCancelled(request.cancel);
        LevelRandom local = random.Fork(static_cast<std::uint64_t>(attempt));
        Knobs knobs{local.Uniform(0, 2.5), local.Uniform(1, 6),
                    request.pieces.empty() ? PickPieces(request, spacing, local) : request.pieces};
        // The filler comes on top of the pieces' own animals.
        int count = request.animals;
        for (int piece : knobs.pieces)
            count += static_cast<int>(Pieces()[piece].animals.size());
        count = std::max(minimum, count);
        // Two cells per animal, and the room a piece's block takes beyond its animals' cells.
        double fill = local.Uniform(0.70, 0.95);
        int extra = 0;
        for (int piece : knobs.pieces)
            extra += BlockCells(piece, spacing) - 2 * static_cast<int>(Pieces()[piece].animals.size());
        int cells = static_cast<int>(std::ceil(2 * count / fill)) + extra;
        // A board of more cells would fit below a fingertip's size: fewer animals of filler then.
        if (request.difficult) cells = std::min(cells, MaxDifficultCells);
        ShapeKind kind = knobs.pieces.empty() || !request.difficult ? PickShape(local, request.difficult)
                                                                    : ShapeKind::Rectangle;
        Silhouette shape =
            kind == ShapeKind::Letter ? LetterWithCells(cells, local) : SilhouetteWithCells(kind, cells);
        int missing = 0;
        std::vector<Slot> placed = Builder(shape, spacing).Build(count, knobs, local, &missing);
        if (static_cast<int>(placed.size()) < minimum || missing > 0) continue;
        PhaseDefinition phase = ToPhase(placed, name, request.difficult, request.balanceKinds, local);
        Evaluated e = Evaluate(phase, request.difficult, request.trapRuns, local.Next(), request.cancel);
        StopIfCancelled(request.cancel); // a measure cut short says nothing about the candidate
        if (!e.ok) continue;
        // A difficult phase where no choice loses is a breather: kept short.
        if (request.difficult && e.measured.sensible <= 0 &&
            static_cast<int>(placed.size()) > MaxBreatherAnimals)
            continue;
        ++built;
        double score = Distance(e.measured, request.target) +
                       0.6 * std::abs(static_cast<int>(placed.size()) - count) / static_cast<double>(count);
        if (score < bestScore) {
            bestScore = score;
            best = std::move(phase);
        }
    }
    return best;
}

} // namespace

PhaseDefinition GeneratePhase(const PhaseRequest& request, LevelRandom& random, const std::string& name) {
    // When no candidate passes (no room for the pieces, a fit below a fingertip, a figure not
    // proved), ask for less: fewer animals, then one bump fewer.
    PhaseRequest asked = request;
    for (int retry = 0;; ++retry) {
        PhaseDefinition phase = BestCandidate(asked, random, name);
        if (!phase.animals.empty() || retry == 6) return phase;
        asked.animals = std::max(asked.pieces.empty() && asked.lead < 0 ? 6 : 0, asked.animals - 3);
        if (retry % 2 == 1) {
            if (!asked.pieces.empty()) asked.pieces.pop_back();
            if (retry >= 3) asked.lead = -1;
            asked.target.bumps = std::max(0.0, asked.target.bumps - 1);
        }
    }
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
constexpr int TutorialLevels = 2;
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

// Levels 1-5 teach the rule (no trap, no bump) and were laid out, kinds and all, before the
// kinds were balanced: they stay as they were.
constexpr int TeachingLevels = 5;

bool IsBreather(int index) {
    return index % 5 == 4;
}

// How far into the curve a level is: 0 at the first bump level, 1 at the last level.
double Progress(int index, int count) {
    const int first = FirstBumpLevel - 1;
    if (index <= first || count <= first + 1) return 0;
    return std::min(1.0, static_cast<double>(index - first) / (count - 1 - first));
}

struct PhasePlan {
    int animals{0}; // besides the pieces'
    PhaseTarget target;
    std::vector<int> pieces;
    int lead{-1};
    std::vector<int> offer;
};

struct LevelPlan {
    PhasePlan easy;
    std::vector<PhasePlan> hard;
};

// A phase whose target failure is this high leads with a trap piece.
constexpr double LeadFailure = 0.2;

// The trap pieces in the curve by this level (1-based), and the one it brings in, if any.
std::vector<int> TrapPiecesBy(int level, int* introduced) {
    std::vector<int> pieces;
    *introduced = -1;
    for (int i = 0; i < static_cast<int>(Pieces().size()); ++i) {
        const Piece& piece = Pieces()[i];
        if (*piece.family == '\0' || piece.firstLevel <= 0 || piece.firstLevel > level) continue;
        pieces.push_back(i);
        if (piece.firstLevel == level) *introduced = i;
    }
    return pieces;
}

LevelPlan PlanLevel(int index, int count, LevelRandom& random) {
    const double p = Progress(index, count);
    const bool breather = IsBreather(index);
    const int level = index + 1;
    LevelPlan plan;
    // The easy phase: a warm-up that grows a little; careless traps only once the curve is under way.
    double easyP = breather ? p * 0.5 : p;
    plan.easy.animals = std::clamp(4 + static_cast<int>(std::lround(easyP)) + random.Range(-1, 1), 4, 5);
    plan.easy.target.trap = easyP < 0.15 ? 0 : 0.15 * easyP;
    int hardPhases = index < 30 || breather ? 1 : 2;
    for (int j = 0; j < hardPhases; ++j) {
        PhasePlan hard;
        hard.target = DifficultyTarget(index, count, j + 1);
        // Each phase meets whole bumps and the failure rates its rings make: spread around the
        // target, the phases of a tenth meet it on average instead of all rounding the same way.
        if (hard.target.bumps >= 1 && !breather) {
            hard.target.bumps = std::max(1.0, hard.target.bumps + random.Uniform(-0.5, 0.5));
            hard.target.sensible = std::max(0.0, hard.target.sensible + random.Uniform(-0.05, 0.05));
        }
        if (level < FirstBumpLevel) {
            hard.animals = std::clamp(10 + 2 * j + random.Range(-2, 2), 8, 26);
        } else if (level == FirstBumpLevel) {
            // A short board: one ring that any bump opens, with a few animals to clear first.
            hard.animals = 4;
            hard.pieces = {Ring};
        } else if (breather) {
            // A breather's one bump, when it has one, is a ring that any bump opens.
            if (hard.target.bumps > 0) hard.pieces = {Ring};
            int n = std::clamp(8 + static_cast<int>(std::lround(4 * p)) + random.Range(-1, 1), 6,
                               MaxBreatherAnimals);
            hard.animals = n - (hard.pieces.empty() ? 0 : 4);
        } else {
            // The difficulty comes from the pieces, the filler stays short. A trap piece comes in
            // alone on a small board; after that each phase draws on one of the families met so
            // far, the families in turn (its pieces and plain rings), and leads with one of its
            // pieces once the target asks for more than a plain ring's failure.
            int introduced = -1;
            std::vector<int> traps = TrapPiecesBy(level, &introduced);
            hard.animals = std::max(0, 1 + random.Range(-1, 1));
            if (introduced >= 0 && j == 0) {
                hard.pieces = {introduced};
            } else if (!traps.empty()) {
                std::vector<std::string> families;
                for (int piece : traps) {
                    if (std::find(families.begin(), families.end(), Pieces()[piece].family) == families.end())
                        families.push_back(Pieces()[piece].family);
                }
                const std::string& family = families[(index + 3 * j) % families.size()];
                for (int piece : traps) {
                    if (family == Pieces()[piece].family) hard.offer.push_back(piece);
                }
                // A lead sets the phase's family; what comes after it may be of any family, so
                // that a family of gentle pieces does not hold a high target down.
                // Of the family's pieces, the lead is the one whose failure is nearest the target.
                if (hard.target.sensible >= LeadFailure) {
                    auto gap = [&](int piece) {
                        return std::fabs(Pieces()[piece].sensibleFailure - hard.target.sensible);
                    };
                    hard.lead = *std::min_element(hard.offer.begin(), hard.offer.end(),
                                                  [&](int a, int b) { return gap(a) < gap(b); });
                    hard.offer = traps;
                }
            }
        }
        plan.hard.push_back(hard);
    }
    return plan;
}

} // namespace

PhaseTarget DifficultyTarget(int index, int count, int phase) {
    PhaseTarget target;
    if (index + 1 < FirstBumpLevel) {
        // Teaching levels: no trap at all up to the fifth, then a careless one.
        target.trap = index < 5 ? 0 : 0.1;
        return target;
    }
    if (index + 1 == FirstBumpLevel) return {0, 1, 1};
    const double p = Progress(index, count);
    const double later = phase > 1 ? 1 : 0;
    if (IsBreather(index)) {
        // A breather: at most one bump, and never a wrong one.
        target.bumps = p < 0.3 ? 0 : 1;
        target.trap = target.bumps > 0 ? 0.5 : 0.1 + 0.3 * p;
        return target;
    }
    target.bumps = 1 + 2.2 * p + 0.2 * later;
    // Convex: the pieces' whole failures overshoot small targets and combine short of large ones.
    target.sensible = std::min(0.75, 0.03 + 0.66 * std::pow(p, 1.4) + 0.05 * later);
    target.trap = std::min(0.95, 0.5 + 0.4 * p);
    return target;
}

std::string GenerateCommand(const GenerateOptions& options) {
    return "trelix-levels generate --count " + std::to_string(options.count) + " --seed " +
           std::to_string(options.seed) + " --candidates " + std::to_string(options.candidates) + " --runs " +
           std::to_string(options.trapRuns);
}

std::optional<GenerateOptions> ParseGenerateCommand(std::string_view command) {
    std::vector<std::string_view> words;
    for (size_t at = 0; at < command.size();) {
        size_t end = std::min(command.find(' ', at), command.size());
        if (end > at) words.push_back(command.substr(at, end - at));
        at = end + 1;
    }
    if (words.size() < 2 || words[0] != "trelix-levels" || words[1] != "generate" || words.size() % 2 != 0)
        return std::nullopt;
    auto whole = [](std::string_view text, auto& value) {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    };
    GenerateOptions options;
    bool count = false, seed = false;
    for (size_t i = 2; i < words.size(); i += 2) {
        const std::string_view name = words[i], value = words[i + 1];
        bool read = false;
        if (name == "--seed") {
            read = seed = whole(value, options.seed);
        } else {
            int* field = name == "--count"        ? &options.count
                         : name == "--candidates" ? &options.candidates
                         : name == "--runs"       ? &options.trapRuns
                                                  : nullptr;
            read = field && whole(value, *field) && *field > 0;
            count = count || (read && name == "--count");
        }
        if (!read) return std::nullopt;
    }
    if (!count || !seed) return std::nullopt;
    return options;
}

namespace {

// The index-th level's own stream of the seed, so levels can be built side by side, or one alone,
// and come out the same.
LevelRandom LevelStream(std::uint64_t seed, int index) {
    LevelRandom master(seed);
    master.Skip(static_cast<std::uint64_t>(index));
    return master.Fork(static_cast<std::uint64_t>(index));
}

// A level planned as the set's level `grade` (0-based), drawn from `random`.
LevelDefinition BuildLevel(const GenerateOptions& options, int grade, LevelRandom random,
                           const std::atomic<bool>* cancel = nullptr) {
    if (grade < TutorialLevels) return Tutorial(grade);
    LevelDefinition level;
    level.id = std::to_string(grade + 1);
    LevelPlan plan = PlanLevel(grade, options.count, random);
    // An easy phase asks for no pieces of its own: no pieces, no lead, nothing on offer.
    PhaseRequest easy{
        plan.easy.animals, false, plan.easy.target, options.candidates, options.trapRuns, {}, -1, {}, true};
    easy.cancel = cancel;
    level.phases.push_back(GeneratePhase(easy, random, "Easy"));
    for (const PhasePlan& hard : plan.hard) {
        PhaseRequest request{hard.animals, true,      hard.target, options.candidates,      options.trapRuns,
                             hard.pieces,  hard.lead, hard.offer,  grade >= TeachingLevels, cancel};
        level.phases.push_back(GeneratePhase(request, random, "Difficult"));
    }
    return level;
}

} // namespace

LevelDefinition GenerateLevel(const GenerateOptions& options, int index) {
    return BuildLevel(options, index, LevelStream(options.seed, index));
}

int EndlessGrade(int count, int number) {
    // The last tenth as `stats` counts tenths: the positions p with p * 10 / count == 9.
    const int first = std::clamp((9 * count + 9) / 10, TutorialLevels, std::max(TutorialLevels, count - 1));
    const int band = std::max(1, count - first);
    const long long past = static_cast<long long>(number) - count - 1;
    return first + static_cast<int>(((past % band) + band) % band);
}

bool SolverProvesPhase(const LevelDefinition& level, int phase, const std::atomic<bool>* cancel) {
    return Solve(TrelixBoard::ForPhase(level, phase), {.cancel = cancel}).status == SolveStatus::Solved;
}

std::optional<EndlessLevel> GenerateEndlessLevel(const GenerateOptions& set, int number,
                                                 const PhaseProof& proves, const std::atomic<bool>* cancel) {
    const int grade = EndlessGrade(set.count, number);
    for (int attempt = 0; attempt < EndlessAttempts; ++attempt) {
        LevelRandom random = LevelStream(set.seed, number - 1);
        if (attempt > 0) random = random.Fork(static_cast<std::uint64_t>(attempt));
        LevelDefinition level = BuildLevel(set, grade, random, cancel);
        level.id = std::to_string(number);
        bool proven = true;
        for (int phase = 0; proven && phase < static_cast<int>(level.phases.size()); ++phase) {
            proven = proves(level, phase, cancel);
            StopIfCancelled(cancel); // a proof cut short is no answer
        }
        if (proven) return EndlessLevel{std::move(level), attempt};
    }
    return std::nullopt;
}

LevelDatabase GenerateLevels(const GenerateOptions& options) {
    LevelDatabase database;
    database.source = GenerateCommand(options);
    database.generatedAt = "reproducible: the same command writes the same file";
    database.levels.resize(options.count);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int index; (index = next++) < options.count;)
            database.levels[index] = GenerateLevel(options, index);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < options.threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    for (const LevelDefinition& level : database.levels)
        database.order.push_back(level.id);
    return database;
}

} // namespace TrelixPort::LevelTool
