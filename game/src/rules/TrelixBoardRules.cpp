/*
 * Finds which animal blocks another, works out how far a tapped animal runs and how a phase is
 * scaled onto the level area, and plays taps on a board held in memory. The static rules turn a
 * facing into a ray along an axis, clip it against a target's turned box and convert the nearest
 * hit into a run. The board does the same arithmetic from stored cosines, sines and bounds, and
 * remembers nearest obstacles, so a removal or move must drop or correct the answers it affects.
 * Building a board for a phase goes from difficulty to fit, then to spaced positions and the
 * matrix into the level area. A tap plans from the resting state, moves the animal, and only then
 * settles whether it stays.
 */
#include "rules/TrelixBoardRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace TrelixPort {

using engine::Matrix2D;
using engine::Vec2;

// ---- Facing and angles ---------------------------------------------------------------------

float TrelixBoardRules::RoundHalfEven(float value) {
    float rounded = std::round(value); // halves away from zero
    // Halving an exact tie leaves a fraction of .25 or .75, which rounds without a tie, and
    // doubling the result gives an even number: 2.5 -> 1.25 -> 1 -> 2, and 3.5 -> 1.75 -> 2 -> 4.
    if (std::fabs(value - std::trunc(value)) == 0.5f) rounded = 2.0f * std::round(value * 0.5f);
    return rounded;
}

float TrelixBoardRules::NormalizeAngle(float degrees) {
    // Rounding comes before wrapping. 359.6 becomes 360 and then 0; wrapped first, it would round
    // up to 360 and leave the half-open range.
    float a = RoundHalfEven(degrees);
    // fmod keeps the sign of its argument, so the inner result is moved up by a full turn before
    // the second fmod: -90 -> 270.
    a = std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f);
    return a == 0 ? 0.0f : a; // no negative zero
}

