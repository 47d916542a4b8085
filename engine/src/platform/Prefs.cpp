#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

#ifdef __ANDROID__
#include <SDL.h>
#endif

// Sections: state · location · reading · writing · keys
//
// The file is one JSON object: integers for integer keys, strings for string keys, e.g.
//   {"TrelixStage.Level": 3, "TrelixStage.Daily": "20240315"}

namespace engine {

namespace fs = std::filesystem;

// ---- State ----------------------------------------------------------------------------------

namespace {

using Value = std::variant<std::int32_t, std::string>;

constexpr const char* StoreFileName = "prefs.json";
constexpr const char* TempSuffix = ".tmp";

struct PrefsState {
    std::string folder;
    std::string file;
    std::map<std::string, Value, std::less<>> values;
    // Set by every change; cleared only when a write reached the disk, so a failed write is
    // retried by the next Save.
    bool dirty{false};
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::string ErrnoText(const char* what, const std::string& path) {
    return std::string(what) + " \"" + path + "\": " + std::strerror(errno);
}

} // namespace

// ---- Location -------------------------------------------------------------------------------

std::string Prefs::DefaultFolder(std::string_view applicationName) {
#ifdef __ANDROID__
    char* path = SDL_GetPrefPath("", std::string(applicationName).c_str());
    std::string folder = path ? path : "";
    SDL_free(path);
    return folder;
#else
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return (fs::path(xdg) / applicationName).string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / applicationName).string();
    return (fs::current_path() / applicationName).string();
#endif
}

const std::string& Prefs::FilePath() {
    return State().file;
}

// ---- Reading --------------------------------------------------------------------------------

namespace {

// A real store is a few hundred bytes; anything far larger is not one.
constexpr std::size_t MaxStoreBytes = 1 << 20;

// The text of the store, or nullopt with the reason. Only a regular file within the size cap is
// read, so a folder, a pipe or a device in the store's place is reported instead of aborting,
// blocking start-up or reading without end.
std::optional<std::string> ReadStoreText(const std::string& file, std::string& why) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::string("it cannot be opened: ") + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "it is not a regular file";
    } else {
        char buffer[8192];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::string("it cannot be read: ") + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            text.append(buffer, size_t(n));
            if (text.size() > MaxStoreBytes) {
                why = "it is larger than " + std::to_string(MaxStoreBytes) + " bytes";
                break;
            }
        }
    }
    ::close(fd);
    if (!why.empty()) return std::nullopt;
    return text;
}

// The keys of a store file, or nullopt with the reason when the file is no JSON object. A value
// that is neither a 32-bit integer nor a text is left out and logged by its key: it reads as its
// key's default, and every other key is kept.
std::optional<std::map<std::string, Value, std::less<>>> ParseStore(const std::string& text,
                                                                    std::string& why) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = text.empty() ? "the file is empty" : "the file is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, Value, std::less<>> values;
    for (auto& [key, value] : j.items()) {
        if (value.is_number_integer() && value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            values.emplace(key, value.get<std::int32_t>());
        } else if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else {
            Log::Warning("Prefs: \"" + key + "\" holds " +
                         value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                         ", neither a 32-bit integer nor a text; it reads as its default");
        }
    }
    return values;
}

// A name beside the file that no earlier set-aside file has taken.
std::string AsideName(const std::string& file) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = file + ".unreadable-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Moves the file (or whatever has its name) aside, kept rather than deleted. The new name, or
// empty with the reason in ec.
std::string MoveAside(const std::string& file, std::error_code& ec) {
    std::string aside = AsideName(file);
    fs::rename(file, aside, ec);
    return ec ? std::string() : aside;
}

void SetAside(const std::string& file, const std::string& why) {
    std::error_code ec;
    std::string aside = MoveAside(file, ec);
    if (ec) {
        Log::Error("Prefs: the store \"" + file + "\" cannot be read (" + why + ") nor moved aside (" +
                   ec.message() + "); starting with no keys");
        return;
    }
    Log::Warning("Prefs: the store \"" + file + "\" cannot be read (" + why + "); it was moved to \"" +
                 aside + "\" and the game starts with no keys");
}

