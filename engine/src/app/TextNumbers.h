#pragma once
// Numbers written by people and scripts (automation commands, --input lines, launch option
// values): the whole text must be the number, and it must fit where it goes, so no later
// conversion is undefined.

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace engine {

// A finite number, the whole text.
inline bool ParseFinite(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && std::isfinite(out);
}

// A finite number that a 32-bit float holds, the whole text.
inline bool ParseFloat(std::string_view text, float& out) {
    double value = 0;
    if (!ParseFinite(text, value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

// A whole number in [min, max] (written as 12, 12.0 or 1.2e1), the whole text.
inline bool ParseWhole(std::string_view text, double min, double max, double& out) {
    return ParseFinite(text, out) && out == std::floor(out) && out >= min && out <= max;
}

} // namespace engine
