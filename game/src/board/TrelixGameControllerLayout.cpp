// TrelixGameController — start, phase layout and fit, entrance, per-frame housekeeping, restart.

#include "board/TrelixAnimal.h"
#include "app/TrelixApp.h"
#include "board/TrelixGameController.h"
#include "data/TrelixSave.h"
#include "ui/TrelixUI.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace TrelixPort {

using engine::Node;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float EntranceSeconds = 0.32f;
constexpr float EntranceStartScale = 0.7f;
constexpr float BoundsCheckInterval = 0.2f;
constexpr float IdleShuffleHintSeconds = 4;
constexpr float IdleTargetHintSeconds = 20;
constexpr int LowAnimationAnimalCount = 20;

float Smoothstep(float t) {
    return t * t * (3 - 2 * t);
}

} // namespace

float TrelixGameController::Now() {
    return static_cast<float>(engine::Time::UnscaledTime());
}

TrelixAnimal* TrelixGameController::AnimalAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_animals.size())) return nullptr;
    return _animals[index].Get();
}

// ---- Start -------------------------------------------------------------------------------------

void TrelixGameController::InitializeCocosScene(TrelixApp* app, const LevelDefinition& level,
                                                Node* cocosCanvas) {
    _app = app;
    _level = level;
    _cocosSceneMode = true;
    _cocosCanvas = cocosCanvas;
    _lastInteractionTime = Now();

    BindCocosInterface(cocosCanvas);

    Node* levelArea = FindPath(cocosCanvas, "main/levelParent");
    Node* board = TrelixUI::Rect("RuntimeLevel", levelArea, Vec2{0, 0}, Vec2{level.gameX, level.gameY});
    board->SetLocalRotation(level.gameAngle);
    _boardRoot = board;

    LoadPhase(0);
}

// ---- Phase layout ------------------------------------------------------------------------------

void TrelixGameController::LoadPhase(int phaseIndex) {
    if (_ended) return;
    ResetGuidance(true);
    _phaseIndex = phaseIndex;
    if (phaseIndex < 0 || phaseIndex >= static_cast<int>(_level.phases.size())) {
        Win();
        return;
    }
    _phase = _level.phases[phaseIndex];
    if (_phase.animals.empty()) {
        LoadPhase(phaseIndex + 1);
        return;
    }

    if (_phaseRoot) engine::Destroy(_phaseRoot.Get());
    _animals.clear();
    _toolMode = ToolMode::None;
    _transitioning = false;
    _completing = false;

    Vec2 placed{_phase.x + _phase.groupX, _phase.y + _phase.groupY};
    Node* phaseNode = TrelixUI::Rect("Phase_" + _phase.name, _boardRoot.Get(), Vec2{0, 0}, placed);
    TrelixUI::SetLayer(phaseNode, TrelixUI::AnimalSortingOrder, true);
    phaseNode->SetLocalRotation(_phase.angle);
    _phaseRoot = phaseNode;

    float fit = CalculateFit(_phase);
    phaseNode->SetAnchoredPosition(placed + _phasePositionCorrection);
    phaseNode->SetLocalScale(Vec3{fit * _phase.scaleX, fit * _phase.scaleY, 1});

    auto sprite = TrelixUI::LoadSprite("Trelix/Skins/" + std::to_string(TrelixSave::Skin()));

    bool difficult = IsDifficultPhase(&_phase);
    float spineScale = _phase.spineScale > 0 ? std::max(0.1f, _phase.spineScale) : 1.0f;
    float visualScale =
        std::max(0.1f, difficult ? DifficultAnimalVisualScale : EasyAnimalVisualScale) * spineScale;
    float touchAreaScale =
        std::max(1.0f, difficult ? DifficultAnimalTouchAreaScale : EasyAnimalTouchAreaScale);

    _animals.reserve(_phase.animals.size());
    for (int i = 0; i < static_cast<int>(_phase.animals.size()); ++i) {
        const AnimalDefinition& definition = _phase.animals[i];
        Node* holder = Node::Create("AnimalHolder" + std::to_string(i), phaseNode);
        auto* animal = holder->AddComponent<TrelixAnimal>();
        std::string skin = ResolveCocosRuntimeSkin(_level.id, definition.type, i);
        animal->Initialize(this, phaseNode, definition, sprite, i, visualScale, _animalSpacingScale,
                           touchAreaScale, std::move(skin));
        _animals.emplace_back(animal);
    }
    bool crowded = static_cast<int>(_animals.size()) >= LowAnimationAnimalCount;
    for (auto& animal : _animals)
        animal->SetLowAnimationMode(crowded);

    _phaseTotal = _remaining = static_cast<int>(_animals.size());
    _combo = 0;
    StopRoutine(_comboClearRoutine);
    _comboClearRoutine = {};
    if (_comboText) _comboText->SetText("");
    if (_comboNode) _comboNode->SetActive(false);
    if (_comboMask) _comboMask->SetActive(false);

    if (_phaseText) _phaseText->SetText(phaseIndex == 0 ? "简单阶段" : "困难阶段");
    if (_easyProgressLight) _easyProgressLight->SetActive(phaseIndex == 0);
    if (_difficultProgressLight) _difficultProgressLight->SetActive(phaseIndex > 0);

    UpdateProgress();
    StartRoutine(EntranceRoutine());
    _lastInteractionTime = Now();
}