// Frees the temporary file's name. A file left by an interrupted write was never renamed into
// place, so it is not the store and goes; anything else there (a folder, a link) is moved aside,
// so that no leftover makes every later save fail.
void ClearTemp(const std::string& temp) {
    std::error_code ec;
    auto status = fs::symlink_status(temp, ec);
    if (ec || !fs::exists(status)) return;
    if (fs::is_regular_file(status)) {
        fs::remove(temp, ec);
        return;
    }
    std::string aside = MoveAside(temp, ec);
    if (ec)
        Log::Error("Prefs: \"" + temp +
                   "\" is in the way of saves and cannot be moved aside: " + ec.message());
    else
        Log::Warning("Prefs: \"" + temp + "\" was in the way of saves and was moved to \"" + aside + "\"");
}

} // namespace

void Prefs::Open(const std::string& folder) {
    auto& s = State();
    s.folder = folder;
    s.file = (fs::path(folder) / StoreFileName).string();
    s.values.clear();
    s.dirty = false;

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Log::Error("Prefs: cannot create the folder \"" + folder + "\": " + ec.message());
    ClearTemp(s.file + TempSuffix);

    if (!fs::exists(fs::symlink_status(s.file, ec))) return;
    std::string why;
    if (auto text = ReadStoreText(s.file, why))
        if (auto values = ParseStore(*text, why)) s.values = std::move(*values);
    if (!why.empty()) SetAside(s.file, why);
}

// ---- Writing --------------------------------------------------------------------------------

namespace {

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Writes the text to a temporary file, flushes it to the disk and renames it over the store,
// then flushes the folder so the rename itself survives a power cut. Returns the error, or empty.
std::string WriteStoreAtomically(const std::string& folder, const std::string& file,
                                 const std::string& text) {
    std::string temp = file + TempSuffix;
    ClearTemp(temp);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return ErrnoText("cannot create", temp);
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        std::string error = ErrnoText("cannot write", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return error;
    }
    if (::close(fd) != 0) {
        std::string error = ErrnoText("cannot write", temp);
        ::unlink(temp.c_str());
        return error;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        std::string error = ErrnoText("cannot replace", file);
        ::unlink(temp.c_str());
        return error;
    }
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace

bool Prefs::Save() {
    auto& s = State();
    if (!s.dirty) return !s.file.empty();
    if (s.file.empty()) {
        Log::Once(LogLevel::Error, "prefs.unopened",
                  "Prefs: no store folder was opened; values are kept in memory only");
        return false;
    }
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : s.values)
        std::visit([&, &key = key](const auto& v) { j[key] = v; }, value);
    // Invalid UTF-8 in a text is replaced rather than failing the whole store.
    std::string text = j.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    text += '\n';

    std::error_code ec;
    fs::create_directories(s.folder, ec);
    std::string error = WriteStoreAtomically(s.folder, s.file, text);
    if (!error.empty()) {
        Log::Error("Prefs: save failed, values kept for the next save: " + error);
        return false;
    }
    s.dirty = false;
    return true;
}

// ---- Keys -----------------------------------------------------------------------------------

bool Prefs::HasKey(std::string_view key) {
    return State().values.contains(key);
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t fallback) {
    auto& values = State().values;
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    auto& values = State().values;
    auto it = values.find(key);
    if (it == values.end()) return std::string(fallback);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

namespace {

void Set(std::string_view key, Value value) {
    auto& s = State();
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second == value) return;
    if (it != s.values.end())
        it->second = std::move(value);
    else
        s.values.emplace(std::string(key), std::move(value));
    s.dirty = true;
}

} // namespace

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void Prefs::DeleteKey(std::string_view key) {
    auto& s = State();
    if (auto it = s.values.find(key); it != s.values.end()) {
        s.values.erase(it);
        s.dirty = true;
    }
}

void Prefs::DeleteAll() {
    auto& s = State();
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

} // namespace engine
