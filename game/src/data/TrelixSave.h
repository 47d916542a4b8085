#pragma once
// TrelixSave: the player's progress, settings, skins and props over the engine's preference store.
// Every read goes to the store and clamps into the key's range; every write clamps, writes and
// flushes at once. There is no in-memory copy, so two readers never disagree.

#include <string>
#include <string_view>

namespace TrelixPort {

class TrelixSave {
public:
    static constexpr std::string_view Prefix = "TrelixStage.";
    static constexpr int MaxSkin = 25;
    static constexpr int MaxAnimalSkin = 4;
    static constexpr int MaxBackground = 5;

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

    // --- Skins and background --------------------------------------------------------------------
    static int Skin(); // 1..25
    static void SetSkin(int value);
    static int UnlockedSkins(); // 1..25
    static void SetUnlockedSkins(int value);
    static int AnimalSkin(); // 0..4
    static void SetAnimalSkin(int value);
    static bool AnimalSkinOverride();
    static void SetAnimalSkinOverride(bool value);
    static bool RedPig();
    static void SetRedPig(bool value);
    static int Background(); // 0..5
    static void SetBackground(int value);

    // --- Settings --------------------------------------------------------------------------------
    static bool Music();
    static void SetMusic(bool value);
    static bool Effects();
    static void SetEffects(bool value);
    static bool Vibration();
    static void SetVibration(bool value);
    // The language chosen in the settings ("zh", "en"); empty while the system's is followed.
    static std::string Language();
    static void SetLanguage(std::string_view code);

    // --- Lessons ---------------------------------------------------------------------------------
    // The hint that teaches the bump has shown itself once, on the first level that needs one.
    static bool BumpLessonShown();
    static void SetBumpLessonShown();

    // --- Props ("rotate", "ufo", "shuffle", "remove") ---------------------------------------------
    // Reading never stores initialValue; a count below 0 written by another writer reads as is.
    static int GetProp(std::string_view name, int initialValue);
    static void SetProp(std::string_view name, int value); // stores max(0, value)
    // Stores one more of a prop: a count below 0 counts as 0, and the count stops at the largest int.
    static void AddProp(std::string_view name, int initialValue);

    // Grants one "shuffle" and one "ufo" (as AddProp, initial value 3) once per local calendar day,
    // in one write. True when granted now.
    static bool ClaimDailyReward();

    // Today's local date as "yyyyMMdd", the form every stored date takes.
    static std::string Today();
};

} // namespace TrelixPort
