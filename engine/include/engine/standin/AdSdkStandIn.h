#pragma once
// A stand-in for the rewarded-video advertising SDK on desktop runs without a JVM. It answers the
// game's two static calls as the real SDK would: a scene report is logged; a video request "plays"
// an engine-drawn video for VideoSeconds (a countdown and a close button) and then sends the result
// message through the Java bridge, as --ads says:
//   complete  "1" (the default)       fail  "0"       silent  no answer at all
// Closing the video early forfeits the reward ("0"), as a skipped rewarded video does; silent
// stays silent. The class, method, node and message names are the game's, handed in at start-up
// with Configure.

#include "engine/platform/JavaBridge.h"
#include "engine/platform/PlatformServices.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct AdSdkNames {
    std::string entryClass; // has static triggerScene(String code)
    std::string sceneMethod{"triggerScene"};
    std::string listenerClass; // has static showRewardVideoFromStage()
    std::string videoMethod{"showRewardVideoFromStage"};
    std::string resultNode;   // the node the result message goes to
    std::string resultMethod; // and its handler
};

// What the player sees while a video plays: the engine's UI draws one (see SetOverlayFactory);
// without drawing the stand-in keeps the same timing with nothing on screen.
class AdVideoOverlay {
public:
    virtual ~AdVideoOverlay() = default;
    // onClose is called when the player presses the close button.
    virtual void Show(std::function<void()> onClose) = 0;
    virtual void SetSecondsLeft(float seconds) = 0;
    virtual void Hide() = 0;
};

class AdSdkStandIn final : public JavaBackend {
public:
    static constexpr float VideoSeconds = 2.0f;

    explicit AdSdkStandIn(AdsMode mode = AdsMode::Complete);
    ~AdSdkStandIn() override;

    // The game's names; calls to other classes or methods fail as unknown to the SDK.
    static void Configure(AdSdkNames names);
    static const AdSdkNames& Names();
    // Makes the overlay for each video. Without one, the engine's UI draws it when the UI
    // subsystem is installed, and nothing is drawn otherwise.
    using OverlayFactory = std::function<std::unique_ptr<AdVideoOverlay>()>;
    static void SetOverlayFactory(OverlayFactory factory);
    // PlatformServices' desktop fallback: a stand-in that answers as --ads says.
    static std::shared_ptr<JavaBackend> Make(AdsMode mode);

    JavaResult CallStatic(const std::string& className, const std::string& method,
                          const std::vector<std::string>& args) override;
    void OnFrame(float unscaledDelta) override;
    std::string Name() const override { return "ad SDK stand-in"; }

    AdsMode Mode() const { return _mode; }
    bool IsPlaying() const { return _secondsLeft > 0; }
    // The close button: ends the video before its end.
    void Close();

private:
    enum class Ending { AtItsEnd, ClosedEarly };
    void Finish(Ending ending);

    AdsMode _mode;
    float _secondsLeft{0};
    std::unique_ptr<AdVideoOverlay> _overlay;
    std::unique_ptr<AdVideoOverlay> _retiredOverlay;
    // Lets the overlay's close callback notice that the stand-in is gone.
    std::shared_ptr<AdSdkStandIn*> _self;
};

} // namespace engine
