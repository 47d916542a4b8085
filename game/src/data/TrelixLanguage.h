#pragma once
// TrelixLanguage: which language the game shows, and its string tables. The tables are
// "Trelix/Text/<code>"; Chinese is the fallback of every other table. The language is --locale
// when given, else the player's choice in the settings, else the first of the system's preferred
// languages that has a table, else Chinese.

#include <span>
#include <string>
#include <string_view>

namespace TrelixPort {

class TrelixLanguage {
public:
    static constexpr const char* TablesFolder = "Trelix/Text/";
    static constexpr const char* Fallback = "zh";

    struct Option {
        const char* code;
        const char* name; // as its own speakers write it, whatever the language shown
    };
    // The languages the game has a table for, in the settings' order.
    static std::span<const Option> Options();

    static std::string Choose();
    // Loads the tables of `code` (and the fallback's) and shows them from now on: a missing
    // table is logged and the fallback's, else the authored texts, show instead; a malformed
    // one is logged as an error naming the file and the entry.
    static void Use(const std::string& code);
    // Chooses and uses (the game's start-up).
    static void Install();
};

} // namespace TrelixPort
