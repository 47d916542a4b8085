#pragma once
// Small device services: vibration and the local calendar date. (Screen sleep and the target
// frame rate are Application settings; PlatformServices and the UI's frame pacing apply them.)

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Vibration {
public:
    // One short vibration. Android: the system vibrator through JNI (needs the VIBRATE
    // permission); desktop: a log line, counted for tests.
    static void Vibrate();
    static int Count();
};

class Calendar {
public:
    // The local date as "yyyyMMdd": the date set by SetToday, else --date, else the clock.
    static std::string Today();
    // Tests fix the date; an empty text returns to --date or the clock.
    static void SetToday(std::string_view yyyymmdd);
};

class Locales {
public:
    // The languages the system's user prefers, most wanted first, as lower-case language codes
    // ("zh", "en"; a region or script is dropped); none when the system does not say.
    static std::vector<std::string> Preferred();
    // "zh_CN", "zh-Hans", "EN" -> "zh", "zh", "en".
    static std::string LanguageOf(std::string_view locale);
};

} // namespace engine
