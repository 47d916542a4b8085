#pragma once
// Where sound goes. AudioSource components start voices on the current backend: the SDL2_mixer
// device in normal runs, a silent one when no device opens, and a recording one in tests.
//
// A voice is one playing sound (a source's track or one of its one-shots). Voice ids are never
// reused, so an id kept after its sound ended simply reads as not playing.
//
// Sections: the backend interface · the current backend · silent · recording

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class AudioSource;

using VoiceId = std::uint64_t; // 0: no voice

struct VoiceRequest {
    std::shared_ptr<const AudioClip> clip;
    float volume{1}; // what the voice is heard at (0 when its source is muted)
    bool loop{false};
    bool oneShot{false};
    // For the record only: who asked, the source's own volume and the one-shot's scale.
    const AudioSource* source{nullptr};
    float volumeScale{1};
    bool muted{false};
};

// --- The backend interface -------------------------------------------------------------------------

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;

    // Starts a voice from the beginning of its clip; 0 when it cannot be played (logged).
    virtual VoiceId Start(const VoiceRequest& request) = 0;
    // Volume 0 keeps the voice running silently: it goes on from where it has reached.
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Seconds into the clip (wrapped for a looping voice); 0 once the voice has ended.
    virtual float Position(VoiceId voice) const = 0;
    // Once per frame with the real (unscaled) frame time.
    virtual void Advance(float seconds) { (void)seconds; }
    virtual void StopAll() = 0;
    // While the app is in the background every voice holds where it is (and one started then
    // starts held); resuming goes on from there. Positions do not move while paused.
    virtual void SetPaused(bool paused) = 0;
    bool Paused() const { return _paused; }

protected:
    bool _paused{false};
};

// --- The current backend ---------------------------------------------------------------------------

class Audio {
public:
    // The backend sources play on; silent until the audio subsystem opens a device.
    static AudioBackend& Backend();
    // Replaces the backend (stopping every voice of the old one) and returns the new one.
    // Voices started on an earlier backend read as ended.
    static AudioBackend& SetBackend(std::unique_ptr<AudioBackend> backend);
    template <typename T, typename... Args> static T& Install(Args&&... args) {
        return static_cast<T&>(SetBackend(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Bumped by every SetBackend; sources compare it to know their voices are gone.
    static std::uint64_t Generation();
};

// --- Silent ----------------------------------------------------------------------------------------

// Plays nothing, but keeps time like a device would, so "is it playing" reads the same as with sound.
class SilentAudioBackend : public AudioBackend {
public:
    std::string_view Name() const override { return "silent"; }
    VoiceId Start(const VoiceRequest& request) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void Advance(float seconds) override;
    void StopAll() override;
    void SetPaused(bool paused) override { _paused = paused; }

protected:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        bool loop{false};
        float volume{1};
        double startedAt{0};
        bool stopped{false};
    };
    const Voice* Find(VoiceId voice) const;
    double Clock() const { return _clock; }

private:
    bool Ended(const Voice& v) const;

    std::unordered_map<VoiceId, Voice> _voices;
    VoiceId _next{1};
    double _clock{0};
};

// --- Recording -------------------------------------------------------------------------------------

// The test backend: plays silently with the same timing and remembers every start.
class RecordingAudioBackend : public SilentAudioBackend {
public:
    struct Play {
        VoiceId voice{0};
        Ref<AudioSource> source;
        std::string sourceName; // the source node's path when it was played
        std::string clip;       // the clip's resource path (or label)
        float volume{1};        // heard volume at the start (0 when muted)
        float volumeScale{1};
        bool loop{false};
        bool oneShot{false};
        bool muted{false};
        double time{0}; // backend clock at the start
    };

    std::string_view Name() const override { return "recording"; }
    VoiceId Start(const VoiceRequest& request) override;

    const std::vector<Play>& Plays() const { return _plays; }
    // The plays of one clip, in order.
    std::vector<Play> PlaysOf(std::string_view clip) const;
    // The volume the voice is heard at now (0 once stopped or ended).
    float CurrentVolume(VoiceId voice) const;
    void Clear() { _plays.clear(); }

private:
    std::vector<Play> _plays;
};

} // namespace engine
