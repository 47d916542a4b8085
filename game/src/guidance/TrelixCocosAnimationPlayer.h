#pragma once
// TrelixCocosAnimationPlayer: replays in code the short keyframed clips that converted authored
// nodes played in their source — a wobbling exclamation mark, a shaking icon, tapping and dragging
// tutorial hands. It sits on authored nodes with its two stored settings; whenever its node becomes
// active it plays `clipName` on its own node or on named children, one step per displayed frame on
// real time, and again while `loop` is set (a looping clip is ambient: at rest it ends its run on
// its first pose and holds there). The clip "zhiyin1" also gets a speech-bubble callout.

#include "engine/core/Component.h"

#include <span>
#include <string>

namespace engine {
class Node;
}

namespace TrelixPort {

class TrelixCocosAnimationPlayer : public engine::Component {
public:
    // The start screen's guide hand ("newzhiyin") bobs between these heights above its ring.
    static constexpr float GuideHandHighY = 125.12f;
    static constexpr float GuideHandLowY = 95.12f;
    static constexpr const char* BubblePath = "Trelix/UI/Guidance/bubble";
    static constexpr const char* CalloutText = "guide.tap_animal"; // string-table id

    // One of "tanhao", "cut", "hand", "hand2", "zhiyin1", "newzhiyin"; anything else plays nothing.
    std::string clipName;
    bool loop{false};

    // For the tooling that places the player into converted scenes; the game never calls it.
    void Configure(std::string sourceClipName, bool shouldLoop);

    // Piecewise-linear lookup: the first value before the first key, the last after the last key.
    static float Evaluate(std::span<const float> times, std::span<const float> values, float time);

    void Deserialize(engine::SerializedFields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Play();
    // Each clip finds its nodes, then runs: pose at elapsed 0, then one frame step at a time until
    // the run length is reached (the pose at exactly the run length is not applied), and again
    // from 0 while `loop` is set. The runs of a looping clip are one routine, so that a clip
    // playing on a screen at rest starts no routine (and allocates nothing) from run to run.
    engine::Routine RotateKeys(std::span<const float> times, std::span<const float> angles);
    engine::Routine HandTap();
    engine::Routine HandDrag();
    engine::Routine PulseGuideHands();
    engine::Routine MoveGuideHand();
    template <typename Pose> engine::Routine Run(float length, Pose pose);
    // The bubble and its text "点击小动物" in the first step (ScenePaths::GuideClips), reused on
    // every activation.
    void EnsureTutorialCallout();

    // Frames the clip has stepped: none means its nodes are missing, which a looping clip reports.
    int _runFrames{0};
};

} // namespace TrelixPort