Vec2 TrelixBoardRules::Direction(float angle) {
    static constexpr Vec2 Quarters[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // Halves go to the even quarter, so 45 degrees gives quarter 0 and 135 degrees gives quarter
    // 2. The wrap below brings negative quarters into the table: -90 -> -1 -> 3.
    float q = RoundHalfEven(angle / 90.0f);
    float quarter = std::fmod(std::fmod(q, 4.0f) + 4.0f, 4.0f);
    return Quarters[static_cast<int>(quarter) & 3];
}

// ---- The ray-box test ----------------------------------------------------------------------

bool TrelixBoardRules::Slab(float origin, float direction, float minimum, float maximum, float& near,
                            float& far) {
    // A nearly parallel ray would divide by almost zero below. It can't enter or leave this slab
    // along its length, so only the origin's place counts.
    if (std::fabs(direction) < ParallelTolerance) return origin >= minimum && origin <= maximum;
    float t1 = (minimum - origin) / direction;
    float t2 = (maximum - origin) / direction;
    // Which face is met first depends on the sign of the direction, hence the min and max. near
    // and far hold the interval shared by the slabs tested so far, so both axes must be passed the
    // same pair.
    near = std::max(near, std::min(t1, t2));
    far = std::min(far, std::max(t1, t2));
    return far >= 0 && far >= near;
}

bool TrelixBoardRules::RayIntersectsAnimal(Vec2 origin, Vec2 direction, Vec2 targetPosition,
                                           float targetAngle, float& distance) {
    // Turning by minus the target's angle brings the ray into the frame where the box is aligned
    // with the axes.
    Vec2 turn = CosSin(-targetAngle);
    return RayIntersectsBox(origin, direction, targetPosition, turn.x, turn.y, distance);
}

bool TrelixBoardRules::RayIntersectsBox(Vec2 origin, Vec2 direction, Vec2 targetPosition, float c, float s,
                                        float& distance) {
    Vec2 r = origin - targetPosition;
    float ox = c * r.x - s * r.y;
    float oy = s * r.x + c * r.y;
    float dx = c * direction.x - s * direction.y;
    float dy = s * direction.x + c * direction.y;
    // Starting at 0 ignores whatever lies behind the origin. For a ray from (0, 0) along (0, -1)
    // and an unturned target at (0, -200), x is parallel and passes, and y gives 115 and 285, so
    // the hit distance is 115.
    float near = 0;
    float far = RayFar;
    if (!Slab(ox, dx, -ColliderWidth / 2, ColliderWidth / 2, near, far) ||
        !Slab(oy, dy, -ColliderHeight / 2, ColliderHeight / 2, near, far)) {
        distance = 0;
        return false;
    }
    // near stays 0 when the origin is inside the box, and the exit distance is used instead. The
    // same happens when the entry is no more than 1 unit ahead.
    distance = near > MinHitDistance ? near : far;
    return distance > MinHitDistance;
}

// ---- Obstacle search -----------------------------------------------------------------------

int TrelixBoardRules::FindNearestObstacle(std::span<const BoardAnimal> animals, int source,
                                          float& hitDistance) {
    // The source index is not checked here, so it must be a valid entry.
    const BoardAnimal& from = animals[source];
    Vec2 direction = Direction(from.angle);
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(animals.size()); ++i) {
        const BoardAnimal& candidate = animals[i];
        if (i == source || !candidate.active || candidate.escaping) continue;
        float d = 0;
        if (RayIntersectsAnimal(from.position, direction, candidate.position, candidate.angle, d) &&
            d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    hitDistance = best < 0 ? 0 : bestDistance;
    return best;
}

// ---- What a tap does -----------------------------------------------------------------------

TapPlan TrelixBoardRules::PlanTap(Vec2 position, float angle, int obstacle, float hitDistance) {
    Vec2 direction = Direction(angle);
    TapPlan plan;
    plan.obstacle = obstacle;
    if (obstacle < 0) {
        plan.escape = true;
        plan.travel = EscapeDistance;
        plan.target = position + direction * EscapeDistance;
        plan.duration = EscapeDuration;
        return plan;
    }
    plan.escape = false;
    plan.hitDistance = hitDistance;
    // A hit at 115 gives a run of 27, whose 0.023 s is raised to the minimum of 0.1 s. A hit at 60
    // gives no run at all, yet the plan still lasts 0.1 s.
    plan.travel = std::max(hitDistance - StopGap, 0.0f);
    plan.target = position + direction * plan.travel;
    plan.duration = engine::Clamp(plan.travel / BumpSpeed, BumpMinDuration, BumpMaxDuration);
    return plan;
}

// ---- The level area and its playable area --------------------------------------------------

LevelAreaFrame TrelixBoardRules::PlaceLevelArea(const engine::Rect& room) {
    float scale = std::min({1.0f, room.width / BoardRoom.width, room.height / BoardRoom.height});
    if (!(scale >= MinLevelAreaScale)) scale = MinLevelAreaScale; // NaN included
    // The origin is chosen so that both centres coincide. A room 600 wide and 934 high centred on
    // (0, 30) gives scale 0.8 and origin (0, 6), since the board room's own centre is (0, 30).
    return {scale, room.Center() - BoardRoom.Center() * scale};
}

// Points exactly on the edge count as inside: x from -365 to 365 and y from -490 to 505.
bool TrelixBoardRules::IsOutsidePlayableArea(Vec2 p) {
    Vec2 mn = PlayableArea.Min();
    Vec2 mx = PlayableArea.Max();
    return p.x < mn.x || p.x > mx.x || p.y < mn.y || p.y > mx.y;
}

// ---- Difficulty and the phase fit ----------------------------------------------------------

bool TrelixBoardRules::IsDifficultName(std::string_view name) {
    static constexpr std::string_view Difficult = "difficult";
    // Equal lengths are required first, which also keeps the index into Difficult in range below.
    if (name.size() != Difficult.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char ch = name[i];
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != Difficult[i]) return false;
    }
    return true;
}

bool TrelixBoardRules::IsDifficultPhase(int phaseIndex, const PhaseDefinition* phase) {
    // The phase is not read for later indices, so it may be null; a null first phase counts as not
    // difficult.
    if (phaseIndex > 0) return true;
    return phase != nullptr && IsDifficultName(phase->name);
}

Vec2 TrelixBoardRules::Rotate(Vec2 v, float degrees) {
    Vec2 turn = CosSin(degrees);
    return {v.x * turn.x - v.y * turn.y, v.x * turn.y + v.y * turn.x};
}

Vec2 TrelixBoardRules::CosSin(float degrees) {
    float rest = std::fmod(degrees, 360.0f);
    if (std::fmod(rest, 90.0f) == 0) {
        static constexpr Vec2 Quarters[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        // Adding 4 before the remainder makes negative turns index the table correctly: -90 gives
        // -1, then 3, which is (0, -1).
        int quarter = static_cast<int>(rest / 90.0f); // -3 .. 3
        return Quarters[(quarter + 4) % 4];
    }
    float theta = degrees * DegreesToRadians;
    return {std::cos(theta), std::sin(theta)};
}

namespace {

struct Extents {
    float xMin{0};
    float xMax{0};
    float yMin{0};
    float yMax{0};
};

template <typename PointOf> Extents ExtentsOf(const std::vector<AnimalDefinition>& animals, PointOf pointOf) {
    Extents e;
    for (size_t i = 0; i < animals.size(); ++i) {
        Vec2 p = pointOf(animals[i]);
        // The first point seeds all four bounds. Starting from the zeros would pull the origin
        // into the extents of a group lying wholly to one side; an empty list does keep those
        // zeros.
        if (i == 0) {
            e = {p.x, p.x, p.y, p.y};
            continue;
        }
        e.xMin = std::min(e.xMin, p.x);
        e.xMax = std::max(e.xMax, p.x);
        e.yMin = std::min(e.yMin, p.y);
        e.yMax = std::max(e.yMax, p.y);
    }
    return e;
}

// The shift that brings [low, high] back inside [-limit, limit]; the low side wins when both overflow.
float ShiftInside(float low, float high, float limit) {
    // With a limit of 350, a low end at -400 gives +50 and a high end at 380 gives -30.
    if (low < -limit) return -limit - low;
    if (high > limit) return limit - high;
    return 0;
}

} // namespace

PhaseFit TrelixBoardRules::CalculateFit(const LevelDefinition& level, const PhaseDefinition& phase,
                                        bool difficult) {
    PhaseFit fit;
    float v = std::max(0.1f, difficult ? DifficultAnimalSpacingScale : EasyAnimalSpacingScale);
    fit.animalSpacingScale = v;
    if (!difficult) {
        Extents e = ExtentsOf(phase.animals, [](const AnimalDefinition& a) { return Vec2{a.x, a.y}; });
        // A scale of 0 makes that axis's limit infinite, so the other axis decides.
        float fx = 570.0f / (std::max(200.0f, e.xMax - e.xMin + 190.0f) * std::fabs(phase.scaleX));
        float fy = 720.0f / (std::max(200.0f, e.yMax - e.yMin + 190.0f) * std::fabs(phase.scaleY));
        // The tighter axis decides. Centres spread over 400 by 500 at unit scales give 570 / 590 =
        // 0.966 and 720 / 690 = 1.043, so the scale is 0.966. This branch ignores rotation and
        // leaves the position correction untouched.
        fit.scale = engine::Clamp(std::min(fx, fy), 0.32f, 1.08f);
        return fit;
    }

    // Extents are measured after both turns, because the limits below are along the level area's
    // axes, not the phase's.
    float theta = level.gameAngle + phase.angle;
    Extents r = ExtentsOf(phase.animals, [&](const AnimalDefinition& a) {
        return Rotate({a.x * phase.scaleX, a.y * phase.scaleY}, theta);
    });
    float w = std::max(1.0f, r.xMax - r.xMin);
    float h = std::max(1.0f, r.yMax - r.yMin);
    // 604 and 764 are the full ranges of 700 and 860 less a margin of 48 on both sides. A width of
    // 600 spaced by 1.2 is 720, giving 604 / 720 = 0.839.
    float scale = std::min({1.0f, 604.0f / std::max(1.0f, v * w), 764.0f / std::max(1.0f, v * h)});
    fit.scale = engine::Clamp(scale, 0.25f, 1.0f);

    Vec2 centre = Vec2{level.gameX, level.gameY} +
                  Rotate({phase.x + phase.groupX, phase.y + phase.groupY}, level.gameAngle);
    // The extents were taken before spacing and fit, so both factors are applied to them here.
    float k = fit.scale * fit.animalSpacingScale;
    constexpr float Margin = 48;
    // With the centre at x = 100 and scaled extents of -302 to 302, the padded span is -250 to
    // 450, so dx is -100.
    float dx = ShiftInside(centre.x + r.xMin * k - Margin, centre.x + r.xMax * k + Margin, 350);
    float dy = ShiftInside(centre.y + r.yMin * k - Margin, centre.y + r.yMax * k + Margin, 430);
    // Carry the shift back into the board's frame.
    Vec2 turn = CosSin(level.gameAngle);
    // The phase node sits under the turned board root, so the shift is rotated by minus gameAngle.
    // At 90 degrees a shift of (-100, 0) is stored as (0, 100), which the board root turns back
    // into (-100, 0).
    fit.positionCorrection = {dx * turn.x + dy * turn.y, dy * turn.x - dx * turn.y};
    return fit;
}

// ---- The phase's frame ---------------------------------------------------------------------

Matrix2D TrelixBoardRules::PhaseToLevelArea(const LevelDefinition& level, const PhaseDefinition& phase,
                                            const PhaseFit& fit) {
    Matrix2D board = Matrix2D::TRS({level.gameX, level.gameY}, level.gameAngle, {1, 1});
    Vec2 at = Vec2{phase.x + phase.groupX, phase.y + phase.groupY} + fit.positionCorrection;
    Matrix2D node = Matrix2D::TRS(at, phase.angle, {fit.scale * phase.scaleX, fit.scale * phase.scaleY});
    // The node's transform applies first, then the board's. The spacing factor is deliberately
    // absent: AnimalPosition has already put it into the positions, and adding it here would count
    // it twice.
    return board * node;
}

Vec2 TrelixBoardRules::AnimalPosition(const AnimalDefinition& animal, float spacingScale) {
    float s = std::max(0.1f, spacingScale);
    return {animal.x * s, animal.y * s};
}

// ---- TrelixBoard ---------------------------------------------------------------------------

TrelixBoard::TrelixBoard(std::vector<BoardAnimal> animals, const Matrix2D& phaseToLevelArea)
    : _animals(std::move(animals)), _phaseToLevelArea(phaseToLevelArea) {
    // Shapes and obstacles share the animals' indices. Obstacle entries start out invalid and are
    // filled when first asked for.
    _shapes.resize(_animals.size());
    _obstacles.resize(_animals.size());
    for (size_t i = 0; i < _animals.size(); ++i) {
        const BoardAnimal& a = _animals[i];
        if (a.active && !a.escaping) ++_remaining;
        Shape& shape = _shapes[i];
        // The very expression of RayIntersectsAnimal, so the cached values are the same floats.
        Vec2 turn = TrelixBoardRules::CosSin(-a.angle);
        shape.cosine = turn.x;
        shape.sine = turn.y;
        shape.direction = TrelixBoardRules::Direction(a.angle);
        constexpr float HalfW = TrelixBoardRules::ColliderWidth / 2;
        constexpr float HalfH = TrelixBoardRules::ColliderHeight / 2;
        constexpr float Margin = 1; // far above the rounding of the exact test
        float ac = std::fabs(shape.cosine);
        float as = std::fabs(shape.sine);
        // These are the bounds of the turned box: an unturned one gives (46, 86), and one turned
        // by 90 degrees gives (86, 46).
        shape.halfExtent = {ac * HalfW + as * HalfH + Margin, as * HalfW + ac * HalfH + Margin};
    }
}

TrelixBoard TrelixBoard::ForPhase(const LevelDefinition& level, int phaseIndex) {
    // An index outside the level's phases yields an empty board instead of an error.
    if (phaseIndex < 0 || phaseIndex >= static_cast<int>(level.phases.size())) return {};
    const PhaseDefinition& phase = level.phases[phaseIndex];
    bool difficult = TrelixBoardRules::IsDifficultPhase(phaseIndex, &phase);
    PhaseFit fit = TrelixBoardRules::CalculateFit(level, phase, difficult);
    std::vector<BoardAnimal> animals;
    animals.reserve(phase.animals.size());
    for (const AnimalDefinition& def : phase.animals) {
        animals.push_back({TrelixBoardRules::AnimalPosition(def, fit.animalSpacingScale),
                           TrelixBoardRules::NormalizeAngle(def.angle), true, false});
    }
    return TrelixBoard(std::move(animals), TrelixBoardRules::PhaseToLevelArea(level, phase, fit));
}

// A cheap test that never says no when the exact test would hit: the ray runs along an axis,
// and the box lies within its axis-aligned bounds.
bool TrelixBoard::MayHit(int source, int target) const {
    Vec2 o = _animals[source].position;
    Vec2 d = _shapes[source].direction;
    Vec2 p = _animals[target].position;
    Vec2 h = _shapes[target].halfExtent;
    // Direction returns exact table values with one component 0, so comparing with 0 is reliable.
    // The first check is the sideways offset, the second whether the box lies entirely behind the
    // source.
    if (d.x != 0) {
        if (std::fabs(o.y - p.y) > h.y) return false;
        return d.x > 0 ? p.x + h.x >= o.x : p.x - h.x <= o.x;
    }
    if (std::fabs(o.x - p.x) > h.x) return false;
    return d.y > 0 ? p.y + h.y >= o.y : p.y - h.y <= o.y;
}

void TrelixBoard::ComputeObstacle(int index) const {
    const BoardAnimal& from = _animals[index];
    Vec2 direction = _shapes[index].direction;
    // A free path is cached too, as a valid entry with index -1, so it isn't searched for again.
    CachedObstacle best{-1, std::numeric_limits<float>::max(), true};
    for (int i = 0; i < Count(); ++i) {
        const BoardAnimal& candidate = _animals[i];
        if (i == index || !candidate.active || candidate.escaping || !MayHit(index, i)) continue;
        float d = 0;
        if (TrelixBoardRules::RayIntersectsBox(from.position, direction, candidate.position,
                                               _shapes[i].cosine, _shapes[i].sine, d) &&
            d < best.distance) {
            best.index = i;
            best.distance = d;
        }
    }
    if (best.index < 0) best.distance = 0;
    _obstacles[index] = best;
}

int TrelixBoard::Obstacle(int index, float* hitDistance) const {
    // This fills a mutable cache from a const method, so even read-only queries on one board must
    // not run on several threads at once without locking.
    if (!_obstacles[index].valid) ComputeObstacle(index);
    if (hitDistance) *hitDistance = _obstacles[index].distance;
    return _obstacles[index].index;
}

TapPlan TrelixBoard::Plan(int index) const {
    float d = 0;
    int obstacle = Obstacle(index, &d);
    return TrelixBoardRules::PlanTap(_animals[index].position, _animals[index].angle, obstacle, d);
}

void TrelixBoard::Remove(int index) {
    // Returning early keeps a second removal from lowering the remaining count again.
    if (!_animals[index].active) return;
    _animals[index].active = false;
    --_remaining;
    // Losing a candidate only matters to those it was blocking.
    for (CachedObstacle& cached : _obstacles) {
        if (cached.valid && cached.index == index) cached.valid = false;
    }
}

void TrelixBoard::MoveTo(int index, Vec2 position) {
    // A blocked animal with no room to run lands here, and all cached answers stay valid.
    if (_animals[index].position == position) return;
    _animals[index].position = position;
    _obstacles[index].valid = false;
    const Shape& moved = _shapes[index];
    for (int i = 0; i < Count(); ++i) {
        CachedObstacle& cached = _obstacles[i];
        if (i == index || !cached.valid || !_animals[i].active) continue;
        // If the mover was the nearest obstacle, another animal may be nearer now, so the whole
        // search is redone on the next query.
        if (cached.index == index) {
            cached.valid = false;
            continue;
        }
        float d = 0;
        if (!MayHit(i, index) ||
            !TrelixBoardRules::RayIntersectsBox(_animals[i].position, _shapes[i].direction, position,
                                                moved.cosine, moved.sine, d))
            continue;
        // Otherwise the mover can only matter as a new, nearer obstacle. A free entry stores
        // distance 0, so it needs its own test. On equal distances the lower index wins, as in the
        // full search: with obstacle 5 cached at 115, mover 2 at 115 replaces it and mover 7 does
        // not.
        if (cached.index < 0 || d < cached.distance || (d == cached.distance && index < cached.index))
            cached = {index, d, true};
    }
}

TapOutcome TrelixBoard::Tap(int index) {
    TapOutcome outcome;
    if (index < 0 || index >= Count() || !_animals[index].active) return outcome;
    outcome.plan = Plan(index);
    if (outcome.plan.escape) {
        Remove(index);
        outcome.result = TapResult::Escaped;
        return outcome;
    }
    MoveTo(index, outcome.plan.target);
    // The stop is resolved as the controller does once the run has ended.
    if (IsOutsidePlayableArea(index)) {
        Remove(index);
        outcome.result = TapResult::RemovedOutside;
    } else if (Obstacle(index) < 0) {
        Remove(index);
        outcome.result = TapResult::EscapedAfterStop;
    } else {
        outcome.result = TapResult::Stopped;
    }
    return outcome;
}

bool TrelixBoard::IsStuck() const {
    // An empty board is finished, not stuck; without this the loop would find no free animal and
    // report a deadlock.
    if (_remaining == 0) return false;
    for (int i = 0; i < Count(); ++i) {
        if (_animals[i].active && Obstacle(i) < 0) return false;
    }
    return true;
}

Vec2 TrelixBoard::LevelAreaPosition(int index) const {
    return _phaseToLevelArea.TransformPoint(_animals[index].position);
}

bool TrelixBoard::IsOutsidePlayableArea(int index) const {
    return TrelixBoardRules::IsOutsidePlayableArea(LevelAreaPosition(index));
}

int TrelixBoard::RecycleStrandedAnimals() {
    int removed = 0;
    for (int i = 0; i < Count(); ++i) {
        if (_animals[i].active && IsOutsidePlayableArea(i)) {
            // Removal only clears a flag, so indices stay stable while the loop runs.
            Remove(i);
            ++removed;
        }
    }
    return removed;
}

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    // Each step depends on the previous hash, so the order of the mixed values matters.
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 29);
}

std::uint64_t Bits(float f) {
    if (f == 0) f = 0; // -0 and +0 are the same place
    std::uint32_t u;
    // Copying the bytes reads the float's bit pattern without breaking the aliasing rules.
    std::memcpy(&u, &f, sizeof u);
    return u;
}

} // namespace

std::uint64_t TrelixBoard::StateHash() const {
    std::uint64_t h = 0x84222325CBF29CE4ull;
    for (int i = 0; i < Count(); ++i) {
        const BoardAnimal& a = _animals[i];
        if (!a.active) continue;
        // Mixing in the index tells apart boards where different animals remain. Angles are left
        // out since taps don't change them, so hashes are comparable only between boards built
        // from the same phase.
        h = Mix(h, static_cast<std::uint64_t>(i));
        h = Mix(h, Bits(a.position.x) << 32 | Bits(a.position.y));
    }
    return Mix(h, static_cast<std::uint64_t>(_remaining));
}

} // namespace TrelixPort
