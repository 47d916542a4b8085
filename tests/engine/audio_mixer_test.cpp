// The SDL2_mixer backend on real SDL audio drivers: the "disk" driver writes what was mixed to a
// file, so the test hears whether a muted track went on playing; a driver that cannot open leaves
// the silent backend in place.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/testing/TempFolder.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

using namespace engine;

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

std::shared_ptr<const AudioClip> ClipFile(const std::string& name) {
    std::ifstream in(std::string(TRELIX_TEST_DATA_DIR) + "/audio/" + name, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return AudioClip::FromBytes(std::move(bytes), name);
}

// Seconds of sound the disk driver has written so far.
double MixedSeconds(const std::filesystem::path& file) {
    std::error_code ec;
    auto bytes = std::filesystem::file_size(file, ec);
    return ec ? 0 : double(bytes / 4) / 44100;
}

// Waits until the disk driver has written this many seconds of 16-bit stereo at 44.1 kHz, so the
// test paces itself by the sound actually mixed, not by sleeping (a loaded machine mixes late).
// False when that takes longer than a generous real-time deadline.
bool WaitForMixed(const std::filesystem::path& file, double seconds) {
    const auto bytes = static_cast<std::uintmax_t>(seconds * 44100) * 4;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code ec;
    while (std::filesystem::file_size(file, ec) < bytes || ec) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs of audible sound in 16-bit stereo at 44.1 kHz, cut at silences of at least 50 ms, with the
// rate of zero crossings (twice the pitch) of each run.
struct SoundRun {
    double start{0};
    double length{0};
    double crossingsPerSecond{0};
};

std::vector<SoundRun> AudibleRuns(const std::vector<std::int16_t>& stereo) {
    constexpr int Rate = 44100, Window = Rate / 100; // 10 ms
    std::vector<SoundRun> runs;
    size_t frames = stereo.size() / 2;
    int quietWindows = 0;
    size_t runStart = 0, crossings = 0, lastLoud = 0;
    bool inRun = false;
    for (size_t w = 0; w + Window <= frames; w += Window) {
        int peak = 0;
        for (size_t f = w; f < w + Window; ++f)
            peak = std::max(peak, std::abs(int(stereo[f * 2])));
        bool loud = peak > 1000;
        if (loud && !inRun) {
            inRun = true;
            runStart = w;
            crossings = 0;
        }
        if (inRun) {
            for (size_t f = std::max<size_t>(w, 1); f < w + Window; ++f)
                if ((stereo[(f - 1) * 2] < 0) != (stereo[f * 2] < 0)) ++crossings;
        }
        if (loud) {
            quietWindows = 0;
            lastLoud = w + Window;
        } else if (inRun && ++quietWindows >= 5) {
            double length = double(lastLoud - runStart) / Rate;
            runs.push_back({double(runStart) / Rate, length, crossings / length}); // silence has no crossings
            inRun = false;
        }
    }
    if (inRun) {
        double length = double(lastLoud - runStart) / Rate;
        runs.push_back({double(runStart) / Rate, length, crossings / length});
    }
    return runs;
}

// A track that loops on the SDL2_mixer backend, mixed by the "disk" driver into a file of this
// run's own: two runs of the test (two build trees, or ctest started twice on one) writing the same
// file would hear each other's sound. Both ways a track plays: decoded whole on a channel
// (steps.wav, 1 s) and streamed as music (steps_long.ogg, a looping 10.5 s). Each is 0.5 s at
// 300 Hz and then 1200 Hz.
class DiskMix : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        _out = _dir.Path() / (std::string(GetParam()) + ".raw");
        _env.Set("SDL_AUDIODRIVER", "disk");
        _env.Set("SDL_DISKAUDIOFILE", _out.string());
        _subsystem = CreateAudioSubsystem();
        _subsystem->OnStartup();
        ASSERT_EQ(Backend().Name(), "SDL2_mixer");
        VoiceRequest request;
        request.clip = ClipFile(GetParam());
        ASSERT_TRUE(request.clip);
        request.loop = true;
        _track = Backend().Start(request);
        ASSERT_NE(_track, 0u);
        // The device has been mixing silence since it opened, and a loaded machine (or decoding a
        // streamed track's header) can take tenths of a second from there to the start: the sound
        // begins about here in the file, not at its start.
        _startedAt = Mixed();
    }
    void TearDown() override { Close(); }

    static AudioBackend& Backend() { return Audio::Backend(); }
    VoiceId Track() const { return _track; }
    // Where the mix was in the file when the track started.
    double StartedAt() const { return _startedAt; }
    double Mixed() const { return MixedSeconds(_out); }
    bool WaitUntilMixed(double seconds) const { return WaitForMixed(_out, seconds); }
    // Closes the device, which flushes the file, and reads the runs of sound it holds.
    std::vector<SoundRun> Heard() {
        Close();
        std::ifstream in(_out, std::ios::binary);
        std::vector<char> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::int16_t> samples(raw.size() / 2);
        std::memcpy(samples.data(), raw.data(), samples.size() * 2);
        return AudibleRuns(samples);
    }

private:
    void Close() {
        if (_subsystem) _subsystem->OnShutdown();
        _subsystem.reset();
    }

    engine::testing::TempFolder _dir{"trelix-audio-mixer-"};
    ScopedEnv _env;
    std::filesystem::path _out;
    std::unique_ptr<Subsystem> _subsystem;
    VoiceId _track{0};
    double _startedAt{0};
};

