/*
 * Picks the language code and hands its string table, with the Chinese one behind it, to the
 * engine's Strings. Install does both at start-up; Use alone switches to a given code. A table
 * that cannot be loaded is logged and passed on empty, so the switch still goes through.
 */
#include "data/TrelixLanguage.h"

#include "data/TrelixSave.h"
#include "engine/assets/Strings.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"

#include <algorithm>
#include <array>
#include <optional>

namespace TrelixPort {

namespace {

constexpr std::array<TrelixLanguage::Option, 2> LanguageOptions{{{"zh", "中文"}, {"en", "English"}}};

bool Known(std::string_view code) {
    return std::any_of(LanguageOptions.begin(), LanguageOptions.end(),
                       [&](const TrelixLanguage::Option& o) { return code == o.code; });
}

std::optional<engine::StringTable> LoadTable(const std::string& code) {
    const std::string path = std::string(TrelixLanguage::TablesFolder) + code;
    // The error text tells the two failures apart: filled for a malformed table, left empty for
    // one that is not there.
    std::string error;
    auto table = engine::StringTable::Load(path, error);
    if (!error.empty())
        engine::Log::Error("String table " + error + "; it is not used");
    else if (!table)
        engine::Log::Error("String table " + path + " was not found");
    return table;
}

} // namespace

std::span<const TrelixLanguage::Option> TrelixLanguage::Options() {
    return LanguageOptions;
}

std::string TrelixLanguage::Choose() {
    if (auto given = engine::CommandLine::Value("--locale")) {
        // An unknown --locale only warns and falls through to the next source, so a mistyped
        // option does not stop the start.
        if (std::string code = engine::Locales::LanguageOf(*given); Known(code)) return code;
        engine::Log::Warning("--locale: expected zh or en, got \"" + *given + "\"; choosing without it");
    }
    // A stored code outside the options, the empty string included, counts as no choice.
    if (const std::string stored = TrelixSave::Language(); Known(stored)) return stored;
    for (const std::string& code : engine::Locales::Preferred())
        if (Known(code)) return code;
    return Fallback;
}

void TrelixLanguage::Use(const std::string& code) {
    auto chosen = LoadTable(code);
    std::optional<engine::StringTable> fallback;
    // With Chinese chosen, its table is already the first one, so it is not loaded twice.
    if (code != Fallback) fallback = LoadTable(Fallback);
    engine::Strings::Use(code, std::move(chosen), std::move(fallback));
    engine::Log::Info("TRELIX_LANGUAGE " + code);
}

void TrelixLanguage::Install() {
    Use(Choose());
}

} // namespace TrelixPort
