#pragma once
// TrelixSave: the player's progress, settings, skins and props over the engine's preference store.
// Every read goes to the store and clamps into the key's range; every write clamps, writes and
// flushes at once. There is no in-memory copy, so two readers never disagree.

#include "data/TrelixProp.h"

#include <array>
#include <string>
#include <string_view>

namespace TrelixPort {

// The player's choices the store keeps, each under one key with its default and range.
enum class Setting : int {
    Skin,
    UnlockedSkins,
    AnimalSkin,
    AnimalSkinOverride,
    RedPig,
    Background,
    Music,
    Effects,
    Vibration,
    BumpLesson,
    ClearedAll,
    Endless,
    DirectionCues,
    ReducedMotion
};

// One row of the store's table: the key after TrelixSave::Prefix, the value a fresh install reads,
// and the range every read and write clamps into (0..1 for the flags, read as on for any value but 0).
struct SettingKey {
    Setting setting;
    std::string_view name;
    int fallback;
    int min;
    int max;
    bool flag;
};

class TrelixSave {
public:
    static constexpr std::string_view Prefix = "TrelixStage.";
    static constexpr int MaxSkin = 25;
    static constexpr int MaxAnimalSkin = 4;
    static constexpr int MaxBackground = 5;

    // In the order of Setting; the stored names are the store's, kept as saved games hold them.
    static constexpr std::array<SettingKey, 14> Settings{{
        {Setting::Skin, "Skin", 1, 1, MaxSkin, false},
        {Setting::UnlockedSkins, "UnlockedSkins", 1, 1, MaxSkin, false},
        {Setting::AnimalSkin, "AnimalSkin", 0, 0, MaxAnimalSkin, false},
        {Setting::AnimalSkinOverride, "AnimalSkinOverride", 0, 0, 1, true},
        {Setting::RedPig, "RedPig", 0, 0, 1, true},
        {Setting::Background, "Background", 0, 0, MaxBackground, false},
        {Setting::Music, "Music", 1, 0, 1, true},
        {Setting::Effects, "Effects", 1, 0, 1, true},
        {Setting::Vibration, "Vibration", 1, 0, 1, true},
        // The hint that teaches the bump has shown itself once, on the first level that needs one.
        {Setting::BumpLesson, "BumpLesson", 0, 0, 1, true},
        // The last level of the set has been won: its end screen has shown, and the levels of the
        // set met again after it are ones the player has won.
        {Setting::ClearedAll, "ClearedAll", 0, 0, 1, true},
        // Endless play was chosen on the all-clear screen: the levels past the set are generated
        // (playing the set again from its first level turns it off).
        {Setting::Endless, "Endless", 0, 0, 1, true},
        // Each animal on the board wears an arrow pointing where it will run.
        {Setting::DirectionCues, "DirectionCues", 0, 0, 1, true},
        // The motion that only decorates is shortened or left out; the play's own motion stays.
        {Setting::ReducedMotion, "ReducedMotion", 0, 0, 1, true},
    }};

    // --- Progress --------------------------------------------------------------------------------
    static int Level(); // 1 or more
    static void SetLevel(int value);
    // Saves the next level, stopping at the largest int (the skip's step).
    static void AdvanceLevel();
    // Pets 1..CollectedPets of the catalog are owned; never above the catalog's size.
    static int CollectedPets();
    static int DailyWins(); // wins of today's local date

    // What a won level changed.
    struct Win {
        int unlockedPet{0}; // the pet just unlocked, or 0 when every pet was already collected
        int dailyWins{0};   // today's wins including this one
        int level{1};       // the level saved as next
        bool saved{false};  // the win reached the disk; otherwise it is held in memory until a save succeeds
    };
    // Saves a won level as one change: the next pet (collected pets up by one, to the catalog's
    // size), today's win count and the next level reach the store in one write, so an end of the
    // process at any moment leaves the whole win or none of it. Counters stop at their largest value.
    static Win RecordLevelWin();

    // --- Skins, background and settings ----------------------------------------------------------
    // Every read clamps into the setting's range; a flag reads 1 for any stored value but 0.
    static int Get(Setting setting);
    static bool IsOn(Setting setting) { return Get(setting) != 0; }
    // Clamps into the range (a flag stores 1 for any value but 0), writes and flushes.
    static void Set(Setting setting, int value);
    // The setting's row of the store's table.
    static const SettingKey& KeyOf(Setting setting);

    // The language chosen in the settings ("zh", "en"); empty while the system's is followed. A
    // text, so it is kept apart from the table of numbers.
    static std::string Language();
    static void SetLanguage(std::string_view code);

    // --- Props -------------------------------------------------------------------------------------
    // A prop never stored reads PropInitialCount (and reading does not store it); a count below 0
    // written by another writer reads as is.
    static int PropCount(Prop prop);
    static void SetProp(Prop prop, int value); // stores max(0, value)
    // Stores one more of a prop: a count below 0 counts as 0, and the count stops at the largest int.
    static void AddProp(Prop prop);
    // The prop's key in the store: "TrelixStage.Prop." and its name.
    static std::string PropKey(Prop prop);

    // Grants one shuffle and one UFO (as AddProp) once per local calendar day, in one write. True
    // when granted now.
    static bool ClaimDailyReward();

    // Today's local date as "yyyyMMdd", the form every stored date takes.
    static std::string Today();
};

} // namespace TrelixPort
