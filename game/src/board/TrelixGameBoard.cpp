// TrelixGameBoard — the board root, phase layout and fit, and the board's questions about its animals.
//
// The geometry itself lives in TrelixBoardRules, shared with the level tool; this file feeds it
// the animals as they are on the board right now.

#include "board/TrelixGameBoard.h"

#include "board/TrelixAnimal.h"
#include "data/TrelixSave.h"
#include "engine/core/Node.h"
#include "ui/TrelixUI.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TrelixPort {

using engine::Node;
using engine::Vec2;
using engine::Vec3;

namespace {

// Compared with differences of squared screen distances, as TryGetTapDistance returns them, so it
// is not a length in pixels.
constexpr float TapTieTolerance = 0.01f;
constexpr int LowAnimationAnimalCount = 20;

// A null pointer counts as not resting, so callers can pass an emptied reference and dereference
// it once this has returned true.
bool IsResting(const TrelixAnimal* animal) {
    return animal && animal->IsActive() && !animal->IsMoving();
}

} // namespace

// ---- Layout ------------------------------------------------------------------------------------

void TrelixGameBoard::CreateRoot(Node* levelArea, const LevelDefinition& level) {
    // Kept in the level area's own frame, before any fit: FitLevelArea starts from it each time
    // the room changes.
    _rootPosition = {level.gameX, level.gameY};
    _frame = {};
    Node* board = TrelixUI::Rect("RuntimeLevel", levelArea, {.position = _rootPosition});
    board->SetLocalRotation(level.gameAngle);
    _root = board;
}

Node* TrelixGameBoard::LevelArea() const {
    return _root ? _root->Parent() : nullptr;
}

void TrelixGameBoard::FitLevelArea(const engine::Rect& room) {
    LevelAreaFrame frame = TrelixBoardRules::PlaceLevelArea(room);
    // The early return comes before the frame is stored, so a call made while there is no root
    // leaves no frame behind that would make a later call look unchanged.
    if (!_root || frame == _frame) return;
    _frame = frame;
    // Computed from the stored level position and not from where the root stands now, so repeated
    // fits do not add up.
    _root->SetAnchoredPosition(frame.FromFrame(_rootPosition));
    _root->SetLocalScale(Vec3{frame.scale, frame.scale, 1});
}

void TrelixGameBoard::BuildPhase(TrelixGameController* game, const LevelDefinition& level, int phaseIndex) {
    // A copy, so the board's phase does not depend on the caller's level afterwards. The index is
    // not checked here: it must be within level.phases.
    _phase = level.phases[phaseIndex];
    if (_phaseRoot) engine::Destroy(_phaseRoot.Get());
    _animals.clear();

    Vec2 placed{_phase.x + _phase.groupX, _phase.y + _phase.groupY};
    Node* phaseNode = TrelixUI::Rect("Phase_" + _phase.name, _root.Get(), {.position = placed});
    TrelixUI::SetLayer(phaseNode, TrelixUI::AnimalSortingOrder, TrelixUI::Input::Takes);
    phaseNode->SetLocalRotation(_phase.angle);
    _phaseRoot = phaseNode;

    // Must run before the next two lines and the animal loop: besides the scale it returns, it
    // sets the position correction added just below and the spacing factor handed to each
    // Initialize.
    float fit = CalculateFit(level, _phase, phaseIndex);
    phaseNode->SetAnchoredPosition(placed + _phasePositionCorrection);
    phaseNode->SetLocalScale(Vec3{fit * _phase.scaleX, fit * _phase.scaleY, 1});

    // The skin setting is read once per build, and all animals of the phase share the one sprite.
    auto sprite = TrelixUI::LoadSprite("Trelix/Skins/" + std::to_string(TrelixSave::Get(Setting::Skin)));

    bool difficult = TrelixBoardRules::IsDifficultPhase(phaseIndex, &_phase);
    // Zero or a negative value means the phase sets no scale and gives 1; a positive one is held
    // to at least 0.1. The floor in the next statement applies before the multiplication, so an
    // easy phase with spineScale 0.05 ends at 0.8 × 0.1 = 0.08, while a difficult one with 1.2
    // gets 0.95 × 1.2 = 1.14.
    float spineScale = _phase.spineScale > 0 ? std::max(0.1f, _phase.spineScale) : 1.0f;
    float visualScale =
        std::max(0.1f, difficult ? DifficultAnimalVisualScale : EasyAnimalVisualScale) * spineScale;
    float touchAreaScale =
        std::max(1.0f, difficult ? DifficultAnimalTouchAreaScale : EasyAnimalTouchAreaScale);

    // List position, definition index and the index given to Initialize are the same number.
    // AnimalAt, IndexOf and the tie rules of the searches build on this placing order.
    _animals.reserve(_phase.animals.size());
    for (int i = 0; i < static_cast<int>(_phase.animals.size()); ++i) {
        const AnimalDefinition& definition = _phase.animals[i];
        Node* holder = Node::Create("AnimalHolder" + std::to_string(i), phaseNode);
        auto* animal = holder->AddComponent<TrelixAnimal>();
        std::string skin = ResolveCocosRuntimeSkin(level.id, definition.type, i);
        animal->Initialize(game, phaseNode, definition, sprite, i, visualScale, _animalSpacingScale,
                           touchAreaScale, std::move(skin));
        _animals.emplace_back(animal);
    }
    // Decided once from the number placed: a phase of 20 stays in low animation mode while its
    // animals leave.
    bool crowded = static_cast<int>(_animals.size()) >= LowAnimationAnimalCount;
    for (auto& animal : _animals)
        animal->SetLowAnimationMode(crowded);
}

