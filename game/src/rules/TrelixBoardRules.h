#pragma once
// The board's geometric rules as pure functions, and a board model that applies taps with them.
// No engine object is involved: the game controller and the animal forward to these functions,
// and the level tool (solver, validator, generator) calls the very same code, so a level the tool
// calls solvable plays the same way in the game.
//
// Sections:
//   TrelixBoardRules  constants; facing and angles; the ray-box test; obstacle search; what a tap
//                     does; the level area and its playable area; difficulty and the phase fit;
//                     the phase's frame
//   TrelixBoard       a phase's animals at rest, with taps applied one after the other
//
// What the game feeds in:
//   - Positions are the animals' anchored positions inside the phase root, in its local units;
//     angles are the animals' `Angle` (whole degrees in [0, 360), see NormalizeAngle).
//   - FindNearestObstacle takes one BoardAnimal per entry of `_animals`, in the same order
//     (ties go to the earlier entry): { Position, Angle, IsActive, IsEscaping }. An animal that is
//     still running to a stop counts where it is now.
//   - IsOutsidePlayableArea takes the animal's position in the level area's frame (world position
//     converted by the engine into the level area node, then by the board's LevelAreaFrame).
//   - CalculateFit takes the level and the phase and the result of IsDifficultPhase; the
//     controller stores PhaseFit::animalSpacingScale and ::positionCorrection in its fields.
//   - PhaseToLevelArea is the transform the controller builds with nodes (board root, then phase
//     root), up to the LevelAreaFrame the game puts around it for the screen it runs on.

#include "rules/TrelixLevelRecords.h"

#include <cstdint>
#include <engine/math/Math.h>
#include <span>
#include <string_view>
#include <vector>

namespace TrelixPort {

// One animal as the rules see it.
struct BoardAnimal {
    engine::Vec2 position;
    float angle{0}; // whole degrees in [0, 360)
    bool active{true};
    bool escaping{false};
};

// What a tap with no tool selected does, decided before anything moves.
struct TapPlan {
    bool escape{true};    // free path: run off the board
    int obstacle{-1};     // index of the first animal in the way, or -1
    float hitDistance{0}; // distance at which the ray meets the obstacle's box
    float travel{0};      // how far the animal runs
    engine::Vec2 target;  // where the run ends (anchored position)
    float duration{0};    // seconds
};

// Where the level area's frame sits in the level area node: the frame's origin in the node's local
// units, and the frame's scale (the same on both axes).
struct LevelAreaFrame {
    float scale{1};
    engine::Vec2 origin;
    constexpr bool operator==(const LevelAreaFrame&) const = default;
    // A point of the level area node's local space in the frame, and back.
    engine::Vec2 ToFrame(engine::Vec2 local) const { return (local - origin) / scale; }
    engine::Vec2 FromFrame(engine::Vec2 point) const { return origin + point * scale; }
};

struct PhaseFit {
    float scale{1};                  // scale of the phase node, before scaleX / scaleY
    float animalSpacingScale{1};     // factor on every animal position
    engine::Vec2 positionCorrection; // shift of the phase node that keeps it on screen
};

struct TrelixBoardRules {
    // ---- Constants ------------------------------------------------------------------------
    static constexpr float ColliderWidth = 90;   // obstacle box across the facing axis
    static constexpr float ColliderHeight = 170; // obstacle box along the facing axis
    static constexpr float ParallelTolerance = 0.0001f;
    static constexpr float RayFar = 100000;
    static constexpr float MinHitDistance = 1; // a hit counts only beyond this
    static constexpr float StopGap = 88;       // a blocked animal stops this short of its obstacle
    static constexpr float BumpSpeed = 1150;
    static constexpr float BumpMinDuration = 0.1f;
    static constexpr float BumpMaxDuration = 0.55f;
    static constexpr float EscapeDistance = 1700;
    static constexpr float EscapeDuration = 0.72f;
    static constexpr engine::Rect PlayableArea{-365, -490, 730, 995}; // the level area's frame
    static constexpr float DegreesToRadians = 0.017453292f;
    static constexpr float EasyAnimalSpacingScale = 1.0f;
    static constexpr float DifficultAnimalSpacingScale = 1.2f;

