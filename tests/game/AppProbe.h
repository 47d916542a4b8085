#pragma once
// The tests' one seam into TrelixApp, whose public surface is only what the executable calls: the
// launched app itself; what it holds and no screen shows by itself (the open modal and notice, its
// audio player's channels, the overlay root, the level data and the saved level's definition,
// whether a rewarded video plays and whether the native loading screen went); and the overlay
// builders, which their own tests call on a small scene of their own. Everything else a test
// reaches the way a player does (the scene's buttons, the automation commands) or through the
// app's TrelixHost.

#include "app/TrelixApp.h"

namespace TrelixPort {

struct TrelixAppProbe {
    // The app once launched, else null.
    static TrelixApp* Instance() { return TrelixApp::Instance(); }

    static engine::Node* Modal(const TrelixApp& app) { return app._modal.Get(); }
    static engine::Node* Notice(const TrelixApp& app) { return app._notice.Get(); }
    static TrelixAudio* Audio(const TrelixApp& app) { return app.Audio(); }
    static engine::Node* OverlayRoot(const TrelixApp& app) { return app._overlayRoot.Get(); }
    static const std::optional<LevelDatabase>& Database(const TrelixApp& app) { return app._database; }
    static const LevelDefinition& CurrentLevel(const TrelixApp& app) { return app.GetCurrentLevel(); }
    static bool RewardAdPlaying(const TrelixApp& app) { return app._rewardAdPlaying; }
    static bool NativeLoadingHidden(const TrelixApp& app) { return app._nativeLoadingHidden; }

    // The overlay builders (TrelixApp.h says what each does).
    static engine::Node* CreateModal(TrelixApp& app, const std::string& title, engine::Vec2 size) {
        return app.CreateModal(title, size);
    }
    static void ShowNotice(TrelixApp& app, const std::string& message) { app.ShowNotice(message); }
    static void ShowScenePopup(TrelixApp& app, std::string_view path) { app.ShowScenePopup(path); }
    static void HideScenePopup(TrelixApp& app, std::string_view path) { app.HideScenePopup(path); }
    static void BindButton(TrelixApp& app, std::string_view path, std::function<void()> action) {
        app.BindButton(path, std::move(action));
    }
    static void BindImageButton(TrelixApp& app, std::string_view path, std::function<void()> action) {
        app.BindImageButton(path, std::move(action));
    }
};

} // namespace TrelixPort