float TrelixGameBoard::CalculateFit(const LevelDefinition& level, const PhaseDefinition& phase,
                                    int phaseIndex) {
    PhaseFit fit =
        TrelixBoardRules::CalculateFit(level, phase, TrelixBoardRules::IsDifficultPhase(phaseIndex, &phase));
    _animalSpacingScale = fit.animalSpacingScale;
    _phasePositionCorrection = fit.positionCorrection;
    _phaseToLevelArea = TrelixBoardRules::PhaseToLevelArea(level, phase, fit);
    return fit.scale;
}

std::string TrelixGameBoard::ResolveCocosRuntimeSkin(std::string_view levelId, std::string_view animalType,
                                                     int animalIndex) {
    // The type must be exactly three letters, in either case, with no trimming: on level "2",
    // "ZHU" at index 3 gives "niu" and at index 4 "zhu_red", while " zhu" gives "".
    if (levelId != "2") return {};
    if (animalType.size() != 3) return {};
    auto lower = [](char ch) { return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch); };
    if (lower(animalType[0]) != 'z' || lower(animalType[1]) != 'h' || lower(animalType[2]) != 'u') return {};
    return animalIndex % 2 != 0 ? "niu" : "zhu_red";
}

// ---- The animals -------------------------------------------------------------------------------

TrelixAnimal* TrelixGameBoard::AnimalAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_animals.size())) return nullptr;
    return _animals[index].Get();
}

int TrelixGameBoard::IndexOf(const TrelixAnimal* animal) const {
    // The null test keeps a null argument from matching an emptied reference in the list.
    for (int i = 0; i < static_cast<int>(_animals.size()); ++i)
        if (animal && _animals[i].Get() == animal) return i;
    return -1;
}

std::vector<TrelixAnimal*> TrelixGameBoard::RestingAnimals() const {
    std::vector<TrelixAnimal*> out;
    for (const auto& ref : _animals)
        if (IsResting(ref.Get())) out.push_back(ref.Get());
    return out;
}

std::vector<TrelixAnimal*> TrelixGameBoard::StrandedAnimals() const {
    std::vector<TrelixAnimal*> out; // stays empty, and unallocated, on a board with none
    for (const auto& ref : _animals)
        if (IsResting(ref.Get()) && IsOutsidePlayableArea(*ref)) out.push_back(ref.Get());
    return out;
}

int TrelixGameBoard::ActiveCount() const {
    return static_cast<int>(
        std::count_if(_animals.begin(), _animals.end(),
                      [](const engine::Ref<TrelixAnimal>& a) { return a && a->IsActive(); }));
}