    // ---- Facing and angles ----------------------------------------------------------------
    // Rounds to the nearest whole number, halves to the even neighbour (89.5 -> 90, 90.5 -> 90).
    static float RoundHalfEven(float value);
    // The angle an animal holds: rounded to a whole degree, brought into [0, 360).
    static float NormalizeAngle(float degrees);
    // The facing direction: the angle rounded to a quarter turn (halves to even), as a unit
    // vector along an axis: 0 -> (0, -1), 90 -> (1, 0), 180 -> (0, 1), 270 -> (-1, 0).
    static engine::Vec2 Direction(float angle);

    // ---- The ray-box test -----------------------------------------------------------------
    // One axis of the test. A ray parallel to the slab (|direction| < 0.0001) passes when the
    // origin lies within [minimum, maximum], bounds included, and leaves near/far alone.
    static bool Slab(float origin, float direction, float minimum, float maximum, float& near, float& far);
    // The ray against a target's obstacle box, in the target's frame turned by its exact angle.
    // distance is where the ray enters the box, or where it leaves it when the origin is inside;
    // it is a hit only beyond 1 unit. On a miss distance is 0.
    static bool RayIntersectsAnimal(engine::Vec2 origin, engine::Vec2 direction, engine::Vec2 targetPosition,
                                    float targetAngle, float& distance);
    // The same with the target's rotation given as cos / sin of -angle (the board model keeps
    // them, since angles do not change under taps).
    static bool RayIntersectsBox(engine::Vec2 origin, engine::Vec2 direction, engine::Vec2 targetPosition,
                                 float cosine, float sine, float& distance);

    // ---- Obstacle search ------------------------------------------------------------------
    // The first animal in the path of animals[source] and the distance to it; -1 when the path is
    // free. Every other animal that is active and not escaping is a candidate; a candidate wins
    // only with a strictly smaller distance, so ties go to the earlier animal.
    static int FindNearestObstacle(std::span<const BoardAnimal> animals, int source, float& hitDistance);

    // ---- What a tap does ------------------------------------------------------------------
    // obstacle < 0: escape 1700 ahead in 0.72 s. Otherwise run max(d - 88, 0) ahead in
    // clamp(travel / 1150, 0.1, 0.55) s and stop.
    static TapPlan PlanTap(engine::Vec2 position, float angle, int obstacle, float hitDistance);

    // ---- The level area and its playable area ---------------------------------------------
    // Every figure of the board (the board root's gameX / gameY, the fit's rectangle, the
    // playable area) is in the level area's frame. On the 750 x 1334 design screen that frame is
    // the level area node's own space, origin at the screen's centre, and the room the HUD leaves
    // the board between its top and bottom bars is BoardRoom. On any other screen the frame is
    // scaled down (never up) until BoardRoom fits the room between the bars there, and centred
    // in it, so every screen shows the same board, only its size differs.
    static constexpr engine::Rect BoardRoom{-375, -437, 750, 934};
    static constexpr float MinLevelAreaScale = 0.1f; // a room too small for any board
    // The frame for this room between the bars (the level area node's local units).
    static LevelAreaFrame PlaceLevelArea(const engine::Rect& room);
    // The point is in the level area's frame.
    static bool IsOutsidePlayableArea(engine::Vec2 levelAreaPoint);

    // ---- Difficulty and the phase fit -----------------------------------------------------
    // Every phase after the first is difficult; the first only when named "Difficult" (any case).
    static bool IsDifficultPhase(int phaseIndex, const PhaseDefinition* phase);
    static bool IsDifficultName(std::string_view name);
    // Scale of the phase node, the spacing factor and the shift that keeps a difficult phase
    // (every animal centre plus a margin of 48) inside x in [-350, 350], y in [-430, 430] of the
    // level area.
    static PhaseFit CalculateFit(const LevelDefinition& level, const PhaseDefinition& phase, bool difficult);
    // R(theta) of the fit: degrees, counter-clockwise, with the game's degree factor.
    static engine::Vec2 Rotate(engine::Vec2 v, float degrees);
    // (cos, sin) of a turn in degrees, with the game's degree factor; exactly 0 and +-1 for
    // whole quarter turns, where float rounding would put a box's edge on either side of a ray.
    static engine::Vec2 CosSin(float degrees);

