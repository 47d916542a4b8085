#pragma once
// The engine log: the console (standard output and error), an optional file (--log) and in-memory
// captures for tests.
// Every line is one call; the message text is written exactly as given (UTF-8).

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Where the console copy of the log goes: info on standard output, warnings and errors on standard
// error (Split); every line on standard error, tagged "[info]", "[warning]" or "[error]", when
// standard output carries something else (the automation answers); or nowhere.
enum class LogConsole { Split, StandardError, Off };

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Logs the message only the first time this key is seen in the process (for example a
    // missing glyph or a refused path); later calls with the same key are silent.
    static void Once(LogLevel level, std::string_view key, std::string_view message);
    // Forgets the keys seen by Once, so a fresh test logs them again.
    static void ForgetOnceKeys();

    // Copies every later line to this file (appending); an empty path closes it.
    static bool OpenFile(const std::string& path);
    static void SetConsole(LogConsole console);
    // The name the system log files the lines under (Android's log tag; "engine" until set).
    static void SetName(std::string_view name);

    // A listener sees every line (level, message). Returns an id for RemoveListener.
    using Listener = std::function<void(LogLevel, std::string_view)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

// Records every log line while it lives; tests read Lines() or ask Contains(). Lines logged from
// other threads are recorded too; read Lines() only once those threads are done.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return _lines; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    int _listener{-1};
};

} // namespace engine
