// The SDL2_mixer backend and the audio subsystem that opens it.

#include "MixerBackend.h"

#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"

#include <SDL.h>
#include <cmath>

namespace engine {

// === Device =========================================================================================

namespace {
// Plays clips through SDL2_mixer and plugs that backend into the engine's audio at startup. A
// started sound gets a fresh voice id, recorded both in the voice table and as the owner of its
// channel or of the music slot; later calls go through Channel(), which accepts an id only while
// both records agree. A finished or replaced sound therefore needs no notification: its id stops
// matching once the channel is reused. Pausing freezes the clock that positions are measured
// against.
constexpr int Frequency = 44100;
constexpr int FirstChannels = 16;
constexpr int MaxChannels = 256;
} // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(Frequency, AUDIO_S16SYS, 2, 1024) != 0) {
        // The message is copied before the cleanup calls. No backend exists yet on this path, so
        // its destructor cannot undo the initialisation and it is undone by hand.
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    backend->_channelOwner.assign(static_cast<size_t>(Mix_AllocateChannels(FirstChannels)), 0);
    return backend;
}

// Order matters: playback stops before the samples it reads are freed, and the chunks go before
// the device closes.
MixerAudioBackend::~MixerAudioBackend() {
    FreeMusic();
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : _chunks)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// === Voices =========================================================================================

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
    if (auto it = _chunks.find(clip.Id()); it != _chunks.end()) return it->second;
    const auto& bytes = clip.Bytes();
    // The stream only wraps the clip's bytes, and the final 1 makes the mixer close it. The
    // decoded chunk has its own samples, so unlike music it needs no reference to the clip.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) Log::Error("Audio clip " + clip.Label() + ": cannot be decoded (" + Mix_GetError() + ")");
    // A clip that failed is remembered too, so it is not decoded (and logged) again on every play.
    _chunks[clip.Id()] = chunk;
    return chunk;
}

// A channel that is not playing, growing the mixer's channel count when all are busy.
int MixerAudioBackend::FreeChannel() {
    for (size_t ch = 0; ch < _channelOwner.size(); ++ch)
        if (!Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    int count = static_cast<int>(_channelOwner.size());
    if (count >= MaxChannels) return -1;
    // Doubles up to the cap: with 16 channels all busy it asks for 32 and returns channel 16, the
    // first new one. If the mixer grants no more than before, the result is -1.
    count = Mix_AllocateChannels(std::min(count * 2, MaxChannels));
    int first = static_cast<int>(_channelOwner.size());
    _channelOwner.resize(static_cast<size_t>(count), 0);
    return first < count ? first : -1;
}

// A voice that ended still resolves to its channel until another sound takes it, so callers that
// need to know whether it sounds must also ask the mixer.
int MixerAudioBackend::Channel(VoiceId voice) const {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return -1;
    int ch = it->second.channel;
    if (ch == MusicChannel) return _music.voice == voice ? MusicChannel : -1;
    return _channelOwner[static_cast<size_t>(ch)] == voice ? ch : -1;
}

void MixerAudioBackend::FreeMusic() {
    if (!_music.music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(_music.music);
    // Cleared last, because this drops the reference that keeps the streamed bytes alive. It also
    // resets the voice to 0, an id never given out, so the old music voice no longer resolves.
    _music = {};
}

VoiceId MixerAudioBackend::StartMusic(const VoiceRequest& request) {
    FreeMusic();
    const auto& bytes = request.clip->Bytes();
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!music) {
        Log::Error("Audio clip " + request.clip->Label() + ": cannot be streamed (" + Mix_GetError() + ")");
        return 0;
    }
    Mix_VolumeMusic(static_cast<int>(std::lround(Clamp01(request.volume) * MIX_MAX_VOLUME)));
    if (Mix_PlayMusic(music, -1) != 0) {
        Log::Error("Audio clip " + request.clip->Label() + ": cannot be played (" + Mix_GetError() + ")");
        Mix_FreeMusic(music);
        return 0;
    }
    // Music started during a pause is held at once and begins with the resume in SetPaused.
    if (_paused) Mix_PauseMusic();
    VoiceId id = _next++;
    _music = Music{id, music, request.clip};
    _voices[id] = Voice{MusicChannel, _paused ? _pausedAt : SDL_GetTicks64(), request.clip->Length(), true};
    return id;
}

VoiceId MixerAudioBackend::Start(const VoiceRequest& request) {
    if (!request.clip) return 0;
    // One streamed track at a time; a second long loop while it plays is decoded like any clip.
    if (request.loop && request.clip->Length() >= StreamAtLeast && !(_music.music && Mix_PlayingMusic()))
        return StartMusic(request);
    Mix_Chunk* chunk = ChunkFor(*request.clip);
    if (!chunk) return 0;
    int ch = FreeChannel();
    if (ch < 0) {
        Log::Once(LogLevel::Warning, "audio.channels",
                  "Audio: all 256 channels are busy; a sound was dropped");
        return 0;
    }
    // The volume goes on the idle channel before it starts, so no buffer is mixed at the old one.
    Mix_Volume(ch, static_cast<int>(std::lround(Clamp01(request.volume) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, chunk, request.loop ? -1 : 0) < 0) {
        Log::Error("Audio clip " + request.clip->Label() + ": cannot be played (" + Mix_GetError() + ")");
        return 0;
    }
    if (_paused) Mix_Pause(ch);
    // Finished voices stay in the table until this sweep. With 16 channels it runs once more than
    // 64 are recorded and leaves at most 17: one owner per channel and the music voice, which is
    // tested separately because MusicChannel is negative too.
    if (_voices.size() > 4 * _channelOwner.size())
        std::erase_if(_voices,
                      [&](const auto& kv) { return Channel(kv.first) < 0 && kv.first != _music.voice; });
    VoiceId id = _next++;
    _channelOwner[static_cast<size_t>(ch)] = id;
    // Under a pause the start is the pause tick, not the present one, so the shift on resume
    // brings it exactly to the resume time and the position starts from 0.
    _voices[id] = Voice{ch, _paused ? _pausedAt : SDL_GetTicks64(), request.clip->Length(), request.loop};
    return id;
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    int level = static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME));
    int ch = Channel(voice);
    if (ch == MusicChannel)
        Mix_VolumeMusic(level);
    else if (ch >= 0)
        Mix_Volume(ch, level);
}

