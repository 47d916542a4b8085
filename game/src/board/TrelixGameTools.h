#pragma once
// TrelixGameTools: the board's tools and the props they spend. A component on the level
// controller's node; the controller owns the tool selection state (`ToolMode`), this class what
// a tool does to the board and the prop counts.

#include "board/TrelixProp.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace TrelixPort {

class TrelixAnimal;
class TrelixGameController;

class TrelixGameTools : public engine::Component {
public:
    void Bind(TrelixGameController* game);

    // Applies the selected flip or remove to a tapped resting animal; false when no tool waits.
    bool ApplySelection(TrelixAnimal* animal);
    // Spends one of a prop; false (nothing spent) when none is left.
    bool ConsumeProp(Prop prop);
    // Takes an animal off the board by a tool: it rises, fades and is counted out.
    void RemoveWithEffect(TrelixAnimal* animal);

    // A rewarded video asked for by the board is playing.
    bool RewardAdPlaying() const { return _rewardAdPlaying; }
    void SetRewardAdPlaying(bool playing) { _rewardAdPlaying = playing; }

private:
    engine::Ref<TrelixGameController> _game;
    bool _rewardAdPlaying{false};
};

} // namespace TrelixPort
