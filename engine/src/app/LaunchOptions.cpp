// The engine's launch options: their table, then each value read and checked.

#include "engine/app/LaunchOptions.h"

#include "app/TextNumbers.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

// The third column says whether the option takes a value, the fourth whether it may be given more
// than once; FrameLoop::ReadCommandLine registers each row by them. ReadValues looks the names up
// again as literals, so a new row reaches LaunchOptions only once ReadValues reads it too.
const CommandLine::Option EngineOptions[] = {
    {"--headless", "no window: offscreen drawing, fixed time step of 1/60 s", false},
    {"--frames", "stop after N frames"},
    {"--seconds", "stop after S seconds of game time"},
    {"--resources", "resource root folder"},
    {"--prefs", "preference folder"},
    {"--seed", "fixed random seed (unsigned 32-bit)"},
    {"--date", "calendar date YYYYMMDD"},
    {"--log", "copy the log to this file"},
    {"--help", "print the launch options", false},
    {"--screenshot", "T=FILE: write the frame at time T (seconds) as a PNG", true, true},
    {"--dump-tree", "T=FILE: write the node tree at time T as JSON", true, true},
    {"--input", "FILE: replay timed pointer events (reference units)"},
    {"--automation", "read commands on standard input, answer on standard output", false},
    {"--screen-size", "WxH: the headless surface or the window size"},
    {"--safe-area", "TOP,BOTTOM[,LEFT,RIGHT]: pixels the UI keeps clear of at each edge"},
};

// The largest frame count a double holds exactly, so a parsed count converts without loss.
constexpr double MaxFrames = 9007199254740992.0; // 2^53
// Limits both the screen size and the insets. The error texts in ReadValues spell the number out,
// so change them together.
constexpr int MaxPixels = 8192;

// Digits alone: no sign, space, point or exponent, which the number parsers would take.
bool AllDigits(std::string_view text) {
    // True for an empty text as well, so callers check the length themselves.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ValidDate(const std::string& text) {
    double value = 0;
    if (text.size() != 8 || !AllDigits(text) || !ParseWhole(text, 0, 99999999, value)) return false;
    // 20240229 splits into year 2024, month 20240229 / 100 % 100 = 2 and day 29.
    const int date = int(value), year = date / 10000, month = date / 100 % 100, day = date % 100;
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table. February passes with 29 days here; the
    // leap year test below narrows it.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > days[month - 1]) return false;
    // 20000229 passes because 2000 divides by 400; 19000229 fails because 1900 divides by 100 but
    // not by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap);
}

// A count of pixels in [min, max] written in digits alone.
std::optional<int> Pixels(std::string_view text, int min, int max) {
    int value = 0;
    // Five digits at most, so the value cannot exceed 99999 and from_chars cannot overflow; its
    // result needs no check. Leading zeros count towards the five.
    if (text.empty() || text.size() > 5 || !AllDigits(text)) return std::nullopt;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < min || value > max) return std::nullopt;
    return value;
}

// "T=FILE" values in time order, or false with the error set.
bool ReadTimed(const CommandLine::Parsed& given, const char* option,
               std::vector<LaunchOptions::TimedFile>& out, std::string& error) {
    auto it = given.values.find(option);
    // An option that was not given is no error; the list stays as it is.
    if (it == given.values.end()) return true;
    for (const std::string& value : it->second) {
        const auto eq = value.find('=');
        double t = 0;
        // The first "=" splits the value, so a file name may hold others: "2=a=b.png" is time 2
        // and file "a=b.png". "2=" fails for want of a file, "=a.png" because an empty text is no
        // number.
        if (eq == std::string::npos || eq + 1 >= value.size() ||
            !ParseFinite(std::string_view(value).substr(0, eq), t) || t < 0) {
            error = std::string(option) + ": expected T=FILE with T in seconds, got \"" + value + "\"";
            return false;
        }
        out.push_back({t, value.substr(eq + 1)});
    }
    // Stable, so entries with the same time keep the order in which they were given.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return true;
}

std::optional<LaunchOptions::Size> ReadSize(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    // A second "x" lands in the height and fails the digit check: "640x480x2" leaves "480x2".
    const auto w = Pixels(text.substr(0, x), 16, MaxPixels), h = Pixels(text.substr(x + 1), 16, MaxPixels);
    if (!w || !h) return std::nullopt;
    return LaunchOptions::Size{*w, *h};
}

