#pragma once
// The player-visible texts by stable id. A StringTable is one language's file: a JSON object of
// id to text, where a text may hold named placeholders ("第 {level} 关"). Strings holds the tables
// in use: the chosen language first, then the fallback language (whose entry shows, logged once,
// when the chosen one lacks an id), then the text authored where the id is named (a scene's own
// text), so a missing table still shows what the scenes say.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class StringTable {
public:
    // Reads a table's text; `file` names it in the error. An error (not JSON, not an object, an
    // entry that is not a text, a placeholder left open) names the file and the entry and leaves
    // `error` set; the result is then empty.
    static std::optional<StringTable> Parse(std::string_view json, std::string_view file, std::string& error);
    // The table at a resource path ("Trelix/Text/en"): empty when the file is missing (nothing
    // in `error`) or malformed (`error` says why).
    static std::optional<StringTable> Load(std::string_view path, std::string& error);

    const std::string* Find(std::string_view id) const;
    const std::map<std::string, std::string, std::less<>>& Entries() const { return _entries; }

private:
    std::map<std::string, std::string, std::less<>> _entries;
};

// One placeholder's value, by name: {"level", "12"}.
using TextArgument = std::pair<std::string_view, std::string>;

class Strings {
public:
    // The tables in use from now on; either may be empty. `language` is the chosen one's code.
    static void Use(std::string language, std::optional<StringTable> chosen,
                    std::optional<StringTable> fallback);
    static const std::string& Language();

    // The text of `id`: the chosen table's, else the fallback's (logged once per id), else
    // `authored`, else the id itself (logged once).
    static std::string Get(std::string_view id, std::string_view authored = {});
    // The same with each "{name}" replaced by its argument's value.
    static std::string Format(std::string_view id, std::initializer_list<TextArgument> arguments);
    // Placeholders of a text replaced; "{name}" without an argument stays as written.
    static std::string Fill(std::string_view text, std::initializer_list<TextArgument> arguments);
};

} // namespace engine
