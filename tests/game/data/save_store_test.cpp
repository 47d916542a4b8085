// The save store: defaults of a fresh install, ranges on read and on write, durability of every
// write, pets and the date rules of the daily counters.
#include "GameTestSupport.h"
#include "data/TrelixSave.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Prefs.h"

#include <functional>
#include <limits>
#include <optional>

using engine::Prefs;
using TrelixPort::TrelixSave;

namespace {

class SaveStoreTest : public TrelixTest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        WriteCatalog(25);
    }
};

std::string K(const char* name) {
    return std::string("TrelixStage.") + name;
}

TEST_F(SaveStoreTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(TrelixSave::Level(), 1);
    EXPECT_EQ(TrelixSave::Skin(), 1);
    EXPECT_EQ(TrelixSave::UnlockedSkins(), 1);
    EXPECT_EQ(TrelixSave::AnimalSkin(), 0);
    EXPECT_EQ(TrelixSave::Background(), 0);
    EXPECT_FALSE(TrelixSave::AnimalSkinOverride());
    EXPECT_FALSE(TrelixSave::RedPig());
    EXPECT_TRUE(TrelixSave::Music());
    EXPECT_TRUE(TrelixSave::Effects());
    EXPECT_TRUE(TrelixSave::Vibration());
    EXPECT_EQ(TrelixSave::CollectedPets(), 1);
    EXPECT_EQ(TrelixSave::DailyWins(), 0);
    for (const char* prop : {"rotate", "ufo", "shuffle", "remove"})
        EXPECT_EQ(TrelixSave::GetProp(prop, 3), 3) << prop;
    // Reading a prop never stores its initial value.
    EXPECT_FALSE(Prefs::HasKey(K("Prop.rotate")));
}

TEST_F(SaveStoreTest, ReadsClampStoredValuesIntoTheirRanges) {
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
        {"Skin", 0, TrelixSave::Skin, 1},
        {"Skin", 40, TrelixSave::Skin, 25},
        {"UnlockedSkins", 30, TrelixSave::UnlockedSkins, 25},
        {"AnimalSkin", 9, TrelixSave::AnimalSkin, 4},
        {"AnimalSkin", -1, TrelixSave::AnimalSkin, 0},
        {"Background", 6, TrelixSave::Background, 5},
        {"Background", -1, TrelixSave::Background, 0},
        {"Music", 2, [] { return int(TrelixSave::Music()); }, 1},
        {"Effects", 0, [] { return int(TrelixSave::Effects()); }, 0},
        {"Vibration", -1, [] { return int(TrelixSave::Vibration()); }, 1},
        {"RedPig", 5, [] { return int(TrelixSave::RedPig()); }, 1},
        {"CollectedPets", 0, TrelixSave::CollectedPets, 1},
        {"CollectedPets", 40, TrelixSave::CollectedPets, 25}, // capped at the catalog's size
        {"Prop.rotate", -3, [] { return TrelixSave::GetProp("rotate", 3); },
         -3}, // props are not clamped on read
    };
    for (const auto& c : cases) {
        Prefs::DeleteAll();
        Prefs::SetInt(K(c.key), c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " stored as " << c.stored;
    }
}

TEST_F(SaveStoreTest, AStoredLevelThatIsNoLevelNumberPlaysLevelOneAndIsLoggedOnce) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a text", [] { Prefs::SetString(K("Level"), "7"); }},
        {"below 0", [] { Prefs::SetInt(K("Level"), -5); }},
        {"0", [] { Prefs::SetInt(K("Level"), 0); }},
    };
    for (const auto& [what, store] : cases) {
        engine::Log::ForgetOnceKeys();
        Prefs::DeleteAll();
        store();
        engine::LogCapture log;
        EXPECT_EQ(TrelixSave::Level(), 1) << what;
        EXPECT_EQ(TrelixSave::Level(), 1) << what;
        EXPECT_EQ(log.Count("is no level number"), 1) << what;
    }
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
        {[] { TrelixSave::SetSkin(40); }, "Skin", 25},
        {[] { TrelixSave::SetSkin(0); }, "Skin", 1},
        {[] { TrelixSave::SetUnlockedSkins(26); }, "UnlockedSkins", 25},
        {[] { TrelixSave::SetAnimalSkin(9); }, "AnimalSkin", 4},
        {[] { TrelixSave::SetBackground(-1); }, "Background", 0},
        {[] { TrelixSave::SetBackground(3); }, "Background", 3},
        {[] { TrelixSave::SetMusic(false); }, "Music", 0},
        {[] { TrelixSave::SetEffects(false); }, "Effects", 0},
        {[] { TrelixSave::SetVibration(false); }, "Vibration", 0},
        {[] { TrelixSave::SetAnimalSkinOverride(true); }, "AnimalSkinOverride", 1},
        {[] { TrelixSave::SetRedPig(true); }, "RedPig", 1},
        {[] { TrelixSave::SetProp("rotate", -2); }, "Prop.rotate", 0},
        {[] { TrelixSave::SetProp("ufo", 7); }, "Prop.ufo", 7},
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
    TrelixSave::SetUnlockedSkins(9);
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
    const Case cases[] = {
        {25, 25, 1, 0, 25, 25},
        {25, 24, 1, 25, 25, 25},
        {25, 3, 10, 4, 4, 10},
        {30, 27, 25, 28, 28, 28}, // this path may raise the skins above 25
    };
    for (const auto& c : cases) {
        Prefs::DeleteAll();
        WriteCatalog(c.catalog);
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
    EXPECT_EQ(TrelixSave::DailyWins(), 0);
    EXPECT_EQ(TrelixSave::RecordLevelWin().dailyWins, 1); // a new day starts again from 1
    EXPECT_EQ(TrelixSave::RecordLevelWin().dailyWins, 2);
    EXPECT_EQ(TrelixSave::DailyWins(), 2);
    OpenPrefs();
    EXPECT_EQ(Prefs::GetString(K("WinsDate")), "20240229");
    EXPECT_EQ(Prefs::GetInt(K("DailyWins")), 2);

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
    const Case cases[] = {{1, 0, 2, 1}, {41, 6, 42, 7}, {Max - 1, 0, Max, 1}, {Max, Max, Max, Max}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Prefs::SetInt(K("Level"), c.level);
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
        TrelixSave::AddProp("rotate", 3);
        ASSERT_TRUE(TrelixSave::ClaimDailyReward());
        TrelixSave::AdvanceLevel();
        OpenPrefs(); // what reached the disk
        EXPECT_EQ(TrelixSave::GetProp("rotate", 3), c.raised);
        EXPECT_EQ(TrelixSave::GetProp("shuffle", 3), c.raised);
        EXPECT_EQ(TrelixSave::GetProp("ufo", 3), c.raised);
        // The level reads as 1 when stored below 1, so the skip from there saves 2.
        EXPECT_EQ(TrelixSave::Level(), c.stored && *c.stored >= 1 ? c.raised : 2);
    }
}

TEST_F(SaveStoreTest, DailyRewardIsGrantedOncePerDate) {
    engine::Calendar::SetToday("20240610");
    EXPECT_TRUE(TrelixSave::ClaimDailyReward());
    EXPECT_FALSE(TrelixSave::ClaimDailyReward());
    EXPECT_EQ(TrelixSave::GetProp("shuffle", 3), 4);
    EXPECT_EQ(TrelixSave::GetProp("ufo", 3), 4);
    EXPECT_EQ(TrelixSave::GetProp("rotate", 3), 3);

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
