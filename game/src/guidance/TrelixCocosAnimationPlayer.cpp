/*
 * Plays one named clip on a node by writing rotation, position, scale or alpha to it or to its
 * named children. Enabling the component stops earlier routines and starts Play, which picks a
 * clip routine; that routine finds its nodes and hands Run a pose function of elapsed time. Run
 * owns the frame loop, and the keyed clips take their values from Evaluate. A clip whose nodes are
 * not found returns before Run, so _runFrames stays 0 and Play can tell that nothing moved.
 * Disabling only stops the routines, so the nodes keep their last pose.
 */
#include "guidance/TrelixCocosAnimationPlayer.h"

#include "data/TrelixScenePaths.h"
#include "engine/assets/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SerializedFields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/TrelixAmbientMotion.h"
#include "ui/TrelixTmpFontBinder.h"
#include "ui/TrelixUI.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace TrelixPort {

namespace Paths = ScenePaths::GuideClips;

namespace {

// The callout's label when the scene authors none: a node of the player's own.
constexpr const char* BuiltLabelName = "GuideText";

// Each Times table pairs by index with the value tables after it, in seconds and rising order, and
// its last entry is the run length. The first and last values are equal in each track, so a
// looping clip wraps without a jump.
constexpr std::array<float, 5> TanhaoTimes{0, 0.2f, 0.6f, 0.8f, 1.4f};
constexpr std::array<float, 5> TanhaoAngles{0, 10, -10, 0, 0};
constexpr std::array<float, 5> CutTimes{0, 0.5f, 0.7f, 0.9f, 1.1f};
constexpr std::array<float, 5> CutAngles{0, 0, -5, 5, 0};
// Four dips, at 0.4, 1.2, 2.0 and 2.8 s; the equal last two heights hold the hand up from 3.2 to
// 3.4 s while HandTap finishes its fade.
constexpr std::array<float, 10> TapTimes{0, 0.4f, 0.8f, 1.2f, 1.6f, 2.0f, 2.4f, 2.8f, 3.2f, 3.4f};
constexpr std::array<float, 10> TapY{66.024f, 28.445f, 66.024f, 28.445f, 66.024f,
                                     28.445f, 66.024f, 28.445f, 66.024f, 66.024f};
constexpr std::array<float, 6> DragTimes{0, 1, 2, 3, 4, 4.6f};
constexpr std::array<float, 6> DragX{0, -100, 0, 100, 0, 0};
constexpr std::array<float, 6> DragLabelScale{1, 1.05f, 1, 1.05f, 1, 1};

// With anchors and pivot all in the middle, the position is the offset of the node's centre from
// its parent's centre.
void CenterIn(engine::Node& node, engine::Vec2 size, engine::Vec2 position) {
    node.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node.SetPivot({0.5f, 0.5f});
    node.SetSizeDelta(size);
    node.SetAnchoredPosition(position);
}

} // namespace

// Only stores the settings. A new clip name is picked up the next time the node is enabled, while
// Run reads the loop flag on every frame.
void TrelixCocosAnimationPlayer::Configure(std::string sourceClipName, bool shouldLoop) {
    clipName = std::move(sourceClipName);
    loop = shouldLoop;
}

void TrelixCocosAnimationPlayer::Deserialize(engine::SerializedFields& fields) {
    fields.Read("clipName", clipName);
    fields.Read("loop", loop);
}

float TrelixCocosAnimationPlayer::Evaluate(std::span<const float> times, std::span<const float> values,
                                           float time) {
    // The shorter table sets the count, so a length mismatch ignores the extra entries; with no
    // keys the result is 0.
    const std::size_t count = std::min(times.size(), values.size());
    if (count == 0) return 0;
    for (std::size_t k = 1; k < count; ++k) {
        // Finds the first key at or after the time. For TanhaoTimes at 0.4 s that is k = 2 (0.2 to
        // 0.6 s), so a = 0.5 and the angle is 10 + (-20) * 0.5 = 0. A time before the first key
        // also stops at k = 1, where the clamp gives the first value.
        if (time > times[k]) continue;
        const float span = times[k] - times[k - 1];
        // Two keys at the same time would divide by zero; the earlier value is used instead.
        const float a = span == 0 ? 0 : engine::Clamp01((time - times[k - 1]) / span);
        return values[k - 1] + (values[k] - values[k - 1]) * a;
    }
    return values[count - 1];
}

