// TrelixUI::FormatNumber: counts as the screens show them.
#include "engine/assets/Strings.h"
#include "ui/TrelixUI.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace TrelixPort {

std::string TrelixUI::FormatNumber(int number) {
    if (number < 10000) {
        // Whole number with "," between groups of three digits.
        std::string digits = std::to_string(std::llabs(static_cast<long long>(number)));
        std::string out;
        int lead = static_cast<int>(digits.size()) % 3;
        for (int i = 0; i < static_cast<int>(digits.size()); ++i) {
            if (i > 0 && (i - lead) % 3 == 0) out += ',';
            out += digits[static_cast<std::size_t>(i)];
        }
        return number < 0 ? "-" + out : out;
    }
    // One decimal, rounded half up, of tens of thousands (12345 -> 1.2万, 99999 -> 10.0万) or of
    // thousands (12.3K), whichever the language counts in.
    auto oneDecimal = [number](std::int64_t unit) {
        const std::int64_t tenths = (static_cast<std::int64_t>(number) + unit / 20) / (unit / 10);
        char text[32];
        std::snprintf(text, sizeof text, "%lld.%lld", static_cast<long long>(tenths / 10),
                      static_cast<long long>(tenths % 10));
        return std::string(text);
    };
    return engine::Strings::Format("number.ten_thousands",
                                   {{"tenThousands", oneDecimal(10000)}, {"thousands", oneDecimal(1000)}});
}

std::string TrelixUI::LevelCaption(int level) {
    return engine::Strings::Format("level.caption", {{"level", std::to_string(level)}});
}

} // namespace TrelixPort
