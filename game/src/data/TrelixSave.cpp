#include "data/TrelixSave.h"

#include "data/TrelixCollectionData.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Prefs.h"

#include <algorithm>
#include <limits>

namespace TrelixPort {

using engine::Prefs;

namespace {

std::string Key(std::string_view name) {
    std::string key(TrelixSave::Prefix);
    key += name;
    return key;
}

int ReadInt(std::string_view name, int fallback) {
    return Prefs::GetInt(Key(name), fallback);
}

void WriteInt(std::string_view name, int value) {
    Prefs::SetInt(Key(name), value);
    Prefs::Save();
}

bool ReadFlag(std::string_view name, bool fallback) {
    return ReadInt(name, fallback ? 1 : 0) != 0;
}
void WriteFlag(std::string_view name, bool value) {
    WriteInt(name, value ? 1 : 0);
}

// One more, stopping at the largest int: a counter never wraps round to a smaller number. Every
// counter the game raises goes through it.
int Increment(int value) {
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

std::string PropKey(std::string_view name) {
    return Key("Prop.") + std::string(name);
}

// Sets a prop's count in memory (never below 0); the caller saves.
void StoreProp(std::string_view name, int value) {
    Prefs::SetInt(PropKey(name), std::max(0, value));
}

void StoreOneMoreProp(std::string_view name, int initialValue) {
    StoreProp(name, Increment(std::max(0, TrelixSave::GetProp(name, initialValue))));
}

int CatalogSize() {
    return static_cast<int>(TrelixCollectionData::Items().size());
}

} // namespace

// --- Progress --------------------------------------------------------------------------------------

int TrelixSave::Level() {
    int level = ReadInt("Level", 0);
    if (level >= 1) return level;
    // A stored value that is no level number (a text, 0, below 0) plays level 1, said once.
    if (Prefs::HasKey(Key("Level")))
        engine::Log::Once(engine::LogLevel::Warning, "save.level",
                          "TrelixSave: the stored level \"" +
                              Prefs::GetString(Key("Level"), std::to_string(level)) +
                              "\" is no level number of 1 or more; level 1 is played");
    return 1;
}
void TrelixSave::SetLevel(int value) {
    WriteInt("Level", std::max(1, value));
}
void TrelixSave::AdvanceLevel() {
    SetLevel(Increment(Level()));
}

int TrelixSave::CollectedPets() {
    int value = ReadInt("CollectedPets", std::max(UnlockedSkins(), Level()));
    if (value < 1) return 1;
    return std::min(value, CatalogSize());
}

int TrelixSave::DailyWins() {
    if (Prefs::GetString(Key("WinsDate")) != Today()) return 0;
    return std::max(0, ReadInt("DailyWins", 0));
}

TrelixSave::Win TrelixSave::RecordLevelWin() {
    Win win;
    // Without a catalog (missing or unreadable this run) there is nothing to unlock, and writing
    // the capped count would throw away the pets already collected.
    if (CatalogSize() > 0) {
        int collected = CollectedPets();
        int next = std::min(collected + 1, CatalogSize());
        Prefs::SetInt(Key("CollectedPets"), next);
        // Raised together with the pets and, on this path only, not capped at the skin count.
        Prefs::SetInt(Key("UnlockedSkins"), std::max(next, UnlockedSkins()));
        win.unlockedPet = collected < next ? next : 0;
    }
    win.dailyWins = Increment(DailyWins());
    Prefs::SetString(Key("WinsDate"), Today());
    Prefs::SetInt(Key("DailyWins"), win.dailyWins);
    win.level = Increment(Level());
    Prefs::SetInt(Key("Level"), win.level);
    win.saved = Prefs::Save();
    return win;
}

// --- Skins and background ------------------------------------------------------------------------

int TrelixSave::Skin() {
    return std::clamp(ReadInt("Skin", 1), 1, MaxSkin);
}
void TrelixSave::SetSkin(int value) {
    WriteInt("Skin", std::clamp(value, 1, MaxSkin));
}
int TrelixSave::UnlockedSkins() {
    return std::clamp(ReadInt("UnlockedSkins", 1), 1, MaxSkin);
}
void TrelixSave::SetUnlockedSkins(int value) {
    WriteInt("UnlockedSkins", std::clamp(value, 1, MaxSkin));
}
int TrelixSave::AnimalSkin() {
    return std::clamp(ReadInt("AnimalSkin", 0), 0, MaxAnimalSkin);
}
void TrelixSave::SetAnimalSkin(int value) {
    WriteInt("AnimalSkin", std::clamp(value, 0, MaxAnimalSkin));
}
bool TrelixSave::AnimalSkinOverride() {
    return ReadFlag("AnimalSkinOverride", false);
}
void TrelixSave::SetAnimalSkinOverride(bool value) {
    WriteFlag("AnimalSkinOverride", value);
}
bool TrelixSave::BumpLessonShown() {
    return ReadFlag("BumpLesson", false);
}
void TrelixSave::SetBumpLessonShown() {
    WriteFlag("BumpLesson", true);
}
bool TrelixSave::RedPig() {
    return ReadFlag("RedPig", false);
}
void TrelixSave::SetRedPig(bool value) {
    WriteFlag("RedPig", value);
}
int TrelixSave::Background() {
    return std::clamp(ReadInt("Background", 0), 0, MaxBackground);
}
void TrelixSave::SetBackground(int value) {
    WriteInt("Background", std::clamp(value, 0, MaxBackground));
}

// --- Settings --------------------------------------------------------------------------------------

bool TrelixSave::Music() {
    return ReadFlag("Music", true);
}
void TrelixSave::SetMusic(bool value) {
    WriteFlag("Music", value);
}
bool TrelixSave::Effects() {
    return ReadFlag("Effects", true);
}
void TrelixSave::SetEffects(bool value) {
    WriteFlag("Effects", value);
}
bool TrelixSave::Vibration() {
    return ReadFlag("Vibration", true);
}
void TrelixSave::SetVibration(bool value) {
    WriteFlag("Vibration", value);
}

std::string TrelixSave::Language() {
    return Prefs::GetString(Key("Language"));
}
void TrelixSave::SetLanguage(std::string_view code) {
    Prefs::SetString(Key("Language"), code);
    Prefs::Save();
}

// --- Props -----------------------------------------------------------------------------------------

int TrelixSave::GetProp(std::string_view name, int initialValue) {
    return Prefs::GetInt(PropKey(name), initialValue);
}

void TrelixSave::SetProp(std::string_view name, int value) {
    StoreProp(name, value);
    Prefs::Save();
}

void TrelixSave::AddProp(std::string_view name, int initialValue) {
    StoreOneMoreProp(name, initialValue);
    Prefs::Save();
}

bool TrelixSave::ClaimDailyReward() {
    std::string today = Today();
    if (Prefs::GetString(Key("Daily")) == today) return false;
    Prefs::SetString(Key("Daily"), today);
    StoreOneMoreProp("shuffle", 3);
    StoreOneMoreProp("ufo", 3);
    Prefs::Save();
    return true;
}

std::string TrelixSave::Today() {
    return engine::Calendar::Today();
}

} // namespace TrelixPort