// --- Activation ------------------------------------------------------------------------------------

void TrelixCocosAnimationPlayer::OnEnable() {
    // Keeps a second activation from running two clips on the same nodes.
    StopAllRoutines();
    if (clipName == "zhiyin1") EnsureTutorialCallout();
    StartRoutine(Play());
}

void TrelixCocosAnimationPlayer::OnDisable() {
    StopAllRoutines();
}

engine::Routine TrelixCocosAnimationPlayer::Play() {
    _runFrames = 0;
    if (clipName == "tanhao")
        co_await RotateKeys(TanhaoTimes, TanhaoAngles);
    else if (clipName == "cut")
        co_await RotateKeys(CutTimes, CutAngles);
    else if (clipName == "hand")
        co_await HandTap();
    else if (clipName == "hand2")
        co_await HandDrag();
    else if (clipName == "zhiyin1")
        co_await PulseGuideHands();
    else if (clipName == "newzhiyin")
        co_await MoveGuideHand();
    else
        co_return;
    // Reached with loop still set only when the clip found no nodes, because a looping Run does
    // not return by itself. The path and clip name form the key, so each such pair is reported
    // once.
    if (loop && _runFrames == 0)
        engine::Log::Once(engine::LogLevel::Warning,
                          "TrelixCocosAnimationPlayer " + GetNode().Path() + clipName,
                          "Clip \"" + clipName + "\" on " + GetNode().Path() +
                              " has nothing to animate; it is not looped.");
}

// --- Clips -----------------------------------------------------------------------------------------

template <typename Pose> engine::Routine TrelixCocosAnimationPlayer::Run(float length, Pose pose) {
    // The clock supplies the time to pose, while elapsed only decides when a run that does not
    // loop is over. Both cover the same length.
    AmbientClock clock{AmbientMotion::TutorialClip, length};
    pose(0);
    for (float elapsed = 0;;) {
        co_await engine::NextFrame();
        ++_runFrames;
        elapsed += engine::Time::UnscaledDeltaTime();
        // Tested before posing, so a single run keeps the pose of the last frame that fell inside
        // the length. Clearing loop during playback ends the clip here as soon as elapsed has
        // passed one length.
        if (!loop && elapsed >= length) break;
        pose(clock.Step());
    }
}

engine::Routine TrelixCocosAnimationPlayer::RotateKeys(std::span<const float> times,
                                                       std::span<const float> angles) {
    // The lambda captures by reference, which holds because this routine's frame lives until Run
    // finishes; the spans must refer to storage that lasts as long, as the constant tables do.
    engine::Node& node = GetNode();
    co_await Run(times.back(), [&](float e) { node.SetLocalRotation(Evaluate(times, angles, e)); });
}

engine::Routine TrelixCocosAnimationPlayer::HandTap() {
    engine::Ref<engine::Node> hand = GetNode().FindPath(Paths::Hand);
    if (!hand) co_return;
    engine::Ref<engine::CanvasGroup> group = hand->GetOrAddComponent<engine::CanvasGroup>();
    co_await Run(TapTimes.back(), [&](float e) {
        // The hand is a Ref and is tested on every frame, since the node may go away while the
        // routine is suspended.
        if (!hand) return;
        hand->SetAnchoredPosition({0, Evaluate(TapTimes, TapY, e)});
        // Opaque until 3 s, then fading out over 0.4 s: at 3.2 s alpha is 0.5. A new loop starts
        // below 3 s and so sets it back to 1.
        if (group) group->SetAlpha(e < 3 ? 1.0f : engine::Clamp01((3.4f - e) / 0.4f));
    });
}

engine::Routine TrelixCocosAnimationPlayer::HandDrag() {
    engine::Ref<engine::Node> hand = GetNode().FindPath(Paths::Hand);
    if (!hand) co_return;
    // The label is optional; without it the hand still drags.
    engine::Ref<engine::Node> label = GetNode().FindPath(Paths::HandLabel);
    co_await Run(DragTimes.back(), [&](float e) {
        if (hand) hand->SetAnchoredPosition({Evaluate(DragTimes, DragX, e), 200});
        if (label) label->SetLocalScale(Evaluate(DragTimes, DragLabelScale, e));
    });
}

