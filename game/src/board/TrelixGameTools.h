#pragma once
// TrelixGameTools: the board's tools and the props they spend. Flip, UFO and shuffle start with a
// rewarded video that grants the prop they then spend; remove spends its prop directly; a prop
// that is used up can be refilled by a video; the pause popup's skip moves on a level for one.
// A component on the level controller's node: the controller owns the tool selection state
// (`ToolMode`) and the board, this class what a tool does to it and the prop counts.

#include "data/TrelixProp.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace TrelixPort {

class TrelixAnimal;
class TrelixGameController;

class TrelixGameTools : public engine::Component {
public:
    // Binds the four tool buttons of the HUD.
    void Bind(TrelixGameController* game);

    // --- The tools (the HUD's buttons) -----------------------------------------------------------
    void BeginRotate();
    void UseUfo();
    void UseShuffle();
    void BeginRemove();
    // The pause popup's skip: a video, then the next level.
    void SkipLevelWithReward();

    // Applies the selected flip or remove to a tapped resting animal; false when no tool waits.
    bool ApplySelection(TrelixAnimal* animal);
    // Takes an animal off the board by a tool: a burst of sparks; it rises, fades and is counted out.
    void RemoveWithEffect(TrelixAnimal* animal);

    // --- Props -----------------------------------------------------------------------------------
    // Spends one of a prop; when none is left, asks for the prop's video instead and answers false.
    bool ConsumeProp(Prop prop);
    // True when one is left (nothing spent); otherwise asks for the prop's video.
    bool EnsurePropAvailable(Prop prop);
    // A video that grants one of the prop.
    void RequestRewardedProp(Prop prop);

    // A rewarded video asked for by the board is playing.
    bool RewardAdPlaying() const { return _rewardAdPlaying; }

private:
    // The tool's video ("tool_" + placement); when it completes, one prop is granted and `completed` runs.
    void ShowToolReward(const std::string& placement, Prop prop, std::function<void()> completed);
    void BeginRotateCore();
    void UseUfoCore();
    void UseShuffleCore();
    void ShowSelectionGuide();
    void GrantProp(Prop prop);
    // Turns a resting animal about; a moving one is left to finish its move.
    static void TurnAbout(TrelixAnimal* animal);
    engine::Routine RemoveDelayed(engine::Ref<TrelixAnimal> animal, float delay);
    bool Idle() const; // the level goes on and no transition holds the board
    // A video plays: the board's own, or another the SDK still holds (the menu's, one asked for by
    // a level since left, or one timed out whose result is still owed). The SDK plays one at a
    // time, so a request now would be refused.
    bool VideoInProgress() const;

    engine::Ref<TrelixGameController> _game;
    bool _rewardAdPlaying{false};
};

} // namespace TrelixPort