    // ---- The phase's frame ----------------------------------------------------------------
    // Phase root's local space -> level area (the space of the board root's anchored position):
    // the board root at (gameX, gameY) turned by gameAngle, the phase node at its position plus
    // the correction, turned by angle and scaled by the fit times (scaleX, scaleY).
    static engine::Matrix2D PhaseToLevelArea(const LevelDefinition& level, const PhaseDefinition& phase,
                                             const PhaseFit& fit);
    // An animal's anchored position in its phase root: its placement times the spacing factor
    // (a factor below 0.1 counts as 0.1).
    static engine::Vec2 AnimalPosition(const AnimalDefinition& animal, float spacingScale);
};

// ---- TrelixBoard -------------------------------------------------------------------------------

// What one tap did to the board.
enum class TapResult {
    Ignored,          // the animal is not on the board
    Escaped,          // ran off the board
    Stopped,          // ran up to its obstacle (possibly not at all) and rests there
    RemovedOutside,   // came to rest outside the playable area and was taken off, counted as out
    EscapedAfterStop, // its path was free when it stopped, so it ran on and off the board
};

struct TapOutcome {
    TapResult result{TapResult::Ignored};
    TapPlan plan;
};

// A phase's animals at rest, and the taps that change them. Taps are applied one at a time,
// each run carried to its end before the next tap, as in the game when the player waits for an
// animal to arrive: the escape or the bump, then the resolution of the stop (taken off outside
// the playable area, sent on when the way has become free). Facings never change here (the
// tools that turn animals are not taps).
//
// NOTE: the nearest obstacle of every animal is cached and updated incrementally when an animal
// moves or leaves; the results are those of TrelixBoardRules::FindNearestObstacle (tests hold
// the two against each other).
class TrelixBoard {
public:
    TrelixBoard() = default;
    // phaseToLevelArea maps phase-root positions into the level area's frame (playable area).
    TrelixBoard(std::vector<BoardAnimal> animals, const engine::Matrix2D& phaseToLevelArea);
    // The phase as LoadPhase builds it: fit, spacing, positions and whole-degree angles.
    static TrelixBoard ForPhase(const LevelDefinition& level, int phaseIndex);

    // The tap as the game carries it out. A tap on an inactive animal is ignored.
    TapOutcome Tap(int index);
    // What a tap would do, without doing it.
    TapPlan Plan(int index) const;
    // The first obstacle in the animal's path (-1 when free) and its hit distance.
    int Obstacle(int index, float* hitDistance = nullptr) const;
    bool IsFree(int index) const { return IsActive(index) && Obstacle(index) < 0; }
    // The game's deadlock: animals are left and every one of them is blocked.
    bool IsStuck() const;
    // Takes off every active animal outside the playable area; returns how many.
    int RecycleStrandedAnimals();
    bool IsOutsidePlayableArea(int index) const;
    engine::Vec2 LevelAreaPosition(int index) const;

    int Count() const { return static_cast<int>(_animals.size()); }
    int Remaining() const { return _remaining; }
    bool IsActive(int index) const { return _animals[index].active; }
    const BoardAnimal& Animal(int index) const { return _animals[index]; }
    std::span<const BoardAnimal> Animals() const { return _animals; }
    const engine::Matrix2D& PhaseToLevelArea() const { return _phaseToLevelArea; }

    // A hash of the resting state (who is left and where), equal for equal boards.
    std::uint64_t StateHash() const;

private:
    struct CachedObstacle {
        int index{-1};
        float distance{0};
        bool valid{false};
    };
    struct Shape { // per-animal data that taps never change
        float cosine{1};
        float sine{0};
        engine::Vec2 direction;
        engine::Vec2 halfExtent; // half size of the box's axis-aligned bounds, with a safety margin
    };

    bool MayHit(int source, int target) const;
    void ComputeObstacle(int index) const;
    void Remove(int index);
    void MoveTo(int index, engine::Vec2 position);

    std::vector<BoardAnimal> _animals;
    std::vector<Shape> _shapes;
    mutable std::vector<CachedObstacle> _obstacles;
    engine::Matrix2D _phaseToLevelArea;
    int _remaining{0};
};

} // namespace TrelixPort
