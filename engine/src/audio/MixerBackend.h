#pragma once
// The SDL2_mixer backend: every voice is a mixer channel; the volume of a channel is the voice's
// volume, so mute (volume 0) keeps the channel mixing silently from where it is.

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

private:
    MixerAudioBackend() = default;

    struct Voice {
        int channel { -1 };
        std::uint64_t startedAt { 0 }; // SDL ticks, ms
        float length { 0 };
        bool loop { false };
    };

    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int FreeChannel();
    int Channel(VoiceId voice) const; // -1 unless the voice still owns its channel

    std::unordered_map<std::uint64_t, Mix_Chunk*> _chunks; // by clip id
    std::unordered_map<VoiceId, Voice> _voices;
    std::vector<VoiceId> _channelOwner;
    VoiceId _next { 1 };
};

} // namespace engine
