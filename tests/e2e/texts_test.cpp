// Every text the player can see, through the real executable on every screen: in Chinese each is
// what the game showed before its texts moved into the string table (fixtures/zh-texts.json, one
// object per screen of node path to texts).
//
// In English, at three screen shapes, no active text holds a Chinese character and every text's
// laid-out lines fit its box (nothing cut off, nothing past its edges).
//
// TRELIX_WRITE_TEXTS=FILE writes what this build shows to FILE instead of comparing (the way the
// fixture was made; rewrite it only when a text is meant to change). TRELIX_SHOTS=DIR keeps a
// screenshot of every English screen there (DIR/<size>/<screen>.png).
#include "TextTour.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

class Texts : public TextTour {};

TEST_F(Texts, InChineseEveryScreenShowsTheTextsItShowedBefore) {
    json seen = json::object();
    Walk({"--locale", "zh"},
         [&](const std::string& screen, Child& game) { seen[screen] = ActiveTexts(Dump(game)); });
    if (HasFatalFailure()) return;
    if (const char* out = std::getenv("TRELIX_WRITE_TEXTS")) {
        std::ofstream(out) << seen.dump(2) << "\n";
        GTEST_SKIP() << "wrote " << out;
    }
    const json expected = json::parse(std::ifstream(TRELIX_TEST_DATA_DIR "/zh-texts.json"));
    for (const auto& [screen, texts] : expected.items()) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(seen.contains(screen));
        // A text added since is not compared: only what was shown must stay as it was.
        for (const auto& [path, values] : texts.items())
            EXPECT_EQ(seen[screen].value(path, json::array()), values) << path;
    }
}

bool HasCjk(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF))
            return true;
        i += static_cast<std::size_t>(length);
    }
    return false;
}

TEST_F(Texts, InEnglishNoScreenShowsChineseAndEveryTextFitsItsBox) {
    const char* shots = std::getenv("TRELIX_SHOTS");
    for (const char* size : {"750x1334", "1080x2400", "1536x2048"}) {
        SCOPED_TRACE(size);
        const std::filesystem::path folder = std::filesystem::path(shots ? shots : _dir.string()) / size;
        std::filesystem::create_directories(folder);
        size_t checked = 0;
        Walk({"--locale", "en", "--screen-size", size}, [&](const std::string& screen, Child& game) {
            EXPECT_EQ(game.Ask("screenshot " + (folder / (screen + ".png")).string()).rfind("ok", 0), 0u);
            VisitNodes(Dump(game), [&](const json& node) {
                const std::string text = node.value("text", "");
                if (text.empty() || !node.value("active", false)) return;
                const std::string where = screen + " " + node.value("path", "") + ": \"" + text + "\"";
                // The language switch names each language in its own script, so that a player who
                // cannot read the one shown still finds theirs.
                if (node.value("path", "").find("/language/") == std::string::npos) {
                    EXPECT_FALSE(HasCjk(text)) << where;
                }
                EXPECT_TRUE(node.value("textFits", false)) << where << " is cut off or overflows";
                const json& r = node["rect"];
                const json& b = node["textBounds"];
                const double slack = 1.5; // reference units of rounding between the two boxes
                EXPECT_TRUE(b[0].get<double>() >= r[0].get<double>() - slack &&
                            b[1].get<double>() >= r[1].get<double>() - slack &&
                            b[0].get<double>() + b[2].get<double>() <=
                                r[0].get<double>() + r[2].get<double>() + slack &&
                            b[1].get<double>() + b[3].get<double>() <=
                                r[1].get<double>() + r[3].get<double>() + slack)
                    << where << " lies outside its box: " << b << " in " << r;
                ++checked;
            });
        });
        if (HasFatalFailure()) return;
        EXPECT_GT(checked, 300u) << "the walk saw almost no texts";
    }
}

// The settings' language row: English chosen there shows at once and after a relaunch, Chinese
// chosen back likewise, and --locale wins over the stored choice.
TEST_F(Texts, TheLanguageChosenInTheSettingsIsStoredAndShownAtOnce) {
    auto level = [&](Child& game) { return TextAt(Dump(game), OnCanvas(Paths::Start::LevelLabel)); };
    auto start = [&](Child& game) {
        ASSERT_EQ(game.ReadLine().rfind("ready", 0), 0u);
        _log.clear();
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 10));
        game.Ask("advance 0.3");
    };
    {
        Child game(Trelix({"--automation", "--locale", "zh"}));
        start(game);
        EXPECT_EQ(level(game), "第 1 关");
        game.Ask("quit");
        game.Wait();
    }
    {
        Child game(Trelix({"--automation"}));
        start(game);
        game.Ask("tap " + OnCanvas(Paths::Start::SettingsButton));
        game.Ask("advance 0.4");
        EXPECT_EQ(game.Ask("tap Canvas/settingNode/kuang/language/en").rfind("ok", 0), 0u);
        ASSERT_TRUE(AdvanceUntilLog(game, "TRELIX_SCENE_FLOW start", 2));
        game.Ask("advance 0.3");
        EXPECT_EQ(level(game), "Level 1");
        game.Ask("quit");
        EXPECT_EQ(game.Wait(), 0);
    }
    EXPECT_EQ(json::parse(Read("prefs/prefs.json")).value("TrelixStage.Language", ""), "en");
    for (const auto& [options, shown] :
         {std::pair<std::vector<std::string>, std::string>{{}, "Level 1"}, {{"--locale", "zh"}, "第 1 关"}}) {
        std::vector<std::string> args{"--automation"};
        args.insert(args.end(), options.begin(), options.end());
        Child game(Trelix(args));
        start(game);
        EXPECT_EQ(level(game), shown);
        game.Ask("quit");
        game.Wait();
    }
}

} // namespace
