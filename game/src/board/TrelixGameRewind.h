#pragma once
// TrelixGameRewind: the top bar's rewind (回退). The phase keeps the board after every tap that
// moved something; rewind proves on a worker thread (TrelixProofService) which of those boards is
// the latest that can still be won and glides the animals back to it. When the proof runs out of
// its budget undecided, rewind goes back to before the latest bump instead. It is a prop like the
// tools' (spent on use, a video when none is left), spent only when something is rewound.
// A component on the level controller's node, so a proof still running ends with the level.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "rules/TrelixBoardRules.h"
#include "rules/TrelixProofService.h"

#include <memory>
#include <vector>

namespace engine {
class Image;
}

namespace TrelixPort {

class TrelixGameController;

class TrelixGameRewind : public engine::Component {
public:
    static constexpr float GlideSeconds = 0.35f;

    // Binds the top bar's rewind button.
    void Bind(TrelixGameController* game);

    // The phase's board as it stands now is the first of its history.
    void StartPhase();
    // A tap on animal `index`, carried out by the rules from the latest board; a tap that moves
    // nothing adds nothing. `combo` is the controller's combo when the tap was made.
    void RecordTap(int index, int combo);
    // A tool changed the board outside the taps: the history starts again from the next tap (a
    // rewind never undoes a tool), and a proof under way is dropped.
    void Forget();

    // The button: proves, then rewinds (or says there is nothing to rewind).
    void Rewind();
    // A proof runs or the animals glide back: the board takes no taps meanwhile.
    bool Busy() const { return _ticket != 0 || _gliding > 0; }
    // Boards in the history (the current one included).
    int Steps() const { return static_cast<int>(_history.size()); }

protected:
    void Update() override;

private:
    struct Step {
        TrelixBoard board;
        int combo{0};     // the combo when the player moved on from this board
        bool bump{false}; // reached by a tap that bumped
    };
    void Answered(const ProofAnswer& answer);
    // The board before the latest bump, or -1.
    int BeforeLatestBump() const;
    // Proven: the solver proved the step winnable (the log says which).
    enum class Proven { No, Yes };
    void RestoreTo(int step, Proven proven);
    // Drops the proof's ticket (a late answer is never taken); the button stops breathing.
    void StopThinking();

    engine::Ref<TrelixGameController> _game;
    engine::Ref<engine::Image> _buttonFace;
    std::vector<Step> _history;
    std::unique_ptr<TrelixProofService> _proofs;
    TrelixProofService::Ticket _ticket{0};
    int _gliding{0}; // animals still gliding back
};

} // namespace TrelixPort
