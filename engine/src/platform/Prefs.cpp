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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>
#include <vector>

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
// Each save writes "prefs.json.tmp-<pid>-<n>", a name no other writer uses; "prefs.json.tmp" is
// what older builds wrote and is cleared like the rest.
constexpr const char* TempSuffix = ".tmp";
constexpr const char* LockSuffix = ".lock";

struct PrefsState {
    std::string folder;
    std::string file;
    std::map<std::string, Value, std::less<>> values;
    // Set by every change; cleared only when a write reached the disk, so a failed write is
    // retried by the next Save.
    bool dirty{false};
    // The lock on the folder's store, held from Open until the process ends or opens another
    // folder; lockOwner is the process that took it (a forked child inherits the descriptor,
    // not the right to reopen under it).
    int lockFd{-1};
    pid_t lockOwner{0};
    std::string lockedFolder;
    // Another process holds the store: its keys are read, nothing is ever written.
    bool heldElsewhere{false};
    unsigned tempCount{0};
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

// A store is one flat object; a value nested deeper than this is no store's, and refusing it
// before it is built keeps every later walk of it (a log line quoting it) off the stack's limit.
constexpr int MaxStoreDepth = 64;
// How much of a value of the wrong type a log line quotes.
constexpr std::size_t MaxQuotedBytes = 80;

// Stands in for each run of bytes that is no UTF-8, so that the JSON reader, which refuses
// them, reads the rest of the file. One of Unicode's noncharacters that the text does not hold
// already, so a text that holds it had such bytes; empty when all of them occur.
std::string PickStandIn(const std::string& text) {
    for (char32_t c = 0xFDD0; c <= 0xFDEF; ++c) {
        const char mark[] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F)),
                             0};
        if (text.find(mark) == std::string::npos) return mark;
    }
    return {};
}

// The length of the well-formed UTF-8 sequence at the start of the bytes, or 0.
std::size_t Utf8SequenceLength(std::string_view b) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || b.size() < length) return 0;
    // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}

// The text with every run of bytes that is no UTF-8 replaced by the stand-in; nullopt when it
// holds none.
std::optional<std::string> MarkBytesThatAreNoUtf8(const std::string& text, const std::string& standIn) {
    std::string marked;
    bool found = false;
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t n = Utf8SequenceLength(std::string_view(text).substr(i))) {
            marked.append(text, i, n);
            i += n;
            continue;
        }
        found = true;
        marked += standIn;
        while (++i < text.size() && Utf8SequenceLength(std::string_view(text).substr(i)) == 0) {
        }
    }
    if (!found) return std::nullopt;
    return marked;
}

// The start of a key's or a value's JSON text, for a log line: a long one is cut at a character's
// edge.
std::string Quote(const nlohmann::json& value) {
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() <= MaxQuotedBytes) return text;
    std::size_t cut = MaxQuotedBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "… (" + std::to_string(text.size()) + " bytes)";
}

struct ParsedStore {
    std::map<std::string, Value, std::less<>> values;
    // Some key or text held bytes that are no UTF-8 and was left out.
    bool leftOutUnreadable{false};
};

