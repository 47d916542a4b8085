/*
 * Carries rewarded-video requests to the Java side and brings their results back to the game. Show
 * stores the caller's callback through BeginReward, which also starts a timeout, and then makes
 * the Java call. The answer arrives as a message to the receiver component on a node that outlives
 * scene changes. Result, timeout and failed call all end in DispatchRewardResult, which empties
 * the single pending slot, so a callback runs at most once. The shared state sits behind S() and
 * is cleared by StaticReset.
 */
#include "ads/TrelixQvAds.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/StaticReset.h"
#include "engine/platform/JavaBridge.h"
#include "engine/scene/SceneManager.h"
#include "engine/standin/AdSdkStandIn.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace TrelixPort {

namespace {

struct QvAdsState {
    std::shared_ptr<QvAdsRewardedAdService> service;
    TrelixRewardedAds::Completed pending;
    int request{0};  // serial number of the latest accepted request
    int timedOut{0}; // timed-out requests whose result may still come late
};

QvAdsState& S() {
    static QvAdsState state;
    return state;
}

// Clearing the service as well lets Install run in full again after a reset, as it returns early
// while a service is set.
engine::StaticReset s_reset([] { S() = QvAdsState{}; });

engine::Node* FindBridgeNode() {
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        if (engine::Node* node = scene->FindPath(TrelixQvAds::BridgeObjectName)) return node;
    return nullptr;
}

} // namespace

// --- Installation ----------------------------------------------------------------------------------

void TrelixQvAds::Install() {
    if (S().service) return;
    EnsureReceiver();
    engine::AdSdkStandIn::Configure(
        {EntryClass, SceneMethod, ListenerClass, VideoMethod, BridgeObjectName, ResultMethod});
    S().service = std::make_shared<QvAdsRewardedAdService>();
    TrelixRewardedAds::SetService(S().service);
    engine::Log::Info("QV Ads Stage bridge installed");
}

// Can be called repeatedly: an existing node is reused, and the receiver is added only if the node
// lacks one. DontDestroyOnLoad keeps the node, and with it a running timeout, through a scene
// change.
void TrelixQvAds::EnsureReceiver() {
    engine::Node* node = FindBridgeNode();
    if (!node) {
        node = engine::Node::Create(BridgeObjectName);
        node->DontDestroyOnLoad();
    }
    if (!node->GetComponent<QvAdsStageReceiver>()) node->AddComponent<QvAdsStageReceiver>();
}

TrelixQvAds::QvAdsStageReceiver* TrelixQvAds::Receiver() {
    engine::Node* node = FindBridgeNode();
    return node ? node->GetComponent<QvAdsStageReceiver>() : nullptr;
}

// --- Scene reports ---------------------------------------------------------------------------------

void TrelixQvAds::TriggerScene(const std::string& scene) {
    if (scene.empty()) return;
    if (auto result = engine::JavaBridge::CallStatic(EntryClass, SceneMethod, {scene}); !result)
        engine::Log::Error(result.error);
}

// --- The pending request ---------------------------------------------------------------------------

bool TrelixQvAds::BeginReward(const TrelixRewardedAds::Completed& completed) {
    // One request at a time: a second one is refused while the first still waits, and so is an
    // empty callback, which would look like a free slot.
    if (!completed || S().pending) return false;
    S().pending = completed;
    // The number ties the timeout to this request, so a timer left over from an earlier one can
    // tell that it is out of date.
    const int request = ++S().request;
    EnsureReceiver();
    if (auto* receiver = Receiver()) receiver->StartRoutine(receiver->TimeOut(request));
    return true;
}

void TrelixQvAds::DispatchRewardResult(bool completed) {
    // The slot is free before the callback runs, so the callback may ask for the next video.
    auto callback = std::move(S().pending);
    // Moving from the callback does not by itself promise an empty slot, so it is cleared
    // explicitly.
    S().pending = nullptr;
    if (callback) callback(completed);
}

bool TrelixQvAds::HasPendingReward() {
    return static_cast<bool>(S().pending);
}

// --- The receiver ----------------------------------------------------------------------------------

void QvAdsStageReceiver::Awake() {
    engine::JavaBridge::AddMessageHandler(*this, ResultMethod,
                                          [this](const std::string& result) { OnRewardedAdResult(result); });
}

// Accepts "1" and "true" in any letter case, such as "TRUE"; everything else, an empty string
// included, counts as not completed. The unsigned char parameter matters because std::tolower is
// undefined for negative values.
bool QvAdsStageReceiver::IsCompleted(const std::string& result) {
    std::string lower = result;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result == "1" || lower == "true";
}

void QvAdsStageReceiver::OnRewardedAdResult(const std::string& result) {
    // With nothing pending, a result is charged to a request that timed out: after one timeout the
    // count is 1, and the late answer brings it back to 0 without reaching a callback.
    if (!HasPendingReward() && S().timedOut > 0) {
        --S().timedOut;
        engine::Log::Warning("QV Ads rewarded video result \"" + result +
                             "\" came after its request had timed out; ignored");
        return;
    }
    DispatchRewardResult(IsCompleted(result));
}

engine::Routine QvAdsStageReceiver::TimeOut(int request) {
    co_await engine::WaitRealtime(RewardTimeoutSeconds);
    // If request 1 was answered and request 2 is now waiting, the timer of 1 wakes, finds 2 as the
    // latest number and ends. It also ends when its own request has already been answered.
    if (S().request != request || !S().pending) co_return;
    ++S().timedOut;
    engine::Log::Warning("QV Ads rewarded video: no result within " +
                         std::to_string(static_cast<int>(RewardTimeoutSeconds)) +
                         " s; reported as not completed");
    DispatchRewardResult(false);
}

// --- The SDK service -------------------------------------------------------------------------------

void QvAdsRewardedAdService::Show(const std::string& placement, TrelixRewardedAds::Completed completed) {
    // A refused caller is still told false at once, while the request already waiting keeps its
    // slot and its timeout.
    if (!TrelixQvAds::BeginReward(completed)) {
        if (completed) completed(false);
        return;
    }
    engine::Log::Info(std::string("QV Ads invoking ") + TrelixQvAds::EntryClass +
                      ".showRewardVideo placement=" + placement);
    if (auto result = engine::JavaBridge::CallStatic(TrelixQvAds::ListenerClass, TrelixQvAds::VideoMethod);
        !result) {
        engine::Log::Error(result.error);
        // No result can be expected after a failed call, so the request is ended now; otherwise
        // the slot would stay taken until the timeout.
        TrelixQvAds::DispatchRewardResult(false);
        return;
    }
    engine::Log::Info("QV Ads rewarded video requested: " + placement);
}

} // namespace TrelixPort
