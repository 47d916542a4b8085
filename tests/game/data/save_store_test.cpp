// The save store: defaults of a fresh install, ranges on read and on write, durability of every
// write, pets, the date rules of the daily counters, and a store written before loading the same.
#include "GameTestSupport.h"
#include "data/TrelixSave.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Prefs.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

using engine::Prefs;
using TrelixPort::Prop;
using TrelixPort::Setting;
using TrelixPort::TrelixSave;

namespace {

// The tests run TrelixSave against the Prefs store beneath it. Some put raw values into Prefs and
// read them through TrelixSave, others write through TrelixSave and look at the raw keys.
// OpenPrefs between a write and a check stands for a restart, so that only what reached the disk
// counts. The pet catalog matters too, because its size limits the collected pets, and the daily
// counters depend on the date set in Calendar.
class SaveStoreTest : public TrelixTest::DataTest {
protected:
    // The catalog of 25 pets is the cap that the pet tests expect unless they write another one.
    void SetUp() override {
        DataTest::SetUp();
        WriteCatalog(25);
    }
};

// Gives the full key in Prefs: "Prop.rotate" becomes "TrelixStage.Prop.rotate". Tests use it to
// reach a value without the clamping of TrelixSave.
std::string K(const char* name) {
    return std::string("TrelixStage.") + name;
}

TEST_F(SaveStoreTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(TrelixSave::Level(), 1);
    // What a new player sees: the first skin, no choices made, sound and vibration on.
    const std::pair<Setting, int> defaults[] = {
        {Setting::Skin, 1},
        {Setting::UnlockedSkins, 1},
        {Setting::AnimalSkin, 0},
        {Setting::Background, 0},
        {Setting::AnimalSkinOverride, 0},
        {Setting::RedPig, 0},
        {Setting::Music, 1},
        {Setting::Effects, 1},
        {Setting::Vibration, 1},
    };
    for (auto [setting, expected] : defaults)
        EXPECT_EQ(TrelixSave::Get(setting), expected) << TrelixSave::KeyOf(setting).name;
    EXPECT_EQ(TrelixSave::CollectedPets(), 1);
    EXPECT_EQ(TrelixSave::DailyWins(), 0);
    for (Prop prop : TrelixPort::AllProps)
        EXPECT_EQ(TrelixSave::PropCount(prop), 3) << TrelixPort::PropName(prop);
    // Reading a prop never stores its initial value.
    EXPECT_FALSE(Prefs::HasKey(K("Prop.rotate")));
}

TEST_F(SaveStoreTest, EverySettingReadClampsIntoItsRange) {
    for (const TrelixPort::SettingKey& key : TrelixSave::Settings) {
        SCOPED_TRACE(std::string(key.name));
        const std::string stored = K(std::string(key.name).c_str());
        // Out of range below and above; a flag reads on for any value but 0.
        const std::pair<int, int> reads[] = {{key.min - 1, key.flag ? 1 : key.min},
                                             {key.max + 1, key.max},
                                             {key.min, key.min},
                                             {key.max, key.max}};
        for (auto [value, expected] : reads) {
            Prefs::DeleteAll();
            Prefs::SetInt(stored, value);
            EXPECT_EQ(TrelixSave::Get(key.setting), expected) << "stored as " << value;
        }
    }
}

TEST_F(SaveStoreTest, ReadsClampTheStoredProgress) {
    struct Case {
        const char* key;
        int stored;
        std::function<int()> read;
        int expected;
    };
    const Case cases[] = {
        {"Level", 0, TrelixSave::Level, 1},
        {"Level", -7, TrelixSave::Level, 1},
        {"Level", 42, TrelixSave::Level, 42},
        {"CollectedPets", 0, TrelixSave::CollectedPets, 1},
        {"CollectedPets", 40, TrelixSave::CollectedPets, 25}, // capped at the catalog's size
        {"Prop.rotate", -3, [] { return TrelixSave::PropCount(Prop::Rotate); },
         -3}, // props are not clamped on read
    };
    for (const auto& c : cases) {
        Prefs::DeleteAll();
        Prefs::SetInt(K(c.key), c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " stored as " << c.stored;
    }
}

// A store written by the game before the settings and props were typed (every key set away from its
// default) reads the same values, and writing each value back leaves the file exactly as it was.
TEST_F(SaveStoreTest, AStoreWrittenBeforeLoadsTheSameAndWritesBackUnchanged) {
    const std::filesystem::path saved = std::filesystem::path(TRELIX_TEST_DATA_DIR) / "saved_store.json";
    const std::filesystem::path file = _dir / "prefs" / "prefs.json";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(saved, file, std::filesystem::copy_options::overwrite_existing);
    OpenPrefs();
    engine::Calendar::SetToday("20270103"); // the day it was written

    const std::pair<Setting, int> settings[] = {
        {Setting::Skin, 6},
        {Setting::UnlockedSkins, 18},
        {Setting::AnimalSkin, 3},
        {Setting::Background, 4},
        {Setting::AnimalSkinOverride, 1},
        {Setting::RedPig, 1},
        {Setting::Music, 0},
        {Setting::Effects, 0},
        {Setting::Vibration, 0},
    };
    for (auto [setting, expected] : settings)
        EXPECT_EQ(TrelixSave::Get(setting), expected) << TrelixSave::KeyOf(setting).name;
    const std::pair<Prop, int> props[] = {
        {Prop::Rotate, 0}, {Prop::Ufo, 12}, {Prop::Shuffle, 4}, {Prop::Remove, 4}};
    for (auto [prop, expected] : props)
        EXPECT_EQ(TrelixSave::PropCount(prop), expected) << TrelixPort::PropName(prop);
    EXPECT_EQ(TrelixSave::Level(), 18);
    EXPECT_EQ(TrelixSave::CollectedPets(), 18);
    EXPECT_EQ(TrelixSave::DailyWins(), 1);
    EXPECT_FALSE(TrelixSave::ClaimDailyReward()); // already claimed that day

    // A setting or prop added since is not in the store, and stays out.
    for (const TrelixPort::SettingKey& key : TrelixSave::Settings)
        if (Prefs::HasKey(K(std::string(key.name).c_str())))
            TrelixSave::Set(key.setting, TrelixSave::Get(key.setting));
    for (Prop prop : TrelixPort::AllProps)
        if (Prefs::HasKey(TrelixSave::PropKey(prop))) TrelixSave::SetProp(prop, TrelixSave::PropCount(prop));
    TrelixSave::SetLevel(TrelixSave::Level());
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return nlohmann::json::parse(in);
    };
    EXPECT_EQ(read(file), read(saved));
}

TEST_F(SaveStoreTest, AStoredLevelThatIsNoLevelNumberPlaysLevelOneAndIsLoggedOnce) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a text", [] { Prefs::SetString(K("Level"), "7"); }},
        {"below 0", [] { Prefs::SetInt(K("Level"), -5); }},
        {"0", [] { Prefs::SetInt(K("Level"), 0); }},
    };
    for (const auto& [what, store] : cases) {
        // The log remembers which messages it has already given once. Without forgetting them, the
        // second case would count 0 lines instead of 1.
        engine::Log::ForgetOnceKeys();
        Prefs::DeleteAll();
        store();
        engine::LogCapture log;
        EXPECT_EQ(TrelixSave::Level(), 1) << what;
        EXPECT_EQ(TrelixSave::Level(), 1) << what;
        EXPECT_EQ(log.Count("is no level number"), 1) << what;
    }
    // Forgotten again, so that the count of 0 below means nothing was logged, not that a repeat
    // was held back.
    engine::Log::ForgetOnceKeys();
    Prefs::DeleteAll();
    engine::LogCapture log;
    EXPECT_EQ(TrelixSave::Level(), 1); // a fresh install has no level yet: nothing to say
    EXPECT_EQ(log.Count("is no level number"), 0);
}

