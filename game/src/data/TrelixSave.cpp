#include "data/TrelixSave.h"

#include "data/TrelixCollectionData.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Prefs.h"

#include <algorithm>
#include <limits>

namespace TrelixPort {

using engine::Prefs;

static_assert(
    [] {
        for (std::size_t i = 0; i < TrelixSave::Settings.size(); ++i)
            if (TrelixSave::Settings[i].setting != static_cast<Setting>(i)) return false;
        return true;
    }(),
    "TrelixSave::Settings lists the settings in the order of the enumeration");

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

// One more, stopping at the largest int: a counter never wraps round to a smaller number. Every
// counter the game raises goes through it.
int Increment(int value) {
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

// Sets a prop's count in memory (never below 0); the caller saves.
void StoreProp(Prop prop, int value) {
    Prefs::SetInt(TrelixSave::PropKey(prop), std::max(0, value));
}

void StoreOneMoreProp(Prop prop) {
    StoreProp(prop, Increment(std::max(0, TrelixSave::PropCount(prop))));
}

// The first call may load the catalog; a missing one gives 0, which RecordLevelWin tests before
// touching the pets.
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
    int value = ReadInt("CollectedPets", std::max(Get(Setting::UnlockedSkins), Level()));
    if (value < 1) return 1;
    return std::min(value, CatalogSize());
}

int TrelixSave::DailyWins() {
    // The count is valid only for the date stored beside it. On a new day the old count reads as 0
    // without being erased; the next win overwrites both entries.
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
        Prefs::SetInt(Key("UnlockedSkins"), std::max(next, Get(Setting::UnlockedSkins)));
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

// --- Skins, background and settings --------------------------------------------------------------

const SettingKey& TrelixSave::KeyOf(Setting setting) {
    return Settings[static_cast<std::size_t>(setting)];
}

int TrelixSave::Get(Setting setting) {
    const SettingKey& key = KeyOf(setting);
    int value = ReadInt(key.name, key.fallback);
    if (key.flag) return value != 0 ? 1 : 0;
    return std::clamp(value, key.min, key.max);
}

void TrelixSave::Set(Setting setting, int value) {
    const SettingKey& key = KeyOf(setting);
    WriteInt(key.name, key.flag ? (value != 0 ? 1 : 0) : std::clamp(value, key.min, key.max));
}

std::string TrelixSave::Language() {
    return Prefs::GetString(Key("Language"));
}
void TrelixSave::SetLanguage(std::string_view code) {
    Prefs::SetString(Key("Language"), code);
    Prefs::Save();
}

// --- Props -----------------------------------------------------------------------------------------

std::string TrelixSave::PropKey(Prop prop) {
    return Key("Prop.") + PropName(prop);
}

int TrelixSave::PropCount(Prop prop) {
    return Prefs::GetInt(PropKey(prop), PropInitialCount);
}

void TrelixSave::SetProp(Prop prop, int value) {
    StoreProp(prop, value);
    Prefs::Save();
}

void TrelixSave::AddProp(Prop prop) {
    StoreOneMoreProp(prop);
    Prefs::Save();
}

bool TrelixSave::ClaimDailyReward() {
    std::string today = Today();
    if (Prefs::GetString(Key("Daily")) == today) return false;
    Prefs::SetString(Key("Daily"), today);
    StoreOneMoreProp(Prop::Shuffle);
    StoreOneMoreProp(Prop::Ufo);
    Prefs::Save();
    return true;
}

std::string TrelixSave::Today() {
    return engine::Calendar::Today();
}

} // namespace TrelixPort
