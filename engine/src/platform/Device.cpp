/*
 * Gives the engine a vibration request, today's date and the user's preferred languages from the
 * platform. Vibrations go through the JNI layer on Android and to the log elsewhere, and are
 * counted in both cases. The date and the count live in process-wide variables that the registered
 * reset puts back to their start values. Locale tags from SDL are cut down to lower-case language
 * codes before they are returned.
 */
#include "engine/platform/Device.h"

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>

#ifdef __ANDROID__
#include "platform/Jni.h"
#endif

namespace engine {

namespace {

// A short buzz: what a bump against an obstacle should feel like.
constexpr int VibrationMilliseconds = 40;

std::atomic<int> s_vibrations{0};
std::string s_today;

StaticReset s_reset([] {
    s_vibrations = 0;
    s_today.clear();
});

} // namespace

// ---- Vibration ------------------------------------------------------------------------------

void Vibration::Vibrate() {
    // Counts the request before the platform acts on it, so the count doesn't depend on whether
    // the device buzzed.
    ++s_vibrations;
#ifdef __ANDROID__
    detail::AndroidVibrate(VibrationMilliseconds);
#else
    Log::Info("Vibration: " + std::to_string(VibrationMilliseconds) + " ms");
#endif
}

int Vibration::Count() {
    return s_vibrations;
}

// ---- Calendar -------------------------------------------------------------------------------

std::string Calendar::Today() {
    // A date set through SetToday wins, then a non-empty --date option, then the local clock. Both
    // overrides are returned exactly as given, without a check of their form.
    if (!s_today.empty()) return s_today;
    if (auto date = CommandLine::Value("--date"); date && !date->empty()) return *date;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Eight digits and the terminator fit in 16 characters: 7 March 2024 gives 20240307.
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

void Calendar::SetToday(std::string_view yyyymmdd) {
    // An empty date removes the override, and Today falls back to the option or the clock.
    s_today = std::string(yyyymmdd);
}

// ---- Locales --------------------------------------------------------------------------------

std::string Locales::LanguageOf(std::string_view locale) {
    // Without a separator the whole tag is kept. "pt-BR" gives "pt", "zh_Hans_CN" gives "zh", and
    // a tag that starts with a separator gives an empty string.
    std::string language(locale.substr(0, locale.find_first_of("-_")));
    for (char& c : language)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

std::vector<std::string> Locales::Preferred() {
    std::vector<std::string> languages;
    auto add = [&](std::string_view locale) {
        std::string language = LanguageOf(locale);
        // The first mention keeps its place, so the user's order survives: en_US, en_GB, fr_FR
        // becomes en, fr.
        if (!language.empty() && std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(std::move(language));
    };
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null, and the whole array is released
        // with one SDL_free.
        for (SDL_Locale* l = locales; l->language; ++l)
            add(l->language);
        SDL_free(locales);
    }
    return languages;
}

} // namespace engine