engine::Routine TrelixCocosAnimationPlayer::PulseGuideHands() {
    engine::Ref<engine::Node> first = GetNode().FindPath(Paths::FirstStepHand);
    engine::Ref<engine::Node> second = GetNode().FindPath(Paths::SecondStepHand);
    // Either hand alone is enough to play the clip.
    if (!first && !second) co_return;
    co_await Run(0.4f, [&](float e) {
        // Half a sine wave: scale 1 at the start, 1.1 at 0.2 s and back to 1 at 0.4 s, so loops
        // join smoothly.
        const float scale = 1 + 0.1f * std::sin(engine::Pi * e / 0.4f);
        if (first) first->SetLocalScale(scale);
        if (second) second->SetLocalScale(scale);
    });
}

engine::Routine TrelixCocosAnimationPlayer::MoveGuideHand() {
    engine::Ref<engine::Node> hand = GetNode().FindPath(Paths::RingHand);
    if (!hand) co_return;
    co_await Run(1.0f, [&](float e) {
        if (!hand) return;
        constexpr float travel = GuideHandHighY - GuideHandLowY;
        // Down in the first half second and up in the second. At 0.25 s y is 125.12 - 30 * 0.5 =
        // 110.12, at 0.5 s it is 95.12, and at 0.75 s it is 110.12 again.
        const float y = e <= 0.5f ? GuideHandHighY - travel * std::min(2 * e, 1.0f)
                                  : GuideHandLowY + travel * std::min(2 * (e - 0.5f), 1.0f);
        hand->SetAnchoredPosition({-14.91f, y});
    });
}

// --- Callout ---------------------------------------------------------------------------------------

void TrelixCocosAnimationPlayer::EnsureTutorialCallout() {
    engine::Node* step = GetNode().FindPath(Paths::FirstStep);
    if (!step) return;
    engine::Text* text = nullptr;
    // The authored label has priority; the one built by an earlier activation comes second, which
    // keeps repeated activations from adding more labels.
    for (engine::Node* n : {GetNode().FindPath(Paths::CalloutLabel), step->Find(BuiltLabelName)})
        if (n && !text) text = n->GetComponent<engine::Text>();
    // Loaded before anything is created or moved, so a missing sprite leaves the step untouched.
    auto sprite = TrelixUI::LoadSprite(BubblePath);
    if (!sprite) return;

    engine::Node* bubble = GetNode().FindPath(Paths::CalloutBubble);
    if (!bubble) {
        bubble = engine::Node::Create(std::string(ScenePaths::NameOf(Paths::CalloutBubble)), step);
        bubble->AddComponent<engine::Image>();
    }
    bubble->SetParent(step, engine::KeepWorld::No);
    CenterIn(*bubble, {350, 112}, {0, -202});
    bubble->SetLocalScale(engine::Vec3{1, -1, 1}); // upside down: the tail points up at the hands
    auto* image = bubble->GetOrAddComponent<engine::Image>();
    image->SetSprite(sprite);
    image->SetRaycastTarget(false);

    if (!text) {
        engine::Node* node = engine::Node::Create(BuiltLabelName, step);
        text = node->AddComponent<engine::Text>();
        node->AddComponent<TrelixTmpFontBinder>();
    }
    engine::Node& textNode = text->GetNode();
    // The text is a sibling of the bubble, not its child, because the bubble's -1 vertical scale
    // would turn the words upside down too. Both are centred at the same point instead.
    textNode.SetParent(step, engine::KeepWorld::No);
    text->SetText(engine::Strings::Get(CalloutText));
    text->SetFontSize(38);
    text->SetColor(engine::Color(0.34f, 0.22f, 0.12f, 1));
    text->SetBold(true);
    text->SetAlignment(engine::TextAlignment::MiddleCenter);
    text->SetWordWrapping(false);
    text->SetRaycastTarget(false);
    CenterIn(textNode, {300, 72}, {0, -202});

    // The order matters: the bubble goes above the step's other children, then the text above the
    // bubble.
    bubble->SetAsLastSibling();
    textNode.SetAsLastSibling();
}

} // namespace TrelixPort
