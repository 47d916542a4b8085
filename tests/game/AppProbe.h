#pragma once
// The tests' one look at what TrelixApp holds and no screen shows by itself: the open modal and
// notice, its audio player's channels, the overlay root, the level data and the saved level's definition,
// whether a rewarded video plays and whether the native loading screen went. Everything else a test reaches
// the way a player does: through the scene's nodes, the automation commands or TrelixHost.

#include "app/TrelixApp.h"

namespace TrelixPort {

struct TrelixAppProbe {
    static engine::Node* Modal(const TrelixApp& app) { return app._modal.Get(); }
    static engine::Node* Notice(const TrelixApp& app) { return app._notice.Get(); }
    static TrelixAudio* Audio(const TrelixApp& app) { return app.Audio(); }
    static engine::Node* OverlayRoot(const TrelixApp& app) { return app._overlayRoot.Get(); }
    static const std::optional<LevelDatabase>& Database(const TrelixApp& app) { return app._database; }
    static const LevelDefinition& CurrentLevel(const TrelixApp& app) { return app.GetCurrentLevel(); }
    static bool RewardAdPlaying(const TrelixApp& app) { return app._rewardAdPlaying; }
    static bool NativeLoadingHidden(const TrelixApp& app) { return app._nativeLoadingHidden; }
};

} // namespace TrelixPort