void MixerAudioBackend::Stop(VoiceId voice) {
    int ch = Channel(voice);
    if (ch == MusicChannel) {
        FreeMusic();
    } else if (ch >= 0) {
        Mix_HaltChannel(ch);
        // Without this the stopped voice would still resolve to the channel.
        _channelOwner[static_cast<size_t>(ch)] = 0;
    }
}

bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
    int ch = Channel(voice);
    if (ch == MusicChannel) return Mix_PlayingMusic() != 0;
    return ch >= 0 && Mix_Playing(ch);
}

float MixerAudioBackend::Position(VoiceId voice) const {
    if (!IsPlaying(voice)) return 0;
    const Voice& v = _voices.at(voice);
    const std::uint64_t now = _paused ? _pausedAt : SDL_GetTicks64();
    double t = double(now - v.startedAt) / 1000.0;
    // A loop wraps: 7 s into a 3 s clip gives 1 s. A one-shot is capped at its length below.
    if (v.loop && v.length > 0) t = std::fmod(t, v.length);
    return static_cast<float>(std::min(t, double(v.length)));
}

void MixerAudioBackend::SetPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    if (paused) {
        _pausedAt = SDL_GetTicks64();
        Mix_Pause(-1);
        Mix_PauseMusic();
        return;
    }
    // Positions are counted from the start ticks: the time spent paused did not play.
    const std::uint64_t held = SDL_GetTicks64() - _pausedAt;
    for (auto& [id, v] : _voices)
        v.startedAt += held;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

void MixerAudioBackend::StopAll() {
    FreeMusic();
    Mix_HaltChannel(-1);
    // The voice table is left as it is; with no owners its entries resolve to -1 and are swept
    // later by Start.
    std::fill(_channelOwner.begin(), _channelOwner.end(), 0);
}

// === Subsystem ======================================================================================

namespace {
class AudioSubsystem : public Subsystem {
public:
    void OnStartup() override {
        // Registered before the device is opened, so it exists even when that fails. The listener
        // looks the backend up on each call and holds no pointer to one that may be replaced.
        _background = Application::AddBackgroundListener(
            [](bool background) { Audio::Backend().SetPaused(background); });
        std::string error;
        auto mixer = MixerAudioBackend::Open(error);
        if (!mixer) {
            Log::Warning("Audio: no sound device (" + error + "); sounds are silent");
            Audio::SetBackend(nullptr);
            return;
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        Log::Info(std::string("Audio: ") + (driver ? driver : "?") + " device at " +
                  std::to_string(Frequency) + " Hz");
        Audio::SetBackend(std::move(mixer));
    }
    void OnLateFrame() override { Audio::Backend().Advance(Time::UnscaledDeltaTime()); }
    void OnShutdown() override {
        // The listener goes first, so no background change reaches the backend while it is being
        // removed.
        Application::RemoveBackgroundListener(_background);
        Audio::SetBackend(nullptr);
    }

private:
    // Listener ids start at 1, so removing 0 does nothing.
    int _background{0};
};
} // namespace

std::unique_ptr<Subsystem> CreateAudioSubsystem() {
    return std::make_unique<AudioSubsystem>();
}

} // namespace engine
