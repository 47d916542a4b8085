// AudioSource: track and one-shot voices on the current backend.

#include "engine/audio/AudioSource.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// === Settings =======================================================================================

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again leaves the track playing. A different clip stops the track,
    // while one-shots play on.
    if (clip == _clip) return;
    // Ids from a replaced backend must not reach the new one, where the same number may belong to
    // another voice.
    if (_track && VoicesValid()) Audio::Backend().Stop(_track);
    _track = 0;
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume = Clamp01(volume);
    // The comparison comes after clamping, so asking for 1.5 when the volume is already 1 does
    // nothing.
    if (volume == _volume) return;
    _volume = volume;
    ApplyVolumes();
}

void AudioSource::SetMute(bool mute) {
    if (mute == _mute) return;
    _mute = mute;
    ApplyVolumes();
}

void AudioSource::ApplyVolumes() {
    if (!VoicesValid()) return;
    // Ended one-shots go first, so only voices still playing get the new volume.
    PruneOneShots();
    AudioBackend& backend = Audio::Backend();
    if (_track) backend.SetVolume(_track, Heard(1));
    for (const OneShot& s : _oneShots)
        backend.SetVolume(s.voice, Heard(s.scale));
}

void AudioSource::PruneOneShots() {
    AudioBackend& backend = Audio::Backend();
    std::erase_if(_oneShots, [&](const OneShot& s) { return !backend.IsPlaying(s.voice); });
}

// === Playing ========================================================================================

namespace {
std::string Describe(const AudioSource& source) {
    return "AudioSource '" + (source.NodePtr() ? source.GetNode().Path() : std::string()) + "'";
}
} // namespace

bool AudioSource::ReadyToPlay(const AudioClip* clip, const char* operation) {
    if (!clip) {
        Log::Warning(Describe(*this) + ": " + operation + " without a clip");
        return false;
    }
    // A switched-off source stays silent; it would have nothing to stop it later.
    if (!IsActiveAndEnabled()) {
        Log::Warning(Describe(*this) + ": " + operation + " on an inactive source is ignored");
        return false;
    }
    if (!VoicesValid()) {
        // Stale ids are dropped without a Stop call, since SetBackend silenced the old voices when
        // it replaced their backend. Taking over the current generation then makes the ids stored
        // from here on count as valid.
        _track = 0;
        _oneShots.clear();
        _generation = Audio::Generation();
    }
    return true;
}

void AudioSource::Play() {
    if (!ReadyToPlay(_clip.get(), "Play")) return;
    AudioBackend& backend = Audio::Backend();
    // Play restarts a track that is already running. ReadyToPlay has cleared any stale id, so this
    // one belongs to the current backend.
    if (_track) backend.Stop(_track);
    VoiceRequest request{_clip, Heard(1), _loop, false, this, 1, _mute};
    // A failed start returns 0, which leaves the source without a track.
    _track = backend.Start(request);
}

void AudioSource::Stop() {
    if (VoicesValid()) {
        AudioBackend& backend = Audio::Backend();
        if (_track) backend.Stop(_track);
        for (const OneShot& s : _oneShots)
            backend.Stop(s.voice);
    }
    // The ids are forgotten even when they were stale and there was nothing to stop.
    _track = 0;
    _oneShots.clear();
}

bool AudioSource::IsPlaying() const {
    // The id stays set after a clip runs out, so the backend has to be asked as well.
    return _track && VoicesValid() && Audio::Backend().IsPlaying(_track);
}

float AudioSource::Time() const {
    return IsPlaying() ? Audio::Backend().Position(_track) : 0.0f;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    // The check must come before the clip is moved into the request below.
    if (!ReadyToPlay(clip.get(), "PlayOneShot")) return;
    PruneOneShots();
    float scale = Clamp01(volumeScale);
    VoiceRequest request{std::move(clip), Heard(scale), false, true, this, scale, _mute};
    // The scale is kept with the voice so that ApplyVolumes can work out its volume again when the
    // source's volume or mute changes. A start that returned 0 is not stored.
    if (VoiceId voice = Audio::Backend().Start(request)) _oneShots.push_back({voice, scale});
}

int AudioSource::ActiveOneShots() const {
    if (!VoicesValid()) return 0;
    AudioBackend& backend = Audio::Backend();
    // This method is const, so it counts the voices still playing and leaves the ended ones for
    // PruneOneShots.
    return static_cast<int>(std::count_if(_oneShots.begin(), _oneShots.end(),
                                          [&](const OneShot& s) { return backend.IsPlaying(s.voice); }));
}

// A source that is switched off or goes away falls silent.
void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

} // namespace engine
