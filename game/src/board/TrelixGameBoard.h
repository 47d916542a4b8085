#pragma once
// TrelixGameBoard: what is on the board of one level, and where. It owns the board root
// "RuntimeLevel" in the level area, the current phase's node and its animals, the phase's fit to
// the screen, and the board's questions about them (which animal a tap belongs to, what stands
// in an animal's path, which animals rest, which can escape). It plays nothing itself: the
// controller acts on the answers.

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "rules/TrelixBoardRules.h"
#include "rules/TrelixLevelRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}

namespace TrelixPort {

class TrelixAnimal;
class TrelixGameController;

class TrelixGameBoard {
public:
    // --- Scales of easy and difficult phases -----------------------------------------------------
    static constexpr float EasyAnimalVisualScale = 0.8f;
    static constexpr float DifficultAnimalVisualScale = 0.95f;
    static constexpr float EasyAnimalSpacingScale = TrelixBoardRules::EasyAnimalSpacingScale;
    static constexpr float DifficultAnimalSpacingScale = TrelixBoardRules::DifficultAnimalSpacingScale;
    static constexpr float EasyAnimalTouchAreaScale = 1.0f;
    static constexpr float DifficultAnimalTouchAreaScale = 1.35f;

    // Creates "RuntimeLevel" in the level area, placed and turned as the level says.
    void CreateRoot(engine::Node* levelArea, const LevelDefinition& level);
    // Fits the level area's frame, and with it the board root, to the room the HUD leaves the
    // board (in the level area node's local units); nothing changes while the room stays the same.
    void FitLevelArea(const engine::Rect& room);
    // Replaces the phase node and its animals by phase `phaseIndex` of `level` (which has animals).
    void BuildPhase(TrelixGameController* game, const LevelDefinition& level, int phaseIndex);
    // Scale of the phase node; also sets the spacing factor and the position correction.
    float CalculateFit(const LevelDefinition& level, const PhaseDefinition& phase, int phaseIndex);
    // The skeleton key an animal shows instead of its own type, or "" for none.
    static std::string ResolveCocosRuntimeSkin(std::string_view levelId, std::string_view animalType,
                                               int animalIndex);

    engine::Node* Root() const { return _root.Get(); }
    // The level area node (ScenePaths::Main::LevelArea) that holds the board root.
    engine::Node* LevelArea() const;
    const LevelAreaFrame& Frame() const { return _frame; }
    engine::Node* PhaseRoot() const { return _phaseRoot.Get(); }
    const PhaseDefinition& Phase() const { return _phase; }
    float AnimalSpacingScale() const { return _animalSpacingScale; }
    engine::Vec2 PhasePositionCorrection() const { return _phasePositionCorrection; }

    // The phase's animals in placing order, escaped ones included.
    const std::vector<engine::Ref<TrelixAnimal>>& Animals() const { return _animals; }
    TrelixAnimal* AnimalAt(int index) const;
    // The animal's place in the phase's list, or -1.
    int IndexOf(const TrelixAnimal* animal) const;
    // The animals that are active and not moving, in placing order.
    std::vector<TrelixAnimal*> RestingAnimals() const;
    // The resting animals that have left the playable area, in placing order. The controller asks
    // for them every few frames, so on a board where none has left the list stays empty and
    // allocates nothing.
    std::vector<TrelixAnimal*> StrandedAnimals() const;
    int ActiveCount() const;

    // The animal a press at this screen point belongs to: the one whose visible rectangle is
    // nearest, near-ties going to the nearer centre, exact ties to the later animal.
    TrelixAnimal* FindTapTarget(engine::Vec2 screenPoint) const;
    // The first active, non-escaping animal in the source's path, or null; its hit distance.
    TrelixAnimal* FindNearestObstacle(const TrelixAnimal* source, float& hitDistance) const;
    // The first resting animal whose path is free, or null.
    TrelixAnimal* FirstFreeAnimal() const;
    // True when nothing moves and no active animal has a free path.
    bool IsDeadlocked() const;
    // Whether the animal has left the playable area (a figure of the level area's frame).
    bool IsOutsidePlayableArea(const TrelixAnimal& animal) const;
    // The phase as the rules (and the solver) see it now: every animal where it is, one leaving
    // the board already gone.
    TrelixBoard RulesBoard() const;

private:
    engine::Ref<engine::Node> _root;
    engine::Vec2 _rootPosition; // the level's gameX, gameY in the level area's frame
    LevelAreaFrame _frame;
    engine::Ref<engine::Node> _phaseRoot;
    PhaseDefinition _phase;
    std::vector<engine::Ref<TrelixAnimal>> _animals;
    float _animalSpacingScale{1};
    engine::Vec2 _phasePositionCorrection{};
    engine::Matrix2D _phaseToLevelArea; // of the level's design frame, for the rules' playable area
    // The board as the rules see it, rebuilt for each obstacle search (kept to avoid allocating).
    mutable std::vector<BoardAnimal> _scratch;
};

} // namespace TrelixPort
