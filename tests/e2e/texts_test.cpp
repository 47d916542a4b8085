// Every text the player can see, through the real executable on every screen: in Chinese each is
// what the game showed before its texts moved into the string table (fixtures/zh-texts.json, one
// object per screen of node path to texts).
//
// TRELIX_WRITE_TEXTS=FILE writes what this build shows to FILE instead of comparing (the way the
// fixture was made; rewrite it only when a text is meant to change).
#include "TextTour.h"

#include <cstdlib>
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

} // namespace
