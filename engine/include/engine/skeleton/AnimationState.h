#pragma once
// AnimationState: which animation plays on each track, and for how long it has played. Update
// advances the clocks; Apply poses a Skeleton from the setup pose, track 0 first, so a higher
// track overrides the values it keys. Setting an animation snaps to it (no cross-fade).

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

// Whether an animation starts again from its beginning when it reaches its end.
enum class SkeletonLoop { No, Yes };

// One animation on one track. Holders keep it alive; once replaced on its track it stops advancing.
class TrackEntry {
public:
    TrackEntry(const SkeletonAnimation& animation, bool loop) : _animation(&animation), _loop(loop) {}

    const SkeletonAnimation& Animation() const { return *_animation; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // Seconds played since it was set (scaled by the state's and the entry's time scale).
    float TrackTime() const { return _trackTime; }
    void SetTrackTime(float seconds) { _trackTime = seconds < 0 ? 0 : seconds; }
    // The time within the animation: wrapped by the duration when looping, held at the duration
    // otherwise.
    float AnimationTime() const;
    // A non-looping entry is complete once it has played its whole duration; a looping one never is.
    bool IsComplete() const { return !_loop && _trackTime >= _animation->duration; }
    // How many times a looping entry has wrapped (0 during the first pass).
    int LoopCount() const;
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }

private:
    friend class AnimationState;

    const SkeletonAnimation* _animation;
    bool _loop;
    float _trackTime{0};
    float _timeScale{1};
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Replaces the track's entry, starting at time 0. An unknown name logs a warning, leaves the
    // track as it was and returns null.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, SkeletonLoop loop);
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;

    // Advances every track by delta × TimeScale() × the entry's time scale (negative deltas count as 0).
    void Update(float delta);
    // Poses the skeleton: setup pose, then each track's animation at its current time.
    void Apply(Skeleton& skeleton) const;

    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }
    const SkeletonData& Data() const { return *_data; }

    // Poses the skeleton's bones and slots at `time` of the animation (already wrapped or held);
    // values the animation does not key are left alone.
    static void ApplyAnimation(const SkeletonAnimation& animation, float time, Skeleton& skeleton);

private:
    static constexpr int MaxTracks = 8;

    std::shared_ptr<const SkeletonData> _data;
    std::vector<std::shared_ptr<TrackEntry>> _tracks;
    float _timeScale{1};
};

} // namespace engine