// TOP,BOTTOM[,LEFT,RIGHT]: two to four edges, the rest 0.
std::optional<Application::Insets> ReadInsets(std::string_view text) {
    int edges[4] = {0, 0, 0, 0};
    int count = 0;
    // The bound is <= so that a trailing comma yields one more, empty piece, which Pixels refuses:
    // "10,20," is an error, and so is an empty text. After the last piece comma equals the size,
    // and start moves past it to end the loop.
    for (size_t start = 0; start <= text.size(); ++count) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const auto edge = Pixels(text.substr(start, comma - start), 0, MaxPixels);
        // A fifth piece is refused here, before it could be written past the end of edges.
        if (count == 4 || !edge) return std::nullopt;
        edges[count] = *edge;
        start = comma + 1;
    }
    if (count < 2) return std::nullopt;
    return Application::Insets{edges[0], edges[1], edges[2], edges[3]};
}

// The engine options' values, checked; an empty text when all are good.
std::string ReadValues(const CommandLine::Parsed& given, LaunchOptions& o) {
    auto value = [&](const char* option) -> std::optional<std::string> {
        auto it = given.values.find(option);
        if (it == given.values.end()) return std::nullopt;
        // When an option has several values, the last one counts.
        return it->second.back();
    };
    auto got = [](const char* option, const std::string& expected, const std::string& text) {
        return std::string(option) + ": expected " + expected + ", got \"" + text + "\"";
    };
    o.help = given.flags.count("--help") != 0;
    o.headless = given.flags.count("--headless") != 0;
    o.automation = given.flags.count("--automation") != 0;
    o.resources = value("--resources");
    o.prefs = value("--prefs");
    o.log = value("--log");
    o.input = value("--input");
    double number = 0;
    if (auto v = value("--frames")) {
        if (!ParseWhole(*v, 1, MaxFrames, number)) return got("--frames", "a positive whole number", *v);
        o.frames = static_cast<std::int64_t>(number);
    }
    if (auto v = value("--seconds")) {
        // Zero is allowed: FrameLoop::Run tests the limit after a step, so the run ends after its
        // first frame.
        if (!ParseFinite(*v, number) || number < 0) return got("--seconds", "a number of seconds", *v);
        o.seconds = number;
    }
    if (auto v = value("--seed")) {
        // The range check comes before the cast, so the conversion to 32 bits loses nothing.
        if (!ParseWhole(*v, 0, UINT32_MAX, number)) return got("--seed", "an unsigned 32-bit number", *v);
        o.seed = static_cast<std::uint32_t>(number);
    }
    // Checked only: the calendar (platform/Device) reads it as given.
    if (auto v = value("--date"); v && !ValidDate(*v)) return got("--date", "a calendar date YYYYMMDD", *v);
    std::string error;
    // If the screenshots fail, the tree dumps are not read, so error keeps the first message.
    if (!ReadTimed(given, "--screenshot", o.screenshots, error) ||
        !ReadTimed(given, "--dump-tree", o.treeDumps, error))
        return error;
    if (auto v = value("--screen-size")) {
        o.screenSize = ReadSize(*v);
        if (!o.screenSize) return got("--screen-size", "WxH (16 to 8192)", *v);
    }
    if (auto v = value("--safe-area")) {
        o.safeArea = ReadInsets(*v);
        if (!o.safeArea) return got("--safe-area", "TOP,BOTTOM[,LEFT,RIGHT] in whole pixels (0 to 8192)", *v);
    }
    return {};
}

} // namespace

std::span<const CommandLine::Option> LaunchOptions::Engine() {
    return EngineOptions;
}

LaunchRead ReadLaunchOptions(std::span<const std::string> args,
                             std::span<const CommandLine::Option> options) {
    LaunchRead read;
    read.given = CommandLine::Read(args, options);
    // Values are checked only when the line itself was read without error; otherwise that error is
    // the one reported.
    const std::string error =
        read.given.error.empty() ? ReadValues(read.given, read.options) : read.given.error;
    // ReadValues may have filled some options before it failed. They are dropped, so a caller
    // never gets a half-read set.
    if (!error.empty()) return {error, {}, {}};
    return read;
}

} // namespace engine
