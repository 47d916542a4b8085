#pragma once
// TrelixGameController: plays one level on the main scene. The app creates it on a node
// "GameController" each time the main scene is entered; it goes away with the scene.
//
// It owns the level's flow and the flags that gate it (taps, tools, guides, videos), and hands
// the rest to three parts of its own:
//   TrelixGameBoard          what is on the board: the board root, the phase and its animals, the fit,
//                        tap targets and obstacle searches (a plain object)
//   TrelixGameHud        the bound HUD: lamps, combo display, pause popup, toast, prop labels
//   TrelixGameTools      the tools and the props they spend
//   TrelixGameRewind     the phase's history of boards and the rewind to the latest winnable one
//   TrelixStopPreview    where a held animal would stop
//   TrelixGuidanceView   the guides over the board (the controller decides when one is due)
//   TrelixEffects        the atom burst, the fireworks, the difficulty transition
// The HUD, tools, guidance and effects are components on the controller's node, so their routines end
// with the level.
//
// The controller's own sources, by concern:
//   TrelixGameControllerLayout.cpp    start, phase loading, entrance, housekeeping, pause, restart
//   TrelixGameControllerTaps.cpp      tap reaction, escape, the resolution of a stop, stranded animals
//   TrelixGameControllerProgress.cpp  escapes, combo, phase completion, win, deadlock, guidance
//   TrelixGameControllerResults.cpp   the victory screen or the result panel, the all-clear screen,
//                                     the self-play step

#include "board/TrelixGameBoard.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "guidance/TrelixGuidanceView.h"
#include "rules/TrelixLevelRecords.h"
#include "rules/TrelixProofService.h"
#include "ui/TrelixHost.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace TrelixPort {

class TrelixAnimal;
class TrelixEffects;
class TrelixGameHud;
class TrelixGameRewind;
class TrelixStopPreview;
class TrelixGameTools;

enum class ToolMode : int { None = 0, Rotate = 1, Remove = 2 };
// What clearing the guides does to a tool waiting for its animal: a tap on an animal keeps it (the
// tap is the choice), everything else cancels it.
enum class ToolSelection { Keep, Cancel };

// Where the level sits in the level order, as the app saw it when it started the level.
struct LevelPlace {
    bool lastOfOrder{false}; // the order's last level: its first win ends on the all-clear screen
    // The pointing hand after the entrance; not past the order's end once all were won (a level
    // met again, or an endless one).
    bool handAtEntrance{true};
};

class TrelixGameController : public engine::Component {
public:
    // --- Start and phases ------------------------------------------------------------------------
    // Binds the HUD of the main scene under `cocosCanvas`, creates the board root in
    // the level area (ScenePaths::Main::LevelArea) and loads phase 0. Fails when the scene has none.
    void InitializeCocosScene(engine::Ref<TrelixHost> host, const LevelDefinition& level,
                              engine::Node* cocosCanvas, LevelPlace place = {});
    // Builds the first phase holding animals from `phaseIndex` on (empty phases are skipped);
    // with none left the level is won.
    void LoadPhase(int phaseIndex);
    // Reloads the main scene, which starts the same level afresh.
    void Restart();
    // How the board takes a proof's answer: as soon as the worker has it in a window, or waited
    // for in a fixed-step run, so a headless run plays the same whatever the machine's load.
    static TrelixProofService::Wait ProofWait();

    // --- Play ------------------------------------------------------------------------------------
    // Whether a press at this screen point belongs to `animal` (never while the board is held).
    bool IsTapTarget(const TrelixAnimal* animal, engine::Vec2 screenPoint) const;
    // The animal's press: a selected tool applies to it, else it runs (out, or up to its obstacle).
    void OnAnimalTapped(TrelixAnimal* animal);
    // Counts an animal out (escaped or removed): combo, progress, and the phase's end.
    void OnEscaped(TrelixAnimal* animal);
    void Win();
    // The board went back to an earlier one: `remaining` animals are left and the combo is the
    // one the player had there.
    void OnRewound(int remaining, int combo);
    // Prompts the shuffle tool when, `delay` scaled seconds from now, no animal can move.
    void StartDeadlockCheck(float delay);
    // One automatic tap: the first resting animal with a free path, as a player would tap it.
    void SmokeStep();