// The keys of a store file, or nullopt with the reason when the file is no JSON object (or nests
// deeper than any store). A value that is neither a 32-bit integer nor a text, and a key or text
// with bytes that are no UTF-8, is left out and logged by its key: it reads as its key's default,
// and every other key is kept.
std::optional<ParsedStore> ParseStore(const std::string& text, std::string& why) {
    const std::string standIn = PickStandIn(text);
    const std::optional<std::string> marked =
        standIn.empty() ? std::nullopt : MarkBytesThatAreNoUtf8(text, standIn);
    bool tooDeep = false;
    nlohmann::json j = nlohmann::json::parse(
        marked ? *marked : text,
        [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > MaxStoreDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    if (tooDeep) {
        why = "its values nest deeper than " + std::to_string(MaxStoreDepth) + " levels";
        return std::nullopt;
    }
    if (j.is_discarded() || !j.is_object()) {
        why = text.empty() ? "the file is empty" : "the file is not a JSON object";
        return std::nullopt;
    }
    const auto unreadable = [&](const std::string& s) {
        return marked && s.find(standIn) != std::string::npos;
    };
    ParsedStore store;
    for (auto& [key, value] : j.items()) {
        if (unreadable(key)) {
            Log::Warning("Prefs: a key that is not UTF-8 was left out");
            store.leftOutUnreadable = true;
        } else if (value.is_number_integer() && value >= std::numeric_limits<std::int32_t>::min() &&
                   value <= std::numeric_limits<std::int32_t>::max()) {
            store.values.emplace(key, value.get<std::int32_t>());
        } else if (value.is_string() && unreadable(value.get_ref<const std::string&>())) {
            Log::Warning("Prefs: " + Quote(key) + " holds a text that is not UTF-8; it reads as its default");
            store.leftOutUnreadable = true;
        } else if (value.is_string()) {
            store.values.emplace(key, value.get<std::string>());
        } else {
            Log::Warning("Prefs: " + Quote(key) + " holds " + Quote(value) +
                         ", neither a 32-bit integer nor a text; it reads as its default");
        }
    }
    return store;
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

// Some keys of the store could not be read: the file as it was is copied beside, then the store
// is written again with what was read, so the next start neither meets nor copies those bytes
// again. Without the copy the file stays as it is until the next save.
void KeepCopyBesideAndRewrite() {
    auto& s = State();
    std::error_code ec;
    std::string copy = AsideName(s.file);
    fs::copy_file(s.file, copy, ec);
    if (ec) {
        Log::Error("Prefs: the store \"" + s.file + "\" as it was cannot be copied aside: " + ec.message());
        return;
    }
    Log::Warning("Prefs: the store as it was is kept in \"" + copy + "\"");
    s.dirty = true;
    Prefs::Save();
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

// Every temporary file an earlier writer left: none was renamed into place, so none is the store.
// Called under the lock, so no other writer is using one.
void ClearTemps(const std::string& file) {
    const std::string prefix = fs::path(file).filename().string() + TempSuffix;
    std::error_code ec;
    std::vector<std::string> leftovers;
    for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        const bool temp = name == prefix || (name.rfind(prefix + "-", 0) == 0 &&
                                             name.find(".unreadable-") == std::string::npos);
        if (temp) leftovers.push_back(entry.path().string());
    }
    for (const auto& temp : leftovers)
        ClearTemp(temp);
}

// The descriptor still names the file at that path (the folder was not removed and made again).
bool IsFileAt(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Takes the folder's lock, so that one process at a time writes its store. False only when
// another process holds it; a folder where no lock can be made (read-only, no lock support) is
// opened unlocked, as its saves would fail or go unguarded anyway.
bool TakeLock(const std::string& folder) {
    auto& s = State();
    const std::string name = (fs::path(folder) / StoreFileName).string() + LockSuffix;
    if (s.lockFd >= 0 && s.lockOwner == getpid() && s.lockedFolder == folder && IsFileAt(s.lockFd, name))
        return true;
    // An inherited descriptor is closed without unlocking: the lock stays with its owner.
    if (s.lockFd >= 0) ::close(s.lockFd);
    s.lockFd = -1;
    s.lockedFolder.clear();
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        Log::Warning(ErrnoText("Prefs: cannot create the lock", name) + "; the store is opened unguarded");
        return true;
    }
    int result;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        const bool held = errno == EWOULDBLOCK;
        if (!held) Log::Warning(ErrnoText("Prefs: cannot lock", name) + "; the store is opened unguarded");
        ::close(fd);
        return !held;
    }
    s.lockFd = fd;
    s.lockOwner = getpid();
    s.lockedFolder = folder;
    return true;
}

} // namespace

bool Prefs::Open(const std::string& folder) {
    auto& s = State();
    s.folder = folder;
    s.file = (fs::path(folder) / StoreFileName).string();
    s.values.clear();
    s.dirty = false;
    s.heldElsewhere = false;

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Log::Error("Prefs: cannot create the folder \"" + folder + "\": " + ec.message());
    if (!TakeLock(folder)) {
        s.heldElsewhere = true;
        Log::Error("Prefs: another program is using the store \"" + s.file +
                   "\"; its keys are read here but nothing is written");
    } else {
        ClearTemps(s.file);
    }

    if (!fs::exists(fs::symlink_status(s.file, ec))) return !s.heldElsewhere;
    std::string why;
    std::optional<ParsedStore> store;
    if (auto text = ReadStoreText(s.file, why)) store = ParseStore(*text, why);
    if (!why.empty() && !s.heldElsewhere) SetAside(s.file, why);
    if (store) {
        s.values = std::move(store->values);
        if (store->leftOutUnreadable && !s.heldElsewhere) KeepCopyBesideAndRewrite();
    }
    return !s.heldElsewhere;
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
    std::string temp =
        file + TempSuffix + "-" + std::to_string(getpid()) + "-" + std::to_string(State().tempCount++);
    ClearTemp(temp);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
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
    if (s.heldElsewhere) {
        Log::Once(LogLevel::Error, "prefs.held:" + s.file,
                  "Prefs: another program is using the store \"" + s.file + "\"; nothing is saved");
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