TEST_F(SaveStoreTest, WritesClampAndReachTheDiskAtOnce) {
    struct Case {
        std::function<void()> write;
        const char* key;
        int stored;
    };
    const Case cases[] = {
        {[] { TrelixSave::SetLevel(-5); }, "Level", 1},
        {[] { TrelixSave::SetLevel(12); }, "Level", 12},
        {[] { TrelixSave::Set(Setting::Skin, 40); }, "Skin", 25},
        {[] { TrelixSave::Set(Setting::Skin, 0); }, "Skin", 1},
        {[] { TrelixSave::Set(Setting::UnlockedSkins, 26); }, "UnlockedSkins", 25},
        {[] { TrelixSave::Set(Setting::AnimalSkin, 9); }, "AnimalSkin", 4},
        {[] { TrelixSave::Set(Setting::Background, -1); }, "Background", 0},
        {[] { TrelixSave::Set(Setting::Background, 3); }, "Background", 3},
        {[] { TrelixSave::Set(Setting::Music, false); }, "Music", 0},
        {[] { TrelixSave::Set(Setting::Effects, false); }, "Effects", 0},
        {[] { TrelixSave::Set(Setting::Vibration, false); }, "Vibration", 0},
        {[] { TrelixSave::Set(Setting::AnimalSkinOverride, true); }, "AnimalSkinOverride", 1},
        {[] { TrelixSave::Set(Setting::RedPig, true); }, "RedPig", 1},
        {[] { TrelixSave::SetProp(Prop::Rotate, -2); }, "Prop.rotate", 0},
        {[] { TrelixSave::SetProp(Prop::Ufo, 7); }, "Prop.ufo", 7},
    };
    for (const auto& c : cases) {
        Prefs::DeleteAll();
        Prefs::Save();
        c.write();
        OpenPrefs(); // what a restart would read
        EXPECT_EQ(Prefs::GetInt(K(c.key), -999), c.stored) << c.key;
    }
}

