// TrelixGameRewind — the history of the phase's boards, the proof of the latest winnable one, and
// the glide back to it.

#include "board/TrelixGameRewind.h"

#include "board/TrelixAnimal.h"
#include "board/TrelixGameController.h"
#include "board/TrelixGameHud.h"
#include "board/TrelixGameTools.h"
#include "data/TrelixScenePaths.h"
#include "engine/assets/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "rules/TrelixSolver.h"

#include <cmath>
#include <string>

namespace TrelixPort {

namespace {

// Keeps snapshots of the phase's boards and takes the animals back to an earlier one. RecordTap
// replays each tap on a copy of the newest snapshot; Rewind hands copies of them all to the proof
// service and keeps a ticket, which Update polls. Answered then picks a step, and RestoreTo spends
// the prop, starts the glides and cuts the history. The board counts as busy while a ticket is
// open or an animal glides.
constexpr const char* NothingToRewind = "rewind.nothing"; // string-table ids
constexpr const char* StillWinnable = "rewind.still_winnable";
constexpr float ThinkingPulsesPerSecond = 1.5f;

// The tap moved something: an escape, or a run of at least the solver's shortest move.
bool Moved(const TapOutcome& outcome) {
    if (outcome.result == TapResult::Ignored) return false;
    return outcome.plan.escape || outcome.plan.travel >= MinUsefulTravel;
}

} // namespace

void TrelixGameRewind::Bind(TrelixGameController* game) {
    _game = game;
    engine::Node* canvas = game->CocosCanvas();
    engine::Node* button = canvas ? canvas->FindPath(ScenePaths::Main::PropButton(Prop::Rewind)) : nullptr;
    _buttonFace = button ? button->GetComponent<engine::Image>() : nullptr;
    game->Hud().BindButton(canvas, ScenePaths::Main::PropButton(Prop::Rewind), [this] { Rewind(); });
}

// ---- History -----------------------------------------------------------------------------------

void TrelixGameRewind::StartPhase() {
    // Also drops an open ticket, so a proof of the previous phase cannot answer into this one.
    Forget();
    _gliding = 0; // the glides of a phase gone never report
    _history.push_back({_game->Board().RulesBoard(), 0, false});
}

void TrelixGameRewind::Forget() {
    _history.clear();
    StopThinking();
}

void TrelixGameRewind::RecordTap(int index, int combo) {
    // After Forget the controller's board is the new base. It must not contain this tap yet, as
    // the tap is applied to the copy below.
    if (_history.empty()) _history.push_back({_game->Board().RulesBoard(), combo, false});
    TrelixBoard next = _history.back().board;
    TapOutcome outcome = next.Tap(index);
    if (!Moved(outcome)) return;
    // The combo belongs to the board being left. A tap made at combo 3 writes 3 into that step;
    // the new step carries 3 only until the next tap overwrites it.
    _history.back().combo = combo;
    _history.push_back({std::move(next), combo, !outcome.plan.escape});
}

// ---- The proof ---------------------------------------------------------------------------------

void TrelixGameRewind::Rewind() {
    TrelixGameController* game = _game.Get();
    if (!game || Busy() || game->Ended() || game->Transitioning()) return;
    if (_history.size() < 2) {
        game->Hud().Toast(engine::Strings::Get(NothingToRewind));
        return;
    }
    // Only checks the stock. The prop is spent in RestoreTo, since the proof may show that no
    // rewind is needed.
    if (!game->Tools().EnsurePropAvailable(Prop::Rewind)) return;
    std::vector<TrelixBoard> boards;
    boards.reserve(_history.size());
    // Copied in order, so an index in the answer is also an index into _history.
    for (const Step& step : _history)
        boards.push_back(step.board);
    if (!_proofs) _proofs = std::make_unique<TrelixProofService>();
    _ticket = _proofs->Submit(std::move(boards));
}

// While the proof runs the button breathes (its face fades in and out): it is thinking.
void TrelixGameRewind::Update() {
    if (_ticket != 0 && _buttonFace) {
        float phase = static_cast<float>(engine::Time::UnscaledTime()) * ThinkingPulsesPerSecond;
        // The alpha swings between 0.2 and 1.0, 1.5 times a second.
        _buttonFace->SetColor({1, 1, 1, 0.6f + 0.4f * std::cos(phase * 2 * engine::Pi)});
    }
    if (_ticket == 0 || !_proofs) return;
    std::optional<ProofAnswer> answer = _proofs->Take(_ticket, TrelixGameController::ProofWait());
    if (!answer) return;
    // The ticket is closed first, so the answer is used up even when the phase is over.
    StopThinking();
    // The phase may have ended meanwhile (animals still running when 回退 was pressed).
    if (_game && !_game->Ended() && !_game->Transitioning()) Answered(*answer);
}

void TrelixGameRewind::Answered(const ProofAnswer& answer) {
    const int latest = static_cast<int>(_history.size()) - 1;
    if (answer.winnable == latest) {
        _game->Hud().Toast(engine::Strings::Get(StillWinnable));
        return;
    }
    // Tested before the winnable step: an undecided board leads back to the latest bump even if an
    // earlier board was proved.
    if (answer.undecided >= 0) {
        int before = BeforeLatestBump();
        if (before < 0) {
            _game->Hud().Toast(engine::Strings::Get(NothingToRewind));
            return;
        }
        RestoreTo(before, Proven::No);
        return;
    }
    if (answer.winnable >= 0) {
        RestoreTo(answer.winnable, Proven::Yes);
        return;
    }
    // Nothing walked can be won (a tool left the board lost): back to where the history starts.
    RestoreTo(0, Proven::No);
}

// With bumps at steps 2 and 3 this gives 2, which may itself follow a bump. Step 0 is not tested,
// as no tap led to it.
int TrelixGameRewind::BeforeLatestBump() const {
    for (int i = static_cast<int>(_history.size()) - 1; i > 0; --i)
        if (_history[i].bump) return i - 1;
    return -1;
}

// ---- The glide back ----------------------------------------------------------------------------

void TrelixGameRewind::RestoreTo(int step, Proven proven) {
    TrelixGameController* game = _game.Get();
    // ConsumeProp stands last so that nothing is spent once the level has ended. With an empty
    // stock it asks for a video and the board stays as it is.
    if (!game || game->Ended() || !game->Tools().ConsumeProp(Prop::Rewind)) return;
    const int latest = static_cast<int>(_history.size()) - 1;
    engine::Log::Info("TRELIX_REWIND step " + std::to_string(latest) + " -> " + std::to_string(step) +
                      (proven == Proven::Yes ? " proven" : " unproven"));
    const Step& target = _history[step];
    for (int i = 0; i < target.board.Count(); ++i) {
        TrelixAnimal* animal = game->AnimalAt(i);
        if (!animal) continue;
        const BoardAnimal& rest = target.board.Animal(i);
        // Already gone in the target board, so an animal still on its way out vanishes instead of
        // gliding.
        if (!rest.active) {
            animal->RemoveImmediately();
            continue;
        }
        // Counted before the glide starts, so even an immediate report cannot take the count below
        // zero.
        ++_gliding;
        engine::Ref<TrelixGameRewind> self = this;
        animal->GlideBack(rest.position, GlideSeconds, [self] {
            if (self) --self->_gliding;
        });
    }
    game->OnRewound(target.board.Remaining(), target.combo);
    // The target becomes the current board: going from step 5 to 2 leaves steps 0 to 2.
    _history.resize(step + 1);
}

void TrelixGameRewind::StopThinking() {
    _ticket = 0;
    if (_buttonFace) _buttonFace->SetColor({1, 1, 1, 1});
}

} // namespace TrelixPort
