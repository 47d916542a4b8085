// Audio sources on the recording backend: mute keeps a track running, one-shots overlap, and a
// clip that does not exist or cannot be decoded reads as missing.

#include "engine/assets/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>
#include <optional>

using namespace engine;

namespace {

// Checks AudioSource against a RecordingAudioBackend, so that a test reads what was asked of the
// backend instead of listening. The fixture starts a Harness, installs the recorder and then puts
// a source on a node named "Player". A test calls the source, moves audio time on with Advance and
// compares the recorder's plays, volumes and voices with the source's own answers. The voice id
// kept in a recorded play lets a test follow one sound through later calls.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::HarnessOptions options;
        options.resourceRoot = TRELIX_TEST_DATA_DIR;
        harness.emplace(options);
        recorder = &Audio::Install<RecordingAudioBackend>();
        node = Node::Create("Player");
        source = node->AddComponent<AudioSource>();
    }
    void TearDown() override { harness.reset(); }

    static std::shared_ptr<const AudioClip> Clip(std::string_view path) {
        auto clip = Resources::Load<AudioClip>(path);
        // This check does not end the test, so a failed load still returns a null clip to the
        // caller and further failures may follow from it.
        EXPECT_TRUE(clip) << path;
        return clip;
    }

    std::optional<engine::testing::Harness> harness;
    // The recorder, node and source pointers own nothing. They are set again in SetUp for each
    // test and must not be used once the harness has been reset.
    RecordingAudioBackend* recorder{nullptr};
    Node* node{nullptr};
    AudioSource* source{nullptr};
};

} // namespace

TEST_F(AudioSourceTest, MuteKeepsTheTrackRunningFromWhereItIs) {
    source->SetClip(Clip("audio/tone")); // 1 s
    source->SetLoop(true);
    source->SetVolume(0.45f);
    source->Play();
    // Fatal on purpose: the next line indexes the list and must not run when nothing was recorded.
    ASSERT_EQ(recorder->Plays().size(), 1u);
    VoiceId track = recorder->Plays()[0].voice;

    recorder->Advance(0.3f);
    source->SetMute(true);
    EXPECT_EQ(recorder->CurrentVolume(track), 0.0f);
    recorder->Advance(0.4f);
    EXPECT_TRUE(source->IsPlaying()) << "muted, not paused";
    EXPECT_NEAR(source->Time(), 0.7f, 1e-4);

    source->SetMute(false);
    EXPECT_FLOAT_EQ(recorder->CurrentVolume(track), 0.45f);
    EXPECT_NEAR(source->Time(), 0.7f, 1e-4) << "heard again from where it had reached";
    // The clip lasts 1 s and the track stands at 0.7 s, so 0.5 s more reaches 1.2 s, which wraps
    // to 0.2 s.
    recorder->Advance(0.5f);
    EXPECT_NEAR(source->Time(), 0.2f, 1e-4) << "a looping track wraps";
    EXPECT_EQ(recorder->Plays().size(), 1u) << "unmuting does not restart the track";

    // Playing while muted starts silently; setting the same clip again leaves it running.
    source->SetMute(true);
    source->SetClip(source->Clip());
    EXPECT_TRUE(source->IsPlaying());
    source->Play();
    ASSERT_EQ(recorder->Plays().size(), 2u);
    EXPECT_TRUE(recorder->Plays()[1].muted);
    EXPECT_EQ(recorder->Plays()[1].volume, 0.0f);
    EXPECT_FALSE(recorder->IsPlaying(track)) << "Play restarts: the old voice ends";
}