TEST_F(SaveStoreTest, CollectedPetsDefaultsToTheLargerOfSkinsAndLevel) {
    TrelixSave::SetLevel(6);
    EXPECT_EQ(TrelixSave::CollectedPets(), 6);
    TrelixSave::Set(Setting::UnlockedSkins, 9);
    EXPECT_EQ(TrelixSave::CollectedPets(), 9);
    TrelixSave::SetLevel(60);
    EXPECT_EQ(TrelixSave::CollectedPets(), 25);
}

TEST_F(SaveStoreTest, AWinUnlocksTheNextPetUpToTheCatalogSize) {
    struct Case {
        int catalog;
        int collected;
        int unlockedSkins;
        int returned;
        int storedPets;
        int storedSkins;
    };
    // A win adds one pet and lifts the unlocked skins to at least the new count: 24 pets with 1
    // skin become 25 and 25, while 3 pets with 10 skins become 4 and 10. With the catalog complete
    // it returns 0, yet the skins still rise from 1 to 25.
    const Case cases[] = {
        {25, 25, 1, 0, 25, 25},
        {25, 24, 1, 25, 25, 25},
        {25, 3, 10, 4, 4, 10},
        {30, 27, 25, 28, 28, 28}, // this path may raise the skins above 25
    };
    for (const auto& c : cases) {
        Prefs::DeleteAll();
        WriteCatalog(c.catalog);
        // The catalog is read once per run, so without this reset the last row would still be
        // capped at 25 instead of 30.
        engine::StaticReset::ResetAll();
        Prefs::SetInt(K("CollectedPets"), c.collected);
        Prefs::SetInt(K("UnlockedSkins"), c.unlockedSkins);
        EXPECT_EQ(TrelixSave::RecordLevelWin().unlockedPet, c.returned) << c.collected << " of " << c.catalog;
        OpenPrefs();
        EXPECT_EQ(Prefs::GetInt(K("CollectedPets")), c.storedPets);
        EXPECT_EQ(Prefs::GetInt(K("UnlockedSkins")), c.storedSkins);
    }
}

TEST_F(SaveStoreTest, DailyWinsCountOnlyToday) {
    engine::Calendar::SetToday("20240229");
    Prefs::SetString(K("WinsDate"), "20240228");
    Prefs::SetInt(K("DailyWins"), 7);
    // The 7 wins belong to the day before, so they do not count, although they are still stored.
    EXPECT_EQ(TrelixSave::DailyWins(), 0);
    EXPECT_EQ(TrelixSave::RecordLevelWin().dailyWins, 1); // a new day starts again from 1
    EXPECT_EQ(TrelixSave::RecordLevelWin().dailyWins, 2);
    EXPECT_EQ(TrelixSave::DailyWins(), 2);
    OpenPrefs();
    EXPECT_EQ(Prefs::GetString(K("WinsDate")), "20240229");
    EXPECT_EQ(Prefs::GetInt(K("DailyWins")), 2);

    // The stored date is today's here, so only the clamp can turn -4 into 0.
    Prefs::SetInt(K("DailyWins"), -4);
    EXPECT_EQ(TrelixSave::DailyWins(), 0);

    engine::Calendar::SetToday("20240301"); // past midnight the count starts again
    EXPECT_EQ(TrelixSave::DailyWins(), 0);
    EXPECT_EQ(TrelixSave::RecordLevelWin().dailyWins, 1);
}

