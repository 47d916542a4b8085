// The current backend, and the silent and recording backends.

#include "engine/audio/AudioBackend.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/StaticReset.h"

#include <cmath>

namespace engine {

// === The current backend ============================================================================

namespace {
// Null until the first Backend or SetBackend call, or a reset.
std::unique_ptr<AudioBackend> s_backend;
// Grows with each replacement, so a caller that remembers the number can tell that its voice ids
// came from an earlier backend.
std::uint64_t s_generation{1};

// A test that installed a recording backend leaves a silent one behind for the next.
StaticReset s_reset([] {
    if (s_backend) s_backend->StopAll();
    s_backend = std::make_unique<SilentAudioBackend>();
    ++s_generation;
});
} // namespace

// Creating the first backend here leaves the generation alone, since no earlier backend could have
// issued voice ids.
AudioBackend& Audio::Backend() {
    if (!s_backend) s_backend = std::make_unique<SilentAudioBackend>();
    return *s_backend;
}

// The old backend is stopped before it is destroyed. Null installs the silent backend, so Backend
// always has an object to return. The returned reference lasts until the next replacement.
AudioBackend& Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (s_backend) s_backend->StopAll();
    s_backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    ++s_generation;
    return *s_backend;
}

std::uint64_t Audio::Generation() {
    return s_generation;
}

// === Silent =========================================================================================

VoiceId SilentAudioBackend::Start(const VoiceRequest& request) {
    // Zero stands for no voice; the recording backend relies on it to skip such requests.
    if (!request.clip) return 0;
    VoiceId id = _next++;
    _voices[id] = Voice{request.clip, request.loop, request.volume, _clock, false};
    return id;
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? nullptr : &it->second;
}

// A clip of 2 s started at clock 10 ends at 12. A looping voice ends only by being stopped, and a
// clip of length zero that does not loop has ended at once.
bool SilentAudioBackend::Ended(const Voice& v) const {
    return v.stopped || (!v.loop && _clock - v.startedAt >= v.clip->Length());
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.volume = volume;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    if (auto it = _voices.find(voice); it != _voices.end()) it->second.stopped = true;
}

// An unknown id reads the same as an ended voice, which is what lets Advance drop ended voices
// unnoticed.
bool SilentAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && !Ended(*v);
}

float SilentAudioBackend::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || Ended(*v)) return 0;
    double t = _clock - v->startedAt;
    double length = v->clip->Length();
    // A looping 2 s clip started at clock 10 is at 1 s when the clock shows 15. The length check
    // avoids a remainder by zero, which would give NaN.
    if (v->loop && length > 0) t = std::fmod(t, length);
    return static_cast<float>(t);
}

// Time moves only through this call, never backwards, and not while paused. Ended voices are
// purged only once more than 256 are held, which spares the scan on most calls with few voices.
void SilentAudioBackend::Advance(float seconds) {
    if (seconds > 0 && !_paused) _clock += seconds;
    // Forget ended voices now and then so a long run does not collect them.
    if (_voices.size() > 256) std::erase_if(_voices, [&](const auto& kv) { return Ended(kv.second); });
}

// Voices are marked, not erased; a later Advance may remove them.
void SilentAudioBackend::StopAll() {
    for (auto& [id, v] : _voices)
        v.stopped = true;
}

// === Recording ======================================================================================

VoiceId RecordingAudioBackend::Start(const VoiceRequest& request) {
    // The silent backend does the timekeeping, so a recorded voice plays and ends just as a silent
    // one does. A request it turns down leaves no record.
    VoiceId id = SilentAudioBackend::Start(request);
    if (!id) return 0;
    Play play;
    play.voice = id;
    if (request.source) {
        play.source = Ref<AudioSource>(const_cast<AudioSource*>(request.source));
        // A source without a node is still recorded, with its name left unset.
        if (request.source->NodePtr()) play.sourceName = request.source->GetNode().Path();
    }
    play.clip = request.clip->Label();
    play.volume = request.volume;
    play.volumeScale = request.volumeScale;
    play.loop = request.loop;
    play.oneShot = request.oneShot;
    play.muted = request.muted;
    play.time = Clock();
    _plays.push_back(std::move(play));
    return id;
}

// Returns copies in the order the plays started; the label must match exactly.
std::vector<RecordingAudioBackend::Play> RecordingAudioBackend::PlaysOf(std::string_view clip) const {
    std::vector<Play> out;
    for (const Play& p : _plays)
        if (p.clip == clip) out.push_back(p);
    return out;
}

// Reads the live voice, so it follows SetVolume, while the volume in a Play stays as it was at the
// start. An ended or unknown voice gives 0.
float RecordingAudioBackend::CurrentVolume(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && IsPlaying(voice) ? v->volume : 0.0f;
}

} // namespace engine
