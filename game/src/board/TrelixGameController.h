#pragma once
// TrelixGameController: plays one level on the main scene. The app creates it on a node
// "GameController" each time the main scene is entered; it binds the scene's HUD, lays out the
// level's phases one after the other, carries out the taps on its animals, counts them out, and
// ends the level with a win. It goes away with the scene.
//
// The class is spread over several sources by concern:
//   TrelixGameControllerLayout.cpp    start, phase layout and fit, entrance, housekeeping, restart
//   TrelixGameControllerTaps.cpp      tap target, tap reaction, obstacles, escape, stranded animals
//   TrelixGameControllerProgress.cpp  escapes, progress, combo, phase completion, win, deadlock
//   TrelixGameControllerHud.cpp       HUD binding, pause popup, toast, guidance reset, props
//   TrelixGameControllerResults.cpp   the result panel, the self-play step

#include "rules/TrelixBoardRules.h"
#include "data/TrelixLevelRecords.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/core/Routine.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Canvas;
class Image;
class Text;
} // namespace engine

namespace TrelixPort {

class TrelixAnimal;
class TrelixApp;

enum class ToolMode : int { None = 0, Rotate = 1, Remove = 2 };

class TrelixGameController : public engine::Component {
public:
    // --- Scales of easy and difficult phases -----------------------------------------------------
    static constexpr float EasyAnimalVisualScale = 0.8f;
    static constexpr float DifficultAnimalVisualScale = 0.95f;
    static constexpr float EasyAnimalSpacingScale = TrelixBoardRules::EasyAnimalSpacingScale;
    static constexpr float DifficultAnimalSpacingScale = TrelixBoardRules::DifficultAnimalSpacingScale;
    static constexpr float EasyAnimalTouchAreaScale = 1.0f;
    static constexpr float DifficultAnimalTouchAreaScale = 1.35f;

    // --- Layout and lifecycle (TrelixGameControllerLayout.cpp) ----------------------------------
    // Binds the HUD of the main scene under `cocosCanvas`, creates the board root in
    // "main/levelParent" and loads phase 0. Fails when the scene has no level area.
    void InitializeCocosScene(TrelixApp* app, const LevelDefinition& level, engine::Node* cocosCanvas);
    // Builds phase `phaseIndex`; past the last phase the level is won.
    void LoadPhase(int phaseIndex);
    // Scale of the phase node; also sets the spacing factor and the position correction.
    float CalculateFit(const PhaseDefinition& phase);
    bool IsDifficultPhase(const PhaseDefinition* phase) const;
    // The skeleton key an animal shows instead of its own type, or "" for none.
    static std::string ResolveCocosRuntimeSkin(std::string_view levelId, std::string_view animalType,
                                               int animalIndex);
    // Reloads the main scene, which starts the same level afresh.
    void Restart();

    // --- Taps and obstacles (TrelixGameControllerTaps.cpp) ---------------------------------------
    // The animal a press at this screen point belongs to: the one whose visible rectangle is
    // nearest, near-ties going to the nearer centre, exact ties to the later animal.
    TrelixAnimal* FindAnimalTapTarget(engine::Vec2 screenPoint) const;
    void OnAnimalTapped(TrelixAnimal* animal);
    // The first active, non-escaping animal in the source's path, or null; its hit distance.
    TrelixAnimal* FindNearestObstacle(const TrelixAnimal* source, float& hitDistance) const;
    static bool RayIntersectsAnimal(engine::Vec2 origin, engine::Vec2 direction, const TrelixAnimal& target,
                                    float& distance);
    static bool Slab(float origin, float direction, float minimum, float maximum, float& near, float& far);
    void EscapeAnimal(TrelixAnimal* animal);
    void ResolveStoppedAnimal(TrelixAnimal* animal);
    bool IsOutsidePlayableArea(const TrelixAnimal& animal) const;
    void RecycleStrandedAnimals();

    // --- Progress and completion (TrelixGameControllerProgress.cpp) ------------------------------
    void OnEscaped(TrelixAnimal* animal);
    void UpdateProgress();
    void Win();
    // Waits `delay` scaled seconds, then prompts the shuffle tool when no animal can move.
    engine::Routine CheckDeadlockAfter(float delay);
    // The animals that are active and not moving, in placing order.
    std::vector<TrelixAnimal*> ActiveAnimals() const;
    // Prompts the shuffle tool, unless the level has ended, a transition runs or a video plays.
    void PromptShuffleProp();
    // Points the player at the first animal that can escape, or at the shuffle tool.
    void ShowHint();

    // --- HUD, pause and toast (TrelixGameControllerHud.cpp) --------------------------------------
    // Names joined by "/" resolved child by child from `root`; null as soon as a step fails.
    static engine::Node* FindPath(engine::Node* root, std::string_view path);
    void BindCocosInterface(engine::Node* canvas);
    void ShowCocosPause();
    void CloseCocosPause(engine::Node* popup);
    void Toast(const std::string& message);
    // Clears any guide; with `cancelSelection` also the pending tool selection. Restarts the idle
    // period either way.
    void ResetGuidance(bool cancelSelection);
    // Writes the stored count of a prop into its HUD label ("×" and the count).
    void RefreshProp(const std::string& prop);
    // Spends one of a prop; false (nothing spent) when none is left.
    bool ConsumeProp(const std::string& prop);
    // Takes an animal off the board by a tool: it rises, fades and is counted out.
    void RemoveWithEffect(TrelixAnimal* animal);

