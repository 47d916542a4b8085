/*
 * Counts and triggers vibrations, and supplies today's date as text. Off Android a vibration is
 * only logged, but it still counts. The date comes from the value set by SetToday, else from the
 * --date option, else from the local clock; the override and the counter are shared state that a
 * static reset clears.
 */
#include "engine/platform/Device.h"

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

#include <atomic>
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
    if (!s_today.empty()) return s_today;
    if (auto date = CommandLine::Value("--date"); date && !date->empty()) return *date;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A four-digit year gives eight characters plus the terminator, such as "20300105".
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

// An empty string removes the override.
void Calendar::SetToday(std::string_view yyyymmdd) {
    s_today = std::string(yyyymmdd);
}

} // namespace engine
