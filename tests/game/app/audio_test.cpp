// The music and effects player: settings, volumes, no restarts, and the clip cache with misses.
#include "GameTestSupport.h"
#include "app/TrelixAudio.h"
#include "data/TrelixSave.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/testing/Harness.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using TrelixPort::Setting;
using TrelixPort::TrelixAudio;
using TrelixPort::TrelixSave;

namespace {

// Fixture that runs the player against a backend which records plays, so the tests check what was
// asked of the audio device instead of listening to it. Each test gets its own harness, clip files
// and backend.
class AudioTest : public ::testing::Test {
protected:
    // The clips must be on disk before a test first plays them, because a failed lookup is
    // remembered.
    void SetUp() override {
        for (const char* clip : {"bgm_main", "button", "win"})
            AddClip(clip);
        _backend = &engine::Audio::Install<engine::RecordingAudioBackend>();
    }

    void AddClip(const char* name) {
        TrelixTest::WriteWav(std::filesystem::path(_h.ResourceRoot()) / "Trelix/Audio" /
                             (std::string(name) + ".wav"));
    }

    // Initialize already starts the music when the Music setting is on, so a test that wants it
    // off must store that setting before calling this.
    TrelixAudio* MakeAudio() {
        auto* audio = engine::Node::Create("TrelixStageApp")->AddComponent<TrelixAudio>();
        audio->Initialize();
        return audio;
    }

    // Returns a list by value: call it again after further plays, since an earlier result does not
    // grow.
    std::vector<engine::RecordingAudioBackend::Play> Plays(const char* name) {
        return _backend->PlaysOf("Trelix/Audio/" + std::string(name));
    }

    engine::testing::Harness _h;
    engine::RecordingAudioBackend* _backend{};
};

TEST_F(AudioTest, StartsTheMusicOnALoopingChannelAndNeverRestartsIt) {
    auto* audio = MakeAudio();
    // An ASSERT, because the next lines index element 0.
    ASSERT_EQ(Plays("bgm_main").size(), 1u);
    EXPECT_TRUE(Plays("bgm_main")[0].loop);
    EXPECT_FLOAT_EQ(Plays("bgm_main")[0].volume, 0.45f);
    EXPECT_FLOAT_EQ(audio->EffectsChannel()->Volume(), 0.75f);

    _backend->Advance(0.5f);      // the audio clock runs without the device in tests
    audio->PlayMusic("bgm_main"); // entering the start screen again
    EXPECT_EQ(Plays("bgm_main").size(), 1u);
    // A restart would put the position back near 0; above 0.4 shows that the 0.5 s already played
    // were kept.
    EXPECT_GT(audio->MusicChannel()->Time(), 0.4f);
}

TEST_F(AudioTest, MusicSwitchedOnLaterStartsFromTheBeginningAndMuteKeepsItRunning) {
    TrelixSave::Set(Setting::Music, false);
    auto* audio = MakeAudio();
    EXPECT_TRUE(Plays("bgm_main").empty());

    TrelixSave::Set(Setting::Music, true);
    audio->RefreshSettings();
    audio->PlayMusic("bgm_main");
    ASSERT_EQ(Plays("bgm_main").size(), 1u);
    // Identifies this one play, so the later volume checks follow the same sound through mute and
    // unmute.
    auto voice = Plays("bgm_main")[0].voice;
    EXPECT_FLOAT_EQ(_backend->CurrentVolume(voice), 0.45f);

    // Off and on again while it plays: muted, then audible, never restarted.
    TrelixSave::Set(Setting::Music, false);
    audio->RefreshSettings();
    EXPECT_FLOAT_EQ(_backend->CurrentVolume(voice), 0.0f);
    // Muting brings the volume to 0 but leaves the channel playing.
    EXPECT_TRUE(audio->MusicChannel()->IsPlaying());
    TrelixSave::Set(Setting::Music, true);
    audio->RefreshSettings();
    audio->PlayMusic("bgm_main");
    EXPECT_EQ(Plays("bgm_main").size(), 1u);
    EXPECT_FLOAT_EQ(_backend->CurrentVolume(voice), 0.45f);
}

TEST_F(AudioTest, EffectsAreClampedOneShotsAndSilentWhenSwitchedOff) {
    auto* audio = MakeAudio();
    audio->Play("win", 1.5f);
    audio->Play("win", -0.2f);
    audio->PlayButton();
    auto wins = Plays("win");
    ASSERT_EQ(wins.size(), 2u);
    EXPECT_TRUE(wins[0].oneShot);
    // 1.5 is clamped to 1 and -0.2 to 0; the play at scale 0 is still recorded, hence two wins.
    EXPECT_FLOAT_EQ(wins[0].volumeScale, 1.0f);
    EXPECT_FLOAT_EQ(wins[1].volumeScale, 0.0f);
    ASSERT_EQ(Plays("button").size(), 1u);
    // Channel volume times the button's own scale: 0.75 * 2/3 = 0.5.
    EXPECT_NEAR(Plays("button")[0].volume, 0.75f * 0.6666667f, 1e-5f);

    TrelixSave::Set(Setting::Effects, false);
    audio->RefreshSettings();
    audio->Play("win", 1);
    // Still the two from before: with Effects off the play is dropped, not sent at zero volume.
    EXPECT_EQ(Plays("win").size(), 2u);
    EXPECT_TRUE(audio->EffectsChannel()->Mute());
}

TEST_F(AudioTest, AMissingClipIsLookedUpOncePerRun) {
    auto* audio = MakeAudio();
    audio->Play("tan", 0.7f); // no such resource yet: the miss is remembered
    // Now the file exists, so a second lookup would find it and the list below would not be empty.
    AddClip("tan");
    audio->Play("tan", 0.7f);
    EXPECT_TRUE(Plays("tan").empty());

    // With Effects off a clip is not even looked up, so it plays once the setting is back on.
    TrelixSave::Set(Setting::Effects, false);
    audio->Play("click", 0.7f);
    // Written only after the play above: had that call looked the clip up, the remembered miss
    // would silence the last one too.
    AddClip("click");
    TrelixSave::Set(Setting::Effects, true);
    audio->RefreshSettings();
    audio->Play("click", 0.7f);
    EXPECT_EQ(Plays("click").size(), 1u);
}

} // namespace
