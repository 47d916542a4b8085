/*
 * Sound runs over two sources, a looping one for the track and one for single effects. Initialize
 * has to come first: until it has made the sources, PlayMusic and Play return silently. Both get
 * their clips through Load and its cache.
 */
#include "app/TrelixAudio.h"

#include "data/TrelixSave.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Math.h"

namespace TrelixPort {

void TrelixAudio::Initialize() {
    _music = GetNode().AddComponent<engine::AudioSource>();
    _effects = GetNode().AddComponent<engine::AudioSource>();
    _music->SetLoop(true);
    _music->SetVolume(MusicVolume);
    _effects->SetVolume(EffectsVolume);
    RefreshSettings();
    PlayMusic("bgm_main");
}

void TrelixAudio::RefreshSettings() {
    if (auto* music = _music.Get()) music->SetMute(!TrelixSave::IsOn(Setting::Music));
    if (auto* effects = _effects.Get()) effects->SetMute(!TrelixSave::IsOn(Setting::Effects));
}

void TrelixAudio::PlayMusic(std::string_view clipName) {
    auto clip = Load(clipName);
    auto* music = _music.Get();
    if (!clip || !music) return;
    // Load returns the same cached clip for the same name, so comparing pointers is enough.
    if (music->Clip() == clip && music->IsPlaying()) return;
    music->SetClip(clip);
    // With Music off the clip is only set. As it is not playing, a later PlayMusic of the same
    // track passes the check above and starts it once the setting is on.
    if (TrelixSave::IsOn(Setting::Music)) music->Play();
}

void TrelixAudio::Play(std::string_view clipName, float volume) {
    if (!TrelixSave::IsOn(Setting::Effects)) return;
    auto clip = Load(clipName);
    auto* effects = _effects.Get();
    if (!clip || !effects) return;
    effects->PlayOneShot(clip, engine::Clamp01(volume));
}

std::shared_ptr<const engine::AudioClip> TrelixAudio::Load(std::string_view clipName) {
    std::string name(clipName);
    if (auto it = _clips.find(name); it != _clips.end()) return it->second;
    auto clip = engine::Resources::Load<engine::AudioClip>("Trelix/Audio/" + name);
    _clips.emplace(name, clip);
    return clip;
}

} // namespace TrelixPort