    // --- Pause, guidance, results ----------------------------------------------------------------
    void ShowCocosPause();
    void CloseCocosPause(engine::Node* popup);
    // The back button on the board: closes the pause popup or another open popup, else cancels a
    // tool's choice of animal, else pauses.
    // Once the level has ended its result screen decides where to go, and back does nothing.
    void OnBack();
    // The app went to the background: the level pauses behind its pause popup, which stays until
    // the player closes it. Nothing happens when it is up already or the level has ended.
    void PauseForBackground();
    // Clears any guide and, with ToolSelection::Cancel, the pending tool selection. Restarts the
    // idle period either way.
    void ResetGuidance(ToolSelection selection);
    // Points the player at the first animal that can escape. When none can, the solver is asked (on
    // its worker) whether the board can still be won: then the hint points at a bump that keeps it
    // winnable ("试试撞一下！"); when it is lost or undecided, at the shuffle tool.
    void ShowHint();
    // The first level that needs a bump (the level generator's first bump level): the first time
    // its board stops with no free animal, the bump hint shows itself, once for good.
    static constexpr const char* BumpLessonLevel = "7";
    // Prompts the shuffle tool, unless the level has ended, a transition runs or a video plays.
    void PromptShuffleProp();
    // Puts the win on screen: the authored victory screen when the scene has it whole, else the
    // procedural result panel with `message`. `primary` starts the next level.
    void ShowResult(const std::string& message, std::function<void()> primary);
    // Shows the authored victory screen ("gameOverNode"); false, showing nothing, when the scene
    // has none or lacks a node of it (which is logged).
    bool ShowCocosWin(std::function<void()> primary);
    // The screen after the first win of the order's last level ("AllClearOverlay"): every level is
    // cleared; its buttons go on into endless play or play the order again from its first level.
    void ShowAllClear();
    void PlaySound(std::string_view name, float volume) const;

    // --- The parts -------------------------------------------------------------------------------
    TrelixHost* Host() const { return _host.Get(); }
    const TrelixGameBoard& Board() const { return _board; }
    TrelixGameHud& Hud() const { return *_hud; }
    TrelixGameTools& Tools() const { return *_tools; }
    TrelixGameRewind& Rewind() const { return *_rewind; }
    TrelixStopPreview& StopPreview() const { return *_stopPreview; }
    TrelixEffects& Effects() const { return *_effects; }
    // The guides' view, added to this node on first use.
    TrelixGuidanceView& Guidance();
    // The rectangle the guides are built in: the scene's canvas, else the app's screen.
    engine::Node* GuidanceScreen() const;
    // What the guidance view shows now (tests and the self-play driver read it).
    using GuideKind = TrelixGuidanceView::Guide;
    GuideKind CurrentGuide() const;
    TrelixAnimal* GuideTarget() const;
    // A hint waits for the solver's answer about the board (it shows on the frame after).
    bool HintPending() const { return _hintTicket != 0; }

    // --- State -----------------------------------------------------------------------------------
    const LevelDefinition& Level() const { return _level; }
    engine::Node* CocosCanvas() const { return _cocosCanvas.Get(); }
    TrelixAnimal* AnimalAt(int index) const { return _board.AnimalAt(index); }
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
    float LastInteractionTime() const { return _lastInteractionTime; }
    bool IdleBubbleShown() const { return _idleBubbleShown; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // Keeps the board between the HUD's bars as the screen's shape changes (a resized window).
    void FitBoardToScreen();
    engine::Routine EntranceRoutine();
    engine::Routine CompletePhaseRoutine();
    // The first phase from `phaseIndex` on that holds animals; the phase count when none does.
    int PhaseWithAnimalsFrom(int phaseIndex) const;
    engine::Routine CheckDeadlockAfter(float delay);
    // The answer of the hint's proof, once it is there.
    void PollHintProof();
    void ShowProvenHint(const ProofAnswer& answer);
    bool BumpLessonDue() const;
    std::vector<engine::Rect> AnimalBoxes() const;
    void EscapeAnimal(TrelixAnimal* animal);
    void ResolveStoppedAnimal(TrelixAnimal* animal);
    void RecycleStrandedAnimals();
    engine::Node* ShuffleButton() const;
    void BuildResultPanel(const std::string& message, std::function<void()> primary);
    // A result panel over a dark overlay with fireworks: nodes `name`Overlay, `name`Panel and
    // `name`Title, and the message; the buttons are the caller's.
    engine::Node* ResultPanel(std::string_view name, const std::string& title, const std::string& message);
    void HomeButton(engine::Node* panel); // the panel's way back to the start screen
    static float Now();                   // unscaled seconds since start

    engine::Ref<TrelixHost> _host;
    LevelDefinition _level;
    LevelPlace _place;
    engine::Ref<engine::Node> _cocosCanvas;
    TrelixGameBoard _board;
    engine::Ref<TrelixGameHud> _hud;
    engine::Ref<TrelixGameTools> _tools;
    engine::Ref<TrelixGameRewind> _rewind;
    engine::Ref<TrelixStopPreview> _stopPreview;
    engine::Ref<TrelixEffects> _effects;
    engine::Ref<TrelixGuidanceView> _guidance;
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
    float _nextBoundsCheckTime{0};
    bool _idleBubbleShown{false};
    std::unique_ptr<TrelixProofService> _hintProofs;
    TrelixProofService::Ticket _hintTicket{0}; // 0: no hint waits for a proof
    bool _bumpLessonDue{false};                // the waiting hint is the bump lesson
    // The phase-completion routine owns the board (from its start until the next phase or the
    // win). Closing the pause popup completes a phase that emptied while the popup was open,
    // unless this is already set.
    bool _completing{false};
};

} // namespace TrelixPort