TEST_F(AudioSourceTest, OneShotsOverlapEachAtItsOwnScale) {
    source->SetVolume(0.75f);
    auto blip = Clip("audio/blip"); // 0.25 s
    auto tone = Clip("audio/tone");
    source->SetClip(tone);
    source->Play();
    source->PlayOneShot(blip, 0.8f);
    recorder->Advance(0.1f);
    source->PlayOneShot(blip, 1.5f);
    // Both of these start 0.1 s after the first blip, which is what makes the end times differ
    // further down.
    source->PlayOneShot(blip, -0.2f);
    EXPECT_EQ(source->ActiveOneShots(), 3) << "nothing is queued or cut off";
    EXPECT_TRUE(source->IsPlaying()) << "one-shots play over the track";

    // Filtering by the clip's label leaves out the tone's own play, so the three entries are the
    // one-shots in the order they were started.
    auto plays = recorder->PlaysOf(blip->Label());
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.75f * 0.8f);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.75f) << "a scale above 1 plays at 1";
    EXPECT_FLOAT_EQ(plays[2].volume, 0.0f) << "a scale below 0 plays at 0";
    for (const auto& p : plays) {
        EXPECT_TRUE(p.oneShot);
        EXPECT_FALSE(p.loop);
        EXPECT_EQ(p.source, source);
        EXPECT_EQ(p.sourceName, "Player");
    }

    // Muting silences the sounds already playing; they end on their own time.
    source->SetMute(true);
    EXPECT_EQ(recorder->CurrentVolume(plays[0].voice), 0.0f);
    // The first blip is now 0.26 s old, past its 0.25 s, while the other two are at 0.16 s.
    // Another 0.1 s takes those to 0.26 s and ends them as well.
    recorder->Advance(0.16f);
    EXPECT_EQ(source->ActiveOneShots(), 2);
    recorder->Advance(0.1f);
    EXPECT_EQ(source->ActiveOneShots(), 0);
    source->SetMute(false);
    EXPECT_FLOAT_EQ(recorder->CurrentVolume(plays[0].voice), 0.0f) << "an ended one-shot stays ended";

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, MissingOrBrokenClipsReadAsMissing) {
    // Capturing starts before the loads, because the decoding message is written while the broken
    // clip is being loaded.
    LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("audio/none"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("audio/broken"), nullptr);
    EXPECT_TRUE(log.Contains("broken.wav: a WAVE file without a usable format or data chunk"));

    source->PlayOneShot(nullptr);
    source->SetClip(nullptr);
    source->Play();
    // Neither a null one-shot nor Play with a null clip may reach the backend; both are reported
    // in the log under the node's name.
    EXPECT_TRUE(recorder->Plays().empty());
    EXPECT_TRUE(log.Contains("AudioSource 'Player': PlayOneShot without a clip"));
    EXPECT_TRUE(log.Contains("AudioSource 'Player': Play without a clip"));
}

TEST_F(AudioSourceTest, DeactivatingTheNodeSilencesTheSource) {
    source->SetClip(Clip("audio/tone"));
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(Clip("audio/blip"));
    // Deactivation has to end the looping track and the one-shot together, with no Stop call and
    // no audio time passing.
    node->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->ActiveOneShots(), 0);
    LogCapture log;
    // Play on an inactive source neither throws nor waits for activation: the call is dropped with
    // a log message.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains("on an inactive source is ignored"));
}

TEST_F(AudioSourceTest, ClipsReadLengthAndFormatFromTheHeader) {
    struct Case {
        const char* path;
        AudioClip::Format format;
        float length;
    };
    const Case cases[] = {
        {"audio/tone", AudioClip::Format::Wav, 1.0f},
        {"audio/blip", AudioClip::Format::Ogg, 0.25f},
        {"audio/steps", AudioClip::Format::Wav, 1.0f},
    };
    for (const Case& c : cases) {
        auto clip = Resources::Load<AudioClip>(c.path);
        ASSERT_TRUE(clip) << c.path;
        EXPECT_EQ(clip->GetFormat(), c.format) << c.path;
        // The tolerance is one millisecond, which leaves room for a length worked out from a whole
        // number of samples.
        EXPECT_NEAR(clip->Length(), c.length, 1e-3) << c.path;
        EXPECT_EQ(clip->Frequency(), 22050) << c.path;
    }
}
