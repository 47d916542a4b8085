// TrelixApp — the menu's rewarded videos: one at a time, answered with a notice.
#include "ads/TrelixRewardedAds.h"
#include "app/TrelixApp.h"
#include "engine/assets/Strings.h"
#include "engine/core/Log.h"

namespace TrelixPort {

void TrelixApp::ShowRewardedAd(const std::string& placement) {
    if (_rewardAdPlaying) return;
    _rewardAdPlaying = true;
    engine::Log::Info(RewardedClickLog + placement);
    // The app lives for the whole run, but the answer is dropped all the same if it is gone.
    TrelixRewardedAds::Show(placement, *this, [this](AdOutcome outcome) {
        _rewardAdPlaying = false;
        ShowNotice(engine::Strings::Get(outcome == AdOutcome::Watched ? "video.completed" : "video.failed"));
    });
}

} // namespace TrelixPort
