/*
 * Sends a message to the console (logcat on Android), an optional append-mode file and the
 * registered listeners. Info, Warning, Error and Once all end in Write, which does the console and
 * file output under the mutex, copies the listener handles, and calls them after unlocking. That
 * mutex is not recursive, so code holding it must not call back into Log. LogCapture is itself a
 * listener that keeps the message texts for later searches.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>
#ifdef __ANDROID__
#include <android/log.h>
#endif
#include <memory>
#include <mutex>
#include <set>
#include <utility>

// The log may be written from any thread (asset loads, the Java bridge), so one mutex guards the
// sinks. Listeners are called with the lock released: a listener that logs again must not
// deadlock, and one that removes itself must not invalidate the walk.

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    LogConsole console{LogConsole::Split};
    std::string name{"engine"};
    std::FILE* file{nullptr};
    std::set<std::string, std::less<>> onceKeys;
    // Shared pointers let Write's copy of the list keep a callback alive while it runs, even if
    // RemoveListener drops the entry meanwhile.
    std::vector<std::pair<int, std::shared_ptr<Log::Listener>>> listeners;
    int nextListener{1};

    ~LogState() {
        if (file) std::fclose(file);
    }
};

// A function-local static is built on first use, so static initialisers in other source files can
// log before this one has been initialised.
LogState& State() {
    static LogState state;
    return state;
}

// "[warning] " and "[error] "; an info line is tagged only where it shares one stream with them.
const char* Prefix(LogLevel level, bool tagInfo = false) {
    switch (level) {
    case LogLevel::Info:
        return tagInfo ? "[info] " : "";
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    }
    return "";
}

} // namespace

// ---- Writing --------------------------------------------------------------------------------

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard lock(s.mutex);
        const char* prefix = Prefix(level);
        if (s.console != LogConsole::Off) {
#ifdef __ANDROID__
            // An app's standard streams go nowhere on Android; logcat is where its log is read.
            const std::string line(message);
            __android_log_write(level == LogLevel::Error     ? ANDROID_LOG_ERROR
                                : level == LogLevel::Warning ? ANDROID_LOG_WARN
                                                             : ANDROID_LOG_INFO,
                                s.name.c_str(), line.c_str());
#else
            // Split sends info to stdout untagged and the rest to stderr. In any other mode that
            // prints, everything shares stderr, so info lines gain their tag there.
            const bool split = s.console == LogConsole::Split;
            std::FILE* out = split && level == LogLevel::Info ? stdout : stderr;
            std::fprintf(out, "%s%.*s\n", Prefix(level, !split), int(message.size()), message.data());
            std::fflush(out);
#endif
        }
        if (s.file) {
            std::fprintf(s.file, "%s%.*s\n", prefix, int(message.size()), message.data());
            std::fflush(s.file);
        }
        listeners.reserve(s.listeners.size());
        for (auto& [id, listener] : s.listeners)
            listeners.push_back(listener);
    }
    for (auto& listener : listeners)
        (*listener)(level, message);
}

void Log::Once(LogLevel level, std::string_view key, std::string_view message) {
    auto& s = State();
    {
        // The key is claimed under the lock, so of several threads racing with one key a single
        // one goes on. The block ends before Write, which locks the same mutex and would otherwise
        // deadlock.
        std::lock_guard lock(s.mutex);
        if (!s.onceKeys.emplace(key).second) return;
    }
    Write(level, message);
}

void Log::ForgetOnceKeys() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.onceKeys.clear();
}

// ---- Sinks ----------------------------------------------------------------------------------

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    // An empty path just closes the current file and counts as success. If opening fails, file
    // output stays off, as the old file is already closed.
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::SetConsole(LogConsole console) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = console;
}

void Log::SetName(std::string_view name) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.name = std::string(name);
}

int Log::AddListener(Listener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextListener++;
    s.listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

void Log::RemoveListener(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

// ---- LogCapture -----------------------------------------------------------------------------

LogCapture::LogCapture() {
    // Runs on whichever thread logs, hence the capture's own mutex. The stored text has no level
    // prefix.
    _listener = Log::AddListener([this](LogLevel, std::string_view message) {
        std::lock_guard lock(_mutex);
        _lines.emplace_back(message);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveListener(_listener);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(_mutex);
    // Counts lines, not occurrences: "a a" counts once for "a", and an empty text matches every
    // line.
    return int(std::count_if(_lines.begin(), _lines.end(), [text](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

} // namespace engine