    // The guide the controller last asked the guidance overlay for, while it would still show
    // (3.4 s, or until its target animal moves or leaves).
    enum class GuideKind { None, Target, Shuffle };
    GuideKind CurrentGuide() const;
    TrelixAnimal* GuideTarget() const;

    // --- Results and self-play (TrelixGameControllerResults.cpp) ---------------------------------
    void ShowResult(const std::string& message, std::function<void()> primary);
    // One automatic tap: the first resting animal with a free path, as a player would tap it.
    void SmokeStep();

    // --- State read by the other parts of the game and by tests ----------------------------------
    TrelixApp* App() const { return _app; }
    const LevelDefinition& Level() const { return _level; }
    const PhaseDefinition& Phase() const { return _phase; }
    engine::Node* BoardRoot() const { return _boardRoot.Get(); }
    engine::Node* PhaseRoot() const { return _phaseRoot.Get(); }
    engine::Node* CocosCanvas() const { return _cocosCanvas.Get(); }
    const std::vector<engine::Ref<TrelixAnimal>>& Animals() const { return _animals; }
    TrelixAnimal* AnimalAt(int index) const;
    int PhaseIndex() const { return _phaseIndex; }
    int PhaseTotal() const { return _phaseTotal; }
    int Remaining() const { return _remaining; }
    int Combo() const { return _combo; }
    ToolMode CurrentToolMode() const { return _toolMode; }
    void SetToolMode(ToolMode mode) { _toolMode = mode; }
    bool Transitioning() const { return _transitioning; }
    bool Ended() const { return _ended; }
    float ElapsedSeconds() const { return _elapsedSeconds; }
    int UnlockedPet() const { return _unlockedPet; }
    float AnimalSpacingScale() const { return _animalSpacingScale; }
    engine::Vec2 PhasePositionCorrection() const { return _phasePositionCorrection; }
    bool RewardAdPlaying() const { return _rewardAdPlaying; }
    void SetRewardAdPlaying(bool playing) { _rewardAdPlaying = playing; }
    float LastInteractionTime() const { return _lastInteractionTime; }
    bool IdleBubbleShown() const { return _idleBubbleShown; }
    engine::Node* PausePopup() const { return _pausePopup.Get(); }
    engine::Canvas* PauseCanvas() const;
    engine::Node* ToastObject() const { return _toastObject.Get(); }
    engine::Text* PropLabel(const std::string& prop) const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine EntranceRoutine();
    engine::Routine ClearCombo();
    engine::Routine CompletePhaseRoutine();
    engine::Routine HideToast();
    void BindButton(engine::Node* root, std::string_view path, std::function<void()> action);
    void BindPropLabel(engine::Node* root, const std::string& prop, std::string_view path);
    void BindLevelBadge(engine::Node* canvas);
    void EnsurePauseCanvas(engine::Node* popup);
    void ShowTargetGuide(TrelixAnimal* target);
    void ShowShuffleGuide();
    // The idle reminder: the shuffle guide, unless another guide is showing.
    void ShowIdleShuffleGuide();
    void ClearGuidanceView();
    void PlaySound(std::string_view name, float volume) const;
    engine::Node* ShuffleButton() const;
    void BuildResultPanel(const std::string& message, std::function<void()> primary);
    static float Now(); // unscaled seconds since start

    // --- State -----------------------------------------------------------------------------------
    TrelixApp* _app{nullptr}; // the app outlives every scene, and so this controller
    LevelDefinition _level;
    PhaseDefinition _phase;
    engine::Ref<engine::Node> _boardRoot;
    engine::Ref<engine::Node> _phaseRoot;
    std::vector<engine::Ref<TrelixAnimal>> _animals;
    std::map<std::string, engine::Ref<engine::Text>> _propLabels;
    engine::Ref<engine::Image> _progressFill;
    engine::Ref<engine::Text> _progressText;
    engine::Ref<engine::Text> _phaseText;
    engine::Ref<engine::Text> _comboText;
    engine::Ref<engine::Node> _comboNode;
    engine::Ref<engine::Node> _comboMask;
    int _phaseIndex{0};
    int _phaseTotal{0};
    int _remaining{0};
    int _combo{0};
    float _lastEscapeTime{0};
    float _lastInteractionTime{0};
    ToolMode _toolMode{ToolMode::None};
    bool _transitioning{false};
    bool _ended{false};
    float _elapsedSeconds{0};
    int _unlockedPet{0};
    engine::RoutineHandle _toastRoutine;
    engine::RoutineHandle _comboClearRoutine;
    engine::Ref<engine::Node> _toastObject;
    engine::Ref<engine::Node> _difficultyOverlay;
    float _animalSpacingScale{1};
    engine::Vec2 _phasePositionCorrection{};
    float _nextBoundsCheckTime{0};
    bool _rewardAdPlaying{false};
    bool _cocosSceneMode{false};
    engine::Ref<engine::Node> _easyProgressLight;
    engine::Ref<engine::Node> _difficultProgressLight;
    engine::Ref<engine::Node> _cocosCanvas;
    engine::Ref<engine::Canvas> _pauseCanvas;
    engine::Ref<engine::Node> _pausePopup;
    bool _idleBubbleShown{false};
    GuideKind _guide{GuideKind::None};
    engine::Ref<TrelixAnimal> _guideTarget;
    float _guideStarted{0};
    // The phase-completion routine owns the board (from its start until the next phase or the
    // win). Closing the pause popup completes a phase that emptied while the popup was open,
    // unless this is already set.
    bool _completing{false};
    // The board as the rules see it, rebuilt for each obstacle search (kept to avoid allocating).
    mutable std::vector<BoardAnimal> _boardScratch;
};

} // namespace TrelixPort