TrelixAnimal* TrelixGameBoard::FindTapTarget(Vec2 screenPoint) const {
    TrelixAnimal* best = nullptr;
    float bestEdge = std::numeric_limits<float>::infinity();
    float bestCentre = std::numeric_limits<float>::infinity();
    for (const auto& ref : _animals) {
        TrelixAnimal* animal = ref.Get();
        float edge = 0, centre = 0;
        if (!animal || !animal->TryGetTapDistance(screenPoint, edge, centre)) continue;
        bool nearer = edge < bestEdge - TapTieTolerance;
        // A press inside two overlapping rectangles gives both an edge distance of 0, so the
        // centres decide: with squared centre distances 100 and then 64 the second wins. The <=
        // hands an exact tie to the later animal.
        bool tiedAndCloser = std::fabs(edge - bestEdge) <= TapTieTolerance && centre <= bestCentre;
        if (!best || nearer || tiedAndCloser) {
            best = animal;
            bestEdge = edge;
            bestCentre = centre;
        }
    }
    return best;
}

TrelixAnimal* TrelixGameBoard::FindNearestObstacle(const TrelixAnimal* source, float& hitDistance) const {
    hitDistance = 0;
    if (!source) return nullptr;
    // The rules take the board as a flat list in placing order (the order decides ties).
    std::vector<BoardAnimal>& board = _scratch;
    board.clear();
    int sourceIndex = -1;
    for (int i = 0; i < static_cast<int>(_animals.size()); ++i) {
        const TrelixAnimal* animal = _animals[i].Get();
        if (animal == source) sourceIndex = i;
        // An emptied reference still takes a slot, as an inactive entry, so an index into the flat
        // list is also an index into _animals.
        board.push_back(animal ? animal->AsBoardAnimal() : BoardAnimal{{}, 0, false, false});
    }
    if (sourceIndex < 0) {
        // Not one of this phase's animals: test it against all of them.
        sourceIndex = static_cast<int>(board.size());
        board.push_back(source->AsBoardAnimal());
    }
    // The lookup below relies on the search not returning the source's own index, which for an
    // appended source lies past the end of _animals.
    int obstacle = TrelixBoardRules::FindNearestObstacle(board, sourceIndex, hitDistance);
    return obstacle >= 0 ? _animals[obstacle].Get() : nullptr;
}

TrelixAnimal* TrelixGameBoard::FirstFreeAnimal() const {
    for (const auto& ref : _animals) {
        float hitDistance = 0;
        if (IsResting(ref.Get()) && !FindNearestObstacle(ref.Get(), hitDistance)) return ref.Get();
    }
    return nullptr;
}

// Stops at the first moving or free animal. With no active animal left nothing contradicts a
// deadlock and the result is true, so an empty board has to be told apart by other means, such as
// ActiveCount.
bool TrelixGameBoard::IsDeadlocked() const {
    for (const auto& ref : _animals) {
        TrelixAnimal* animal = ref.Get();
        if (!animal) continue;
        if (animal->IsMoving()) return false; // the board is still changing
        if (!animal->IsActive()) continue;
        float hitDistance = 0;
        if (!FindNearestObstacle(animal, hitDistance)) return false;
    }
    return true;
}

TrelixBoard TrelixGameBoard::RulesBoard() const {
    std::vector<BoardAnimal> animals;
    animals.reserve(_animals.size());
    for (const auto& ref : _animals) {
        BoardAnimal animal = ref ? ref->AsBoardAnimal() : BoardAnimal{{}, 0, false, false};
        // An escaping animal keeps its slot with both flags cleared, so it no longer blocks the
        // others and the indices in the rules' board still match AnimalAt.
        if (animal.escaping) animal = {animal.position, animal.angle, false, false};
        animals.push_back(animal);
    }
    return TrelixBoard(std::move(animals), _phaseToLevelArea);
}

bool TrelixGameBoard::IsOutsidePlayableArea(const TrelixAnimal& animal) const {
    const Node* levelArea = LevelArea();
    if (!levelArea) return false;
    // The world position goes into the level area's local units, then ToFrame takes out the
    // current fit, so the answer does not depend on the screen's shape. This needs _frame to be
    // the one last applied to the root.
    Vec2 local = levelArea->WorldToLocal(animal.GetNode().WorldPosition());
    return TrelixBoardRules::IsOutsidePlayableArea(_frame.ToFrame(local));
}

} // namespace TrelixPort
