// The shipped string tables: each reads, every id a scene names is in the Chinese table with the
// scene's own text (so a scene's fallback is what the table says), and every other language holds
// exactly the Chinese ids with the same placeholders and no Chinese left in it.
#include "content_scan.h"
#include "data/TrelixLanguage.h"
#include "engine/assets/Strings.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {

using namespace TrelixContent;

engine::StringTable Table(const std::string& code) {
    const fs::path file = ResourceRoot() / "Trelix/Text" / (code + ".json");
    std::string error;
    auto table = engine::StringTable::Parse(ReadFile(file), file.string(), error);
    EXPECT_TRUE(table) << error;
    return table.value_or(engine::StringTable{});
}

std::set<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{[A-Za-z0-9_]+\})");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator();
         ++it)
        names.insert(it->str());
    return names;
}

bool HasCjk(std::string_view text) {
    for (char32_t c : Utf8ToCodePoints(text))
        if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
            (c >= 0x3000 && c <= 0x303F))
            return true;
    return false;
}

// Every (textId, text) pair of a scene file.
void SceneTexts(const nlohmann::json& node, std::vector<std::pair<std::string, std::string>>& out) {
    if (node.is_object()) {
        if (node.contains("textId") && node["textId"].is_string())
            out.emplace_back(node["textId"].get<std::string>(), node.value("text", ""));
        for (const auto& [key, value] : node.items())
            SceneTexts(value, out);
    } else if (node.is_array()) {
        for (const auto& value : node)
            SceneTexts(value, out);
    }
}

TEST(StringTables, EveryIdAScenesNamesIsInTheChineseTableWithTheScenesText) {
    const engine::StringTable zh = Table("zh");
    size_t named = 0;
    for (const auto& file : FilesUnder(ResourceRoot() / "Scenes", {".json"})) {
        std::vector<std::pair<std::string, std::string>> texts;
        SceneTexts(nlohmann::json::parse(ReadFile(file)), texts);
        for (const auto& [id, text] : texts) {
            const std::string* entry = zh.Find(id);
            ASSERT_TRUE(entry) << file.filename() << " names " << id;
            EXPECT_EQ(*entry, text) << file.filename() << " " << id;
        }
        named += texts.size();
    }
    EXPECT_GT(named, 40u);
}

// A scene text written in Chinese without an id would show Chinese in every language.
TEST(StringTables, EverySceneTextInChineseNamesAnId) {
    for (const auto& file : FilesUnder(ResourceRoot() / "Scenes", {".json"})) {
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
            if (node.is_object()) {
                if (node.contains("text") && node["text"].is_string() &&
                    HasCjk(node["text"].get<std::string>())) {
                    EXPECT_TRUE(node.contains("textId")) << file.filename() << ": " << node["text"];
                }
                for (const auto& [key, value] : node.items())
                    walk(value);
            } else if (node.is_array()) {
                for (const auto& value : node)
                    walk(value);
            }
        };
        walk(nlohmann::json::parse(ReadFile(file)));
    }
}

TEST(StringTables, EveryLanguageHoldsTheChineseIdsWithTheirPlaceholders) {
    const engine::StringTable zh = Table("zh");
    for (const auto& option : TrelixPort::TrelixLanguage::Options()) {
        if (std::string(option.code) == TrelixPort::TrelixLanguage::Fallback) continue;
        SCOPED_TRACE(option.code);
        const engine::StringTable table = Table(option.code);
        for (const auto& [id, text] : zh.Entries()) {
            const std::string* entry = table.Find(id);
            if (!entry) {
                ADD_FAILURE() << id << " is missing";
                continue;
            }
            // A large number comes in both units; each language writes the one it counts in.
            if (id != "number.ten_thousands") {
                EXPECT_EQ(Placeholders(*entry), Placeholders(text)) << id << ": " << *entry;
            }
            // The language switch's title names both languages in their own scripts.
            if (id != "settings.language") {
                EXPECT_FALSE(HasCjk(*entry)) << id << ": " << *entry;
            }
            EXPECT_FALSE(entry->empty()) << id;
        }
        for (const auto& [id, text] : table.Entries())
            EXPECT_TRUE(zh.Find(id)) << id << " is in no Chinese entry";
    }
}

} // namespace
