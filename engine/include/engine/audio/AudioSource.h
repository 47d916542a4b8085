#pragma once
// AudioSource: a component that plays sound — one track (its clip, looping or not) and any number
// of overlapping one-shots. Mute silences everything it plays without pausing it: a muted track
// keeps running and is heard again from where it has reached when unmuted.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource : public Component {
public:
    // --- Settings ------------------------------------------------------------------------------
    // Setting another clip stops the track; setting the same one leaves it playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // Applies to the next Play (a track already playing keeps its looping).
    void SetLoop(bool loop) { _loop = loop; }
    bool Loop() const { return _loop; }
    // Clamped to [0, 1]; applies at once to the track and the one-shots (each keeps its scale).
    void SetVolume(float volume);
    float Volume() const { return _volume; }
    void SetMute(bool mute);
    bool Mute() const { return _mute; }

    // --- Playing -------------------------------------------------------------------------------
    // Starts the clip from the beginning (restarting it if it plays). Without a clip: a warning.
    void Play();
    // Stops the track and the one-shots.
    void Stop();
    // The track is playing (also while muted).
    bool IsPlaying() const;
    // Seconds into the track's clip; 0 when it is not playing.
    float Time() const;
    // Plays the clip once over whatever is playing, at Volume() × volumeScale (clamped to [0, 1]);
    // nothing is queued or cut off. A null clip logs a warning and plays nothing.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    // One-shots of this source that are still sounding.
    int ActiveOneShots() const;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        VoiceId voice{0};
        float scale{1};
    };

    bool ReadyToPlay(const AudioClip* clip, const char* operation);
    bool VoicesValid() const { return _generation == Audio::Generation(); }
    float Heard(float scale) const { return _mute ? 0.0f : _volume * scale; }
    void ApplyVolumes();
    void PruneOneShots();

    std::shared_ptr<const AudioClip> _clip;
    bool _loop{false};
    float _volume{1};
    bool _mute{false};
    VoiceId _track{0};
    std::vector<OneShot> _oneShots;
    std::uint64_t _generation{0};
};

} // namespace engine
