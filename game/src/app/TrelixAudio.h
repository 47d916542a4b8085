#pragma once
// TrelixAudio: the background music and the sound effects, honouring the Music and Effects
// settings. Lives on the app's node, so the music runs on across scene loads. Clips come from
// "Trelix/Audio/" + name and are looked up once per run, misses included.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace TrelixPort {

class TrelixAudio : public engine::Component {
public:
    static constexpr float MusicVolume = 0.45f;
    static constexpr float EffectsVolume = 0.75f;
    static constexpr float ButtonVolume = 0.6666667f;

    // Adds the music and effects channels, applies the settings and starts "bgm_main".
    void Initialize();
    // Mutes each channel exactly when its setting is off; a muted track keeps running silently.
    void RefreshSettings();
    // Puts the track on the music channel; a track already playing is not restarted.
    void PlayMusic(std::string_view clipName);
    // A one-shot on the effects channel at `volume` (clamped to 0..1); nothing when Effects is off.
    void Play(std::string_view clipName, float volume);
    void PlayButton() { Play("button", ButtonVolume); }

    engine::AudioSource* MusicChannel() const { return _music.Get(); }
    engine::AudioSource* EffectsChannel() const { return _effects.Get(); }

private:
    std::shared_ptr<const engine::AudioClip> Load(std::string_view clipName);

    // --- State -----------------------------------------------------------------------------------
    std::unordered_map<std::string, std::shared_ptr<const engine::AudioClip>> _clips; // misses stay as null
    engine::Ref<engine::AudioSource> _music;
    engine::Ref<engine::AudioSource> _effects;
};

} // namespace TrelixPort
