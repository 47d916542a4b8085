/*
 * Carries rewarded-video requests to the ad SDK through static Java calls and brings each result
 * back as a message to a receiver node that outlives scene changes. A single slot in the shared
 * state holds the waiting callback: BeginReward fills it, and a result message, a timeout or a
 * failed Java call empties it through DispatchRewardResult. After a timeout the state also
 * remembers that a result is still owed, and new requests are refused until it arrives or a second
 * wait runs out.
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
    int request{0};             // serial number of the latest accepted request
    bool lateResultOwed{false}; // the latest request timed out; its result may still come
};

// A function-local static is built on first use, so it does not depend on the order in which
// source files initialize their globals.
QvAdsState& S() {
    static QvAdsState state;
    return state;
}

// Drops a waiting callback without calling it, and lets Install run again because the service is
// empty.
engine::StaticReset s_reset([] { S() = QvAdsState{}; });

engine::Node* FindBridgeNode() {
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        if (engine::Node* node = scene->FindPath(TrelixQvAds::BridgeObjectName)) return node;
    return nullptr;
}

} // namespace

// --- Installation ----------------------------------------------------------------------------------

void TrelixQvAds::Install() {
    // A repeated call changes nothing while the service is set.
    if (S().service) return;
    EnsureReceiver();
    engine::AdSdkStandIn::Configure(
        {EntryClass, SceneMethod, ListenerClass, VideoMethod, BridgeObjectName, ResultMethod});
    S().service = std::make_shared<QvAdsRewardedAdService>();
    TrelixRewardedAds::SetService(S().service);
    engine::Log::Info("QV Ads Stage bridge installed");
}

// Safe to repeat: an existing node and receiver are reused. DontDestroyOnLoad keeps the node
// through a scene change between a request and its result.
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
    // Refuses an empty callback, and any request while an earlier one is pending or its late
    // result is owed, since a result message carries no request number to tell them apart.
    if (!completed || AwaitingResult()) return false;
    S().pending = completed;
    // The number lets an old timer recognise itself: if request 1 is answered and request 2
    // starts, the timer of 1 wakes, sees 2 and stops.
    const int request = ++S().request;
    EnsureReceiver();
    if (auto* receiver = Receiver()) receiver->StartRoutine(receiver->TimeOut(request));
    return true;
}

void TrelixQvAds::DispatchRewardResult(AdOutcome outcome) {
    // The slot is free before the callback runs, so the callback may ask for the next video.
    auto callback = std::move(S().pending);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly for
    // HasPendingReward to read false.
    S().pending = nullptr;
    if (callback) callback(outcome);
}

bool TrelixQvAds::HasPendingReward() {
    return static_cast<bool>(S().pending);
}

bool TrelixQvAds::AwaitingResult() {
    return HasPendingReward() || S().lateResultOwed;
}

// --- The receiver ----------------------------------------------------------------------------------

void QvAdsStageReceiver::Awake() {
    engine::JavaBridge::AddMessageHandler(*this, ResultMethod,
                                          [this](const std::string& result) { OnRewardedAdResult(result); });
}

bool QvAdsStageReceiver::IsCompleted(const std::string& result) {
    std::string lower = result;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Accepts "1" and "true" in any letter case; everything else, including an empty string or "
    // true", counts as not watched.
    return result == "1" || lower == "true";
}

void QvAdsStageReceiver::OnRewardedAdResult(const std::string& result) {
    // No request is pending while a late result is owed, so this one is that result.
    if (S().lateResultOwed) {
        S().lateResultOwed = false;
        engine::Log::Warning("QV Ads rewarded video result \"" + result +
                             "\" came after its request had timed out; ignored");
        return;
    }
    // With nothing pending, such as a repeated result, the dispatch finds an empty slot and does
    // nothing.
    DispatchRewardResult(IsCompleted(result) ? AdOutcome::Watched : AdOutcome::NotWatched);
}

engine::Routine QvAdsStageReceiver::TimeOut(int request) {
    co_await engine::WaitRealtime(RewardTimeoutSeconds);
    if (S().request != request || !S().pending) co_return;
    // Set before the callback runs: if the callback asks for another video at once, it is refused,
    // so the old result cannot be credited to a new request.
    S().lateResultOwed = true;
    engine::Log::Warning("QV Ads rewarded video: no result within " +
                         std::to_string(static_cast<int>(RewardTimeoutSeconds)) +
                         " s; reported as not completed");
    StartRoutine(GiveUpLateResult(request));
    DispatchRewardResult(AdOutcome::NotWatched);
}

// Ends the wait for a late result, which would otherwise block every further request if the
// message never came.
engine::Routine QvAdsStageReceiver::GiveUpLateResult(int request) {
    co_await engine::WaitRealtime(LateResultSeconds);
    // No new request is accepted while the result is owed, so `request` is still the latest.
    if (S().request != request || !S().lateResultOwed) co_return;
    S().lateResultOwed = false;
    engine::Log::Warning("QV Ads rewarded video: the timed-out request's result did not come within " +
                         std::to_string(static_cast<int>(LateResultSeconds)) +
                         " s more; given up, videos are asked for again");
}

// --- The SDK service -------------------------------------------------------------------------------

void QvAdsRewardedAdService::Show(const std::string& placement, TrelixRewardedAds::Completed completed) {
    if (!TrelixQvAds::BeginReward(completed)) {
        // A refused request is still answered, so the caller is not left waiting; the earlier
        // request's callback stays in its slot.
        if (completed) completed(AdOutcome::NotWatched);
        return;
    }
    engine::Log::Info(std::string("QV Ads invoking ") + TrelixQvAds::EntryClass +
                      ".showRewardVideo placement=" + placement);
    if (auto result = engine::JavaBridge::CallStatic(TrelixQvAds::ListenerClass, TrelixQvAds::VideoMethod);
        !result) {
        engine::Log::Error(result.error);
        // No video was started, so the slot is freed at once instead of at the timeout. No late
        // result is owed, and the next request can go ahead.
        TrelixQvAds::DispatchRewardResult(AdOutcome::NotWatched);
        return;
    }
    engine::Log::Info("QV Ads rewarded video requested: " + placement);
}

} // namespace TrelixPort