TEST_F(SaveStoreTest, AWinSavesTheNextLevelAndNoCounterWrapsRound) {
    engine::Calendar::SetToday("20240229");
    const int Max = std::numeric_limits<int>::max();
    struct Case {
        int level, dailyWins;      // stored before the win
        int savedLevel, savedWins; // stored after it
    };
    // At the largest int the level and the win count stay where they are, since adding one would
    // overflow: Max - 1 goes to Max, and Max stays Max.
    const Case cases[] = {{1, 0, 2, 1}, {41, 6, 42, 7}, {Max - 1, 0, Max, 1}, {Max, Max, Max, Max}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Prefs::SetInt(K("Level"), c.level);
        // The date is set to today in every round, so that the win adds to the stored count
        // instead of starting again from 1.
        Prefs::SetString(K("WinsDate"), "20240229");
        Prefs::SetInt(K("DailyWins"), c.dailyWins);
        TrelixSave::Win win = TrelixSave::RecordLevelWin();
        EXPECT_EQ(win.level, c.savedLevel);
        EXPECT_EQ(win.dailyWins, c.savedWins);
        OpenPrefs(); // what reached the disk
        EXPECT_EQ(TrelixSave::Level(), c.savedLevel);
        EXPECT_EQ(TrelixSave::DailyWins(), c.savedWins);
    }
}

TEST_F(SaveStoreTest, EveryRaisedCounterStartsFromZeroAtLeastAndStopsAtTheLargestInt) {
    engine::Calendar::SetToday("20240610");
    const int Max = std::numeric_limits<int>::max();
    struct Case {
        std::optional<int> stored; // none: the key is absent
        int raised;
    };
    // Another writer may store a count below 0: one more is then 1, never 0 or less.
    const Case cases[] = {{std::nullopt, 4}, {-3, 1}, {0, 1}, {5, 6}, {Max - 1, Max}, {Max, Max}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-999));
        Prefs::DeleteAll();
        if (c.stored) {
            for (const char* prop : {"rotate", "shuffle", "ufo"})
                Prefs::SetInt(K("Prop.") + prop, *c.stored);
            Prefs::SetInt(K("Level"), *c.stored);
        }
        TrelixSave::AddProp(Prop::Rotate);
        ASSERT_TRUE(TrelixSave::ClaimDailyReward());
        TrelixSave::AdvanceLevel();
        OpenPrefs(); // what reached the disk
        EXPECT_EQ(TrelixSave::PropCount(Prop::Rotate), c.raised);
        EXPECT_EQ(TrelixSave::PropCount(Prop::Shuffle), c.raised);
        EXPECT_EQ(TrelixSave::PropCount(Prop::Ufo), c.raised);
        // The level reads as 1 when stored below 1, so the skip from there saves 2.
        EXPECT_EQ(TrelixSave::Level(), c.stored && *c.stored >= 1 ? c.raised : 2);
    }
}

TEST_F(SaveStoreTest, DailyRewardIsGrantedOncePerDate) {
    engine::Calendar::SetToday("20240610");
    EXPECT_TRUE(TrelixSave::ClaimDailyReward());
    EXPECT_FALSE(TrelixSave::ClaimDailyReward());
    EXPECT_EQ(TrelixSave::PropCount(Prop::Shuffle), 4);
    EXPECT_EQ(TrelixSave::PropCount(Prop::Ufo), 4);
    EXPECT_EQ(TrelixSave::PropCount(Prop::Rotate), 3);

    // The next day grants again, and so does a clock set back: only an equal date refuses.
    engine::Calendar::SetToday("20240611");
    EXPECT_TRUE(TrelixSave::ClaimDailyReward());
    engine::Calendar::SetToday("20240609");
    EXPECT_TRUE(TrelixSave::ClaimDailyReward());
    EXPECT_FALSE(TrelixSave::ClaimDailyReward());
    OpenPrefs();
    EXPECT_EQ(Prefs::GetInt(K("Prop.shuffle")), 6);
    EXPECT_EQ(Prefs::GetInt(K("Prop.ufo")), 6);
    EXPECT_EQ(Prefs::GetString(K("Daily")), "20240609");
}

} // namespace
