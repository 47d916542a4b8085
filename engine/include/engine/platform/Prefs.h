#pragma once
// The preference store: 32-bit integers and strings by key, written to disk only on Save().
// One file in the user's data folder (--prefs DIR overrides). A save writes a temporary file,
// flushes it and renames it over the old one, so a crash leaves either the old or the new store.
// An unreadable store (no JSON object, no regular file, over 1 MiB, nested over 64 deep) is moved
// aside (kept, not deleted), logged, and the program starts empty; a value that is neither a
// 32-bit integer nor a text, or a key or text that is not UTF-8, is logged by its key and reads as
// its default, and every other key is kept (when bytes were not UTF-8, the file as it was is
// copied aside and the store written again with the rest).
// A failed write is logged; the values stay in memory and the next Save() tries again.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // The user's data folder for this application: $XDG_DATA_HOME/<app>, else
    // ~/.local/share/<app>; on Android, SDL's private storage path.
    static std::string DefaultFolder(std::string_view applicationName);
    // Opens the store in this folder (created if needed), replacing the keys held in memory;
    // called by the application at start-up. Before any Open the store lives in memory only.
    // The process then holds the folder's lock (prefs.json.lock) until it ends or opens another
    // folder. False when another process holds it: the keys are read, but Save writes nothing.
    static bool Open(const std::string& folder);
    static const std::string& FilePath();

    static bool HasKey(std::string_view key);
    static std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // True when the store reached the disk.
    static bool Save();
};

} // namespace engine