bool TrelixGameController::IsDifficultPhase(const PhaseDefinition* phase) const {
    return TrelixBoardRules::IsDifficultPhase(_phaseIndex, phase);
}

float TrelixGameController::CalculateFit(const PhaseDefinition& phase) {
    PhaseFit fit = TrelixBoardRules::CalculateFit(_level, phase, IsDifficultPhase(&phase));
    _animalSpacingScale = fit.animalSpacingScale;
    _phasePositionCorrection = fit.positionCorrection;
    return fit.scale;
}

std::string TrelixGameController::ResolveCocosRuntimeSkin(std::string_view levelId,
                                                          std::string_view animalType, int animalIndex) {
    if (levelId != "2") return {};
    if (animalType.size() != 3) return {};
    auto lower = [](char ch) { return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch); };
    if (lower(animalType[0]) != 'z' || lower(animalType[1]) != 'h' || lower(animalType[2]) != 'u') return {};
    return animalIndex % 2 != 0 ? "niu" : "zhu_red";
}

// ---- Entrance ----------------------------------------------------------------------------------

engine::Routine TrelixGameController::EntranceRoutine() {
    _transitioning = true;
    engine::Ref<Node> phase = _phaseRoot;
    Vec3 target = phase->LocalScale();
    auto scaled = [&](float f) { return Vec3{target.x * f, target.y * f, target.z * f}; };
    phase->SetLocalScale(scaled(EntranceStartScale));
    auto* group = phase->GetOrAddComponent<engine::CanvasGroup>();
    group->SetAlpha(0);
    float elapsed = 0;
    while (elapsed < EntranceSeconds) {
        float e = Smoothstep(engine::Clamp01(elapsed / EntranceSeconds));
        phase->SetLocalScale(scaled(EntranceStartScale + (1 - EntranceStartScale) * e));
        group->SetAlpha(e);
        co_await engine::NextFrame();
        if (!phase) co_return; // the phase was replaced meanwhile
        elapsed += engine::Time::DeltaTime();
    }
    phase->SetLocalScale(target);
    group->SetAlpha(1);
    _transitioning = false;
    ShowHint();
}

// ---- Per-frame housekeeping --------------------------------------------------------------------

void TrelixGameController::Update() {
    float now = Now();
    if (_ended) {
        _lastInteractionTime = now;
        return;
    }
    if (!_rewardAdPlaying) _elapsedSeconds += engine::Time::UnscaledDeltaTime();
    if (_transitioning || _rewardAdPlaying || _toolMode != ToolMode::None) {
        _lastInteractionTime = now;
        return;
    }
    if (now >= _nextBoundsCheckTime) {
        _nextBoundsCheckTime = now + BoundsCheckInterval;
        RecycleStrandedAnimals();
    }
    float idle = now - _lastInteractionTime;
    if (idle > IdleShuffleHintSeconds && !_idleBubbleShown) {
        _idleBubbleShown = true;
        ShowIdleShuffleGuide();
    }
    if (idle > IdleTargetHintSeconds) {
        _lastInteractionTime = now;
        ShowHint();
    }
}

// ---- Restart and destruction -------------------------------------------------------------------

void TrelixGameController::Restart() {
    if (_app) _app->ShowGame();
}

void TrelixGameController::OnDestroy() {
    ClearGuidanceView();
}

} // namespace TrelixPort
