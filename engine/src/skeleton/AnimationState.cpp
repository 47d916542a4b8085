// AnimationState: track clocks, key sampling and posing.

#include "engine/skeleton/AnimationState.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// === Sampling =======================================================================================

namespace {
float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}
Vec2 Mix(Vec2 a, Vec2 b, float t) {
    return Vec2::Lerp(a, b, t);
}
Color Mix(Color a, Color b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
// Whole numbers cannot be blended, so the earlier key's value holds until the next key's time.
// Without this overload the call would convert to the float one and yield values between the keys.
int Mix(int a, int, float) {
    return a;
}

// The value at `time`: the first key's before it, the last key's after it, and between two keys
// linear or held, as the earlier key says. `keys` is not empty and sorted by time.
template <typename V> V Sample(const std::vector<SkeletonKey<V>>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Both early returns leave `time` strictly inside the range, so `next` is neither the first
    // key nor the end. Keys sharing a time are safe to divide by: with keys at 0, 1, 1 and 2 and
    // time 1, the pair is the second 1 and the 2.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const SkeletonKey<V>& k) { return t < k.time; });
    const SkeletonKey<V>& a = *(next - 1);
    const SkeletonKey<V>& b = *next;
    if (a.curve == SkeletonCurve::Stepped) return a.value;
    // A key of 10 at time 1 and one of 20 at time 3, sampled at 1.5, give a fraction of 0.25 and
    // so 12.5.
    return Mix(a.value, b.value, (time - a.time) / (b.time - a.time));
}
} // namespace

// === Track entries ==================================================================================

float TrackEntry::AnimationTime() const {
    float duration = _animation->duration;
    // Without looping the time stops at the duration, so the last pose holds.
    if (!_loop) return std::min(_trackTime, duration);
    // Looping over a zero duration would make fmod return NaN, which would spread into the pose.
    if (duration <= 0) return 0;
    return std::fmod(_trackTime, duration);
}

// Counts finished passes: track time 5 over duration 2 gives 2, while AnimationTime gives 1. An
// entry that does not loop reports 0 even after its end.
int TrackEntry::LoopCount() const {
    float duration = _animation->duration;
    if (!_loop || duration <= 0) return 0;
    return static_cast<int>(_trackTime / duration);
}

// === State ==========================================================================================

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

// Replaces whatever plays on the track, with no blend between the two. A bad track or an unknown
// name returns null and leaves the current entry playing.
std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name,
                                                         SkeletonLoop loop) {
    if (track < 0 || track >= MaxTracks) {
        Log::Warning("AnimationState: track " + std::to_string(track) + " is out of range 0.." +
                     std::to_string(MaxTracks - 1));
        return nullptr;
    }
    const SkeletonAnimation* animation = _data->FindAnimation(name);
    if (!animation) {
        Log::Warning("Skeleton '" + _data->SkeletonName() + "' has no animation '" + std::string(name) + "'");
        return nullptr;
    }
    // Setting track 2 on an empty list makes three slots; the two unset ones are null, and Update
    // and Apply skip them.
    if (static_cast<int>(_tracks.size()) <= track) _tracks.resize(static_cast<size_t>(track) + 1);
    auto entry = std::make_shared<TrackEntry>(*animation, loop == SkeletonLoop::Yes);
    _tracks[static_cast<size_t>(track)] = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(_tracks.size())) return nullptr;
    return _tracks[static_cast<size_t>(track)];
}

void AnimationState::Update(float delta) {
    // Written as a negation so that a NaN delta is refused too.
    if (!(delta > 0)) return;
    for (auto& entry : _tracks) {
        if (!entry) continue;
        float step = delta * _timeScale * entry->_timeScale;
        // A zero or negative scale stops the clock here; track time does not run backwards.
        if (step > 0) entry->_trackTime += step;
    }
}

// Starts from the setup pose each time, so a value that no animation keys any longer does not
// linger. Tracks apply in rising order, and a later track overwrites the same values of an earlier
// one.
void AnimationState::Apply(Skeleton& skeleton) const {
    skeleton.SetToSetupPose();
    for (const auto& entry : _tracks)
        if (entry) ApplyAnimation(entry->Animation(), entry->AnimationTime(), skeleton);
}

// Bone keys are relative to the setup pose, not to the current one: setup rotation 30 with a key
// of 15 gives 45, whatever a lower track wrote. An empty timeline leaves its value untouched.
void AnimationState::ApplyAnimation(const SkeletonAnimation& animation, float time, Skeleton& skeleton) {
    const auto& setupBones = skeleton.Data().Bones();
    auto& bones = skeleton.Bones();
    for (const SkeletonBoneTimeline& tl : animation.bones) {
        const SkeletonBoneData& setup = setupBones[static_cast<size_t>(tl.bone)];
        Skeleton::BonePose& pose = bones[static_cast<size_t>(tl.bone)];
        if (!tl.rotate.empty()) pose.rotation = setup.rotation + Sample(tl.rotate, time);
        if (!tl.translate.empty()) pose.position = setup.position + Sample(tl.translate, time);
        if (!tl.scale.empty()) pose.scale = Vec2::Scale(setup.scale, Sample(tl.scale, time));
    }
    auto& slots = skeleton.Slots();
    for (const SkeletonSlotTimeline& tl : animation.slots) {
        Skeleton::SlotPose& pose = slots[static_cast<size_t>(tl.slot)];
        // Slot keys replace the colour and attachment outright, unlike the bone offsets above.
        if (!tl.color.empty()) pose.color = Sample(tl.color, time);
        if (!tl.attachment.empty()) pose.attachment = Sample(tl.attachment, time);
    }
}

} // namespace engine