std::string ClipName(const ::testing::TestParamInfo<const char*>& info) {
    const std::string file = info.param;
    return file.substr(0, file.find('.'));
}

} // namespace

using AudioMixerMute = DiskMix;

TEST_P(AudioMixerMute, MutedTrackGoesOnPlayingSilentlyAndIsHeardFromWhereItReached) {
    // Every wait counts from where the mix was when the change was made: on a busy machine this
    // thread can be late by tenths of a second, and fixed marks would shorten the gap.
    ASSERT_TRUE(WaitUntilMixed(StartedAt() + 0.15));
    Backend().SetVolume(Track(), 0);
    const double mutedAt = Mixed();
    ASSERT_TRUE(WaitUntilMixed(mutedAt + 0.45));
    EXPECT_TRUE(Backend().IsPlaying(Track()));
    Backend().SetVolume(Track(), 1);
    const double heardAgainAt = Mixed();
    // Heard again at least 0.6 s into the clip: past its 300 Hz half second.
    ASSERT_TRUE(WaitUntilMixed(heardAgainAt + 0.2));
    Backend().Stop(Track());
    EXPECT_FALSE(Backend().IsPlaying(Track()));

    auto runs = Heard();
    ASSERT_EQ(runs.size(), 2u) << "sound, a muted gap, sound again";
    EXPECT_NEAR(runs[1].start - (runs[0].start + runs[0].length), heardAgainAt - mutedAt, 0.1);
    EXPECT_NEAR(runs[0].crossingsPerSecond, 600, 120) << "300 Hz before the mute";
    EXPECT_NEAR(runs[1].crossingsPerSecond, 2400, 400)
        << "1200 Hz after it: the track ran on while muted (a pause or a restart would give 300 Hz)";
}

INSTANTIATE_TEST_SUITE_P(DecodedAndStreamed, AudioMixerMute, ::testing::Values("steps.wav", "steps_long.ogg"),
                         ClipName);

// The app in the background: the audio subsystem pauses every voice, and on coming back the
// track goes on from where it was held, neither restarted nor moved on by the time away.
using AudioMixerBackground = DiskMix;

TEST_P(AudioMixerBackground, PausesEveryVoiceAndResumesFromWhereItWasHeld) {
    ASSERT_TRUE(WaitUntilMixed(StartedAt() + 0.1));
    Application::SetInBackground(true);
    EXPECT_TRUE(Backend().Paused());
    const double pausedAt = Mixed();
    const float heldAt = Backend().Position(Track());
    ASSERT_TRUE(WaitUntilMixed(pausedAt + 0.6));
    EXPECT_FLOAT_EQ(Backend().Position(Track()), heldAt) << "the position moved while paused";
    Application::SetInBackground(false);
    const double resumedAt = Mixed();
    ASSERT_TRUE(WaitUntilMixed(resumedAt + 0.15));
    EXPECT_GE(Backend().Position(Track()), heldAt);

    auto runs = Heard();
    ASSERT_EQ(runs.size(), 2u) << "sound, silence while in the background, sound again";
    EXPECT_NEAR(runs[1].start - (runs[0].start + runs[0].length), resumedAt - pausedAt, 0.1);
    EXPECT_NEAR(runs[1].crossingsPerSecond, 600, 120)
        << "300 Hz after coming back: the track was held, not run on while away (that would give 1200 Hz)";
}

INSTANTIATE_TEST_SUITE_P(DecodedAndStreamed, AudioMixerBackground,
                         ::testing::Values("steps.wav", "steps_long.ogg"), ClipName);

TEST(AudioMixer, ADeviceThatCannotOpenLeavesTheSilentBackend) {
    ScopedEnv env;
    env.Set("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    auto subsystem = CreateAudioSubsystem();
    subsystem->OnStartup();
    EXPECT_EQ(Audio::Backend().Name(), "silent");
    EXPECT_TRUE(log.Contains("Audio: no sound device"));
    // Sounds still "play" with their timing, so game logic that waits on them is unchanged.
    VoiceRequest request;
    request.clip = ClipFile("blip.ogg");
    VoiceId voice = Audio::Backend().Start(request);
    EXPECT_TRUE(Audio::Backend().IsPlaying(voice));
    subsystem->OnLateFrame();
    Audio::Backend().Advance(0.3f);
    EXPECT_FALSE(Audio::Backend().IsPlaying(voice));
    subsystem->OnShutdown();
}
