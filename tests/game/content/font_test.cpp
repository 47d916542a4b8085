// The game font carries every character the game can show: the string literals of its code, the
// texts of its scenes and data files, and the characters listed for texts still to come. When this
// fails, rebuild the subset with `art/build.sh font`.

#include "content_scan.h"
#include "engine/text/Font.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using namespace TrelixContent;

std::string Hex(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// Characters a text can hold that the font need not draw.
bool Invisible(char32_t cp) {
    return cp < 0x20 || cp == 0x7F;
}

class ContentFont : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        _font = engine::Font::LoadFile((ResourceRoot() / "Trelix/Fonts/NotoSansSC.otf").string(), 0, &error);
        ASSERT_TRUE(_font) << error;
    }

    // Adds the characters of `text` that the font lacks to `missing`, noting where they came from.
    void Check(std::string_view text, const std::string& where) {
        for (char32_t cp : Utf8ToCodePoints(text))
            if (!Invisible(cp) && !_font->HasCharacter(cp)) _missing.emplace(cp, where);
    }

    std::string Report() const {
        std::string out;
        for (const auto& [cp, where] : _missing)
            out += "\n  " + Hex(cp) + " " + CodePointToUtf8(cp) + "  (" + where + ")";
        return out;
    }

    std::shared_ptr<engine::Font> _font;
    std::map<char32_t, std::string> _missing;
};

TEST_F(ContentFont, CoversEveryTextTheGameShips) {
    size_t texts = 0;
    for (const auto& file : GameSources())
        for (const auto& lit : CppStringLiterals(ReadFile(file))) {
            Check(lit.text, fs::relative(file, RepoRoot()).string() + ":" + std::to_string(lit.line));
            ++texts;
        }
    for (const auto& file : ShippedJson()) {
        auto doc = nlohmann::json::parse(ReadFile(file), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << fs::relative(file, RepoRoot()) << " is not valid JSON";
        std::vector<std::string> strings;
        JsonStrings(doc, strings);
        for (const auto& s : strings)
            Check(s, fs::relative(file, RepoRoot()).string());
        texts += strings.size();
    }
    std::stringstream extra(ReadFile(RepoRoot() / "art/font/extra-chars.txt"));
    for (std::string line; std::getline(extra, line);)
        if (!line.empty() && line[0] != '#') Check(line, "art/font/extra-chars.txt");
    for (char c = 0x20; c < 0x7F; ++c)
        Check(std::string(1, c), "printable ASCII");

    EXPECT_GT(texts, 100u) << "the scan found almost no texts; is the repository layout what it expects?";
    EXPECT_TRUE(_missing.empty())
        << "characters missing from Trelix/Fonts/NotoSansSC (run art/build.sh font):" << Report();
}

TEST_F(ContentFont, IsTheSimplifiedChineseFaceAndReportsWhatItLacks) {
    EXPECT_EQ(_font->FamilyName(), "Noto Sans CJK SC");
    // A character outside the subset must read as missing, or the coverage check above proves nothing.
    Check("龘", "probe");
    EXPECT_EQ(_missing.count(U'龘'), 1u);
}

} // namespace
