#pragma once
// TrelixLevelWaitView: what the main scene shows while its endless level is still being made, in
// the loading screen's look (its background, logo, bar and a line saying what is happening). The
// bar creeps on towards its end, never reaching it, while the app keeps drawing; the view sits
// over the HUD and takes every press, so nothing of the empty board can be tapped. The app ends
// it when the level is ready, or the back button does (TrelixApp::OnBack).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace TrelixPort {

class TrelixLoadingView;

class TrelixLevelWaitView : public engine::Component {
public:
    static constexpr const char* NodeName = "LevelWait";
    // Seconds after which the bar is half way: about a first level's making on a slow phone.
    static constexpr float HalfWaySeconds = 1.5f;

    // Builds the view over the whole of `screen` (the scene's canvas node).
    static TrelixLevelWaitView* Show(engine::Node* screen);
    // The making failed: the bar stands still and the line goes (the app shows why instead).
    void Stop();

protected:
    void Update() override;

private:
    engine::Ref<TrelixLoadingView> _bar;
    engine::Ref<engine::Node> _tip;
    float _elapsed{0};
    bool _stopped{false};
};

} // namespace TrelixPort
