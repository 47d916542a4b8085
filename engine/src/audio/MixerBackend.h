#pragma once
// The SDL2_mixer backend. A voice is a mixer channel playing the clip decoded whole, except for one
// long looping track (music) at a time, which streams from the clip's bytes: decoding a minute of
// Vorbis up front would stall a frame and hold megabytes. The volume of a channel (or of the music)
// is the voice's volume, so mute (volume 0) keeps it mixing silently from where it is.

#include "engine/audio/AudioBackend.h"

#include <SDL_mixer.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class MixerAudioBackend : public AudioBackend {
public:
    // Opens the device; null with `error` set when it cannot.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;

    std::string_view Name() const override { return "SDL2_mixer"; }
    VoiceId Start(const VoiceRequest& request) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void StopAll() override;
    void SetPaused(bool paused) override;

private:
    MixerAudioBackend() = default;

    // A looping clip at least this long streams as music.
    static constexpr float StreamAtLeast = 10.0f;

    struct Voice {
        int channel{-1};            // MusicChannel for the streamed track
        std::uint64_t startedAt{0}; // SDL ticks, ms
        float length{0};
        bool loop{false};
    };
    static constexpr int MusicChannel = -2;

    struct Music {
        VoiceId voice{0};
        Mix_Music* music{nullptr};
        std::shared_ptr<const AudioClip> clip; // the stream reads its bytes while it plays
    };

    VoiceId StartMusic(const VoiceRequest& request);
    void FreeMusic();
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int FreeChannel();
    int Channel(VoiceId voice) const; // -1 unless the voice still owns its channel

    std::unordered_map<std::uint64_t, Mix_Chunk*> _chunks; // by clip id
    std::unordered_map<VoiceId, Voice> _voices;
    std::vector<VoiceId> _channelOwner;
    Music _music;
    VoiceId _next{1};
    std::uint64_t _pausedAt{0}; // SDL ticks when paused
};

} // namespace engine
