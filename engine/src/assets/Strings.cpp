/*
 * Turns JSON objects of text ids into tables and answers text lookups from them, filling {name}
 * placeholders on request. Placeholders are checked while a table is parsed, so a malformed one
 * rejects the whole table then instead of surfacing at lookup time. Loading a table does not
 * install it: Strings::Use puts the language name, the chosen table and the fallback into one
 * shared state, which Get reads on each call and Format reaches through Get.
 */
#include "engine/assets/Strings.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Either table may be absent, and a lookup then skips it.
struct Tables {
    std::string language;
    std::optional<StringTable> chosen, fallback;
};

Tables& State() {
    static Tables tables;
    return tables;
}

StaticReset s_reset([] { State() = {}; });

// Where a placeholder of `text` is left open or unnamed, else npos.
std::size_t BadPlaceholder(std::string_view text) {
    // For "a {b" this returns 2, as nothing closes the brace; "{}" and "{a b}" return 0. A second
    // brace before the closing one, as in "{a{b}", fails the character check below, so
    // placeholders cannot nest.
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos || close == open + 1) return open;
        for (char c : text.substr(open + 1, close - open - 1))
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return open;
    }
    return std::string_view::npos;
}

} // namespace

std::optional<StringTable> StringTable::Parse(std::string_view json, std::string_view file,
                                              std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = std::string(file) + ": " + why;
        return std::nullopt;
    };
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(json);
    } catch (const nlohmann::json::parse_error& e) {
        return fail(std::string("not JSON (") + e.what() + ")");
    }
    if (!root.is_object()) return fail("expected an object of text id to text");
    StringTable table;
    // The first bad entry rejects the whole file, so a caller gets a complete table or none.
    for (const auto& [id, value] : root.items()) {
        if (!value.is_string())
            return fail("entry \"" + id + "\": expected a text, got " + value.type_name());
        const std::string& text = value.get_ref<const std::string&>();
        if (std::size_t at = BadPlaceholder(text); at != std::string::npos)
            return fail("entry \"" + id + "\": placeholder at byte " + std::to_string(at) +
                        " is not \"{name}\" (letters, digits, _)");
        table._entries.emplace(id, text);
    }
    return table;
}

// An empty result with an empty error means there is no such file; with a text in error, the file
// exists but is unusable. Clearing error first keeps an old message from blurring the two.
std::optional<StringTable> StringTable::Load(std::string_view path, std::string& error) {
    error.clear();
    const std::string file = Resources::Resolve(path, {".json"});
    if (file.empty()) return std::nullopt;
    auto asset = Resources::Load<TextAsset>(path);
    if (!asset) {
        error = file + ": could not be read";
        return std::nullopt;
    }
    return Parse(asset->Text(), file, error);
}

// The pointer refers into this table and dies with it, so Get copies the text before returning.
const std::string* StringTable::Find(std::string_view id) const {
    auto it = _entries.find(id);
    return it == _entries.end() ? nullptr : &it->second;
}

void Strings::Use(std::string language, std::optional<StringTable> chosen,
                  std::optional<StringTable> fallback) {
    State() = {std::move(language), std::move(chosen), std::move(fallback)};
}

const std::string& Strings::Language() {
    return State().language;
}

// The order is chosen table, fallback, authored text, then the id itself, so a missing text stays
// visible on screen. An entry that is present but empty counts as found.
std::string Strings::Get(std::string_view id, std::string_view authored) {
    const Tables& tables = State();
    if (tables.chosen)
        if (const std::string* text = tables.chosen->Find(id)) return *text;
    if (tables.fallback)
        if (const std::string* text = tables.fallback->Find(id)) {
            // Without a chosen table the fallback is the expected source, so there is nothing to
            // warn about.
            if (tables.chosen)
                Log::Once(LogLevel::Warning, "strings.missing." + std::string(id),
                          "Text \"" + std::string(id) + "\" is missing from the " + tables.language +
                              " table; showing the fallback's");
            return *text;
        }
    if (!authored.empty()) return std::string(authored);
    Log::Once(LogLevel::Warning, "strings.unknown." + std::string(id),
              "Text \"" + std::string(id) + "\" is in no table");
    return std::string(id);
}

std::string Strings::Format(std::string_view id, std::initializer_list<TextArgument> arguments) {
    return Fill(Get(id), arguments);
}

// One pass from left to right: in "Hi {name}!" the brace opens at 3 and closes at 8, and copying
// resumes at 9. Inserted values are not scanned again, so braces inside an argument stay as they
// are.
std::string Strings::Fill(std::string_view text, std::initializer_list<TextArgument> arguments) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        // With a repeated name the last argument wins. An unknown name keeps its placeholder,
        // braces included.
        const TextArgument* argument = nullptr;
        for (const TextArgument& a : arguments)
            if (a.first == name) argument = &a;
        out.append(argument ? std::string_view(argument->second) : text.substr(open, close - open + 1));
        at = close + 1;
    }
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

} // namespace engine
