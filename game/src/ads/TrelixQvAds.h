#pragma once
// TrelixQvAds: the game's side of the rewarded-video SDK, reached through the engine's Java bridge.
// The game makes two static Java calls (report a scene code, show a video) and waits for one result
// message per video, sent by the SDK to the node "TrelixQvAdsBridge". One video request is pending
// at a time; a request whose result has not come after RewardTimeoutSeconds of real time is
// answered "not completed". Its result is still owed: the message carries no request, so until it
// comes (it is then logged and ignored) or LateResultSeconds more have passed, no new video is
// asked for, and a late result can never be taken for another request's. After that the owed
// result is given up, so a silent SDK cannot lock the videos (and the board's tools) for the rest
// of the run.
//
// On desktop the SDK is a stand-in: the engine's (AdSdkStandIn) or, with --jvm-classpath, the Java
// classes of game/java, which carry the class and method names below.

#include "ads/TrelixRewardedAds.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <string>

namespace TrelixPort {

class QvAdsRewardedAdService;

class TrelixQvAds {
public:
    static constexpr const char* BridgeObjectName = "TrelixQvAdsBridge";
    static constexpr const char* ResultMethod = "OnRewardedAdResult";
    // The SDK's classes (Java names) and static methods.
    static constexpr const char* EntryClass = "trelix.qvads.QvAdsSdk";
    static constexpr const char* ListenerClass = "trelix.qvads.QvAdsStageListener";
    static constexpr const char* SceneMethod = "triggerScene";
    static constexpr const char* VideoMethod = "showRewardVideoFromStage";
    static constexpr float RewardTimeoutSeconds = 60.0f;
    static constexpr float LateResultSeconds = 60.0f;
    // Moments of play reported to the SDK.
    static constexpr const char* PauseScene = "9";
    static constexpr const char* WinScene = "4";
    static constexpr const char* RestartScene = "6";

    // The component on the bridge node that receives the SDK's result message.
    class QvAdsStageReceiver final : public engine::Component {
    public:
        // "1", or "true" in any letter case, means completed; anything else does not.
        void OnRewardedAdResult(const std::string& result);
        static bool IsCompleted(const std::string& result);

    protected:
        void Awake() override;

    private:
        friend class TrelixQvAds;
        engine::Routine TimeOut(int request);
        engine::Routine GiveUpLateResult(int request);
    };

    // Once per process, before the first scene: the bridge node, the SDK service as the facade's
    // service, the desktop stand-in told the names above. Later calls do nothing.
    static void Install();
    // Makes sure the bridge node exists, carries the receiver and survives scene loads.
    static void EnsureReceiver();
    // Reports a moment of play ("9" pause, "4" level won, "6" restart); an empty code reports
    // nothing. A failure is logged only.
    static void TriggerScene(const std::string& scene);

    // The pending slot. BeginReward refuses (false) a null callback, or any request while the SDK
    // owes a result (AwaitingResult); an accepted one waits for DispatchRewardResult or its time-out.
    static bool BeginReward(const TrelixRewardedAds::Completed& completed);
    // Clears the slot, then answers the pending callback, if any.
    static void DispatchRewardResult(AdOutcome outcome);
    static bool HasPendingReward();
    // A video was asked for and the SDK has not answered yet: it is pending, or it timed out and
    // its late result may still come. A new request now is refused.
    static bool AwaitingResult();

private:
    friend class QvAdsStageReceiver;
    static QvAdsStageReceiver* Receiver();
};

using QvAdsStageReceiver = TrelixQvAds::QvAdsStageReceiver;

// Asks the SDK for a video: the invoking line, the listener's static call, the requested line; a
// failing call is logged and answered "not completed" at once.
class QvAdsRewardedAdService final : public ITrelixRewardedAdService {
public:
    void Show(const std::string& placement, TrelixRewardedAds::Completed completed) override;
};

} // namespace TrelixPort
