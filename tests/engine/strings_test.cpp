// String tables: what a malformed table's error names, the order in which a text is looked up
// (chosen language, fallback language logged once, authored text, the id), placeholders, and a
// scene text named by id.
#include "engine/assets/Strings.h"
#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A failed parse is recorded through EXPECT_TRUE with the parser's error, and the test carries on
// with an empty table, since value_or avoids reading an empty optional.
StringTable Table(std::string_view json) {
    std::string error;
    auto table = StringTable::Parse(json, "test.json", error);
    EXPECT_TRUE(table) << error;
    return table.value_or(StringTable{});
}

class StringsTest : public ::testing::Test {
protected:
    // Which once-only messages were already logged outlives a single test, so it is cleared here;
    // otherwise an earlier test's message could hold back one that a later test counts.
    void SetUp() override { Log::ForgetOnceKeys(); }
    // The tables are static state shared by the tests, so they are dropped before the next one
    // starts.
    void TearDown() override { Strings::Use({}, std::nullopt, std::nullopt); }
};

} // namespace

TEST_F(StringsTest, AMalformedTableNamesItsFileAndEntry) {
    struct Case {
        const char* json;
        // Matched as a substring, so a case may leave out the file name or the end of the message.
        const char* expected; // a part of the error
    };
    for (const Case& c : {
             // The byte offset counts from zero within the entry's text, not the JSON: in "Level
             // {level" the brace follows six bytes, hence 6.
             Case{R"({"a": "x",)", "Text/en.json: not JSON"},
             Case{R"(["a"])", "Text/en.json: expected an object"},
             Case{R"({"ok": "x", "pause.title": 3})",
                  "Text/en.json: entry \"pause.title\": expected a text, got number"},
             Case{R"({"level": "Level {level"})", "entry \"level\": placeholder at byte 6"},
             Case{R"({"level": "Level {}"})", "entry \"level\": placeholder"},
             Case{R"({"level": "Level {le vel}"})", "entry \"level\": placeholder"},
         }) {
        // Fresh for each case, so a message left by the previous one cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(StringTable::Parse(c.json, "Text/en.json", error)) << c.json;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << " -> " << error;
    }
}

TEST_F(StringsTest, ATextComesFromTheChosenTableThenTheFallbackThenWhatWasAuthored) {
    // "pause.title" is in both tables, so it shows which one wins; "pause.skip" is only in the
    // second, so it forces the fallback.
    Strings::Use("en", Table(R"({"pause.title": "Paused"})"),
                 Table(R"({"pause.title": "暂停", "pause.skip": "跳过本关"})"));
    LogCapture log;
    EXPECT_EQ(Strings::Get("pause.title", "authored"), "Paused");
    EXPECT_EQ(Strings::Get("pause.skip", "authored"), "跳过本关");
    EXPECT_EQ(Strings::Get("pause.skip"), "跳过本关");
    EXPECT_EQ(log.Count("\"pause.skip\" is missing from the en table"), 1) << "logged once";
    EXPECT_EQ(Strings::Get("nowhere", "authored"), "authored");
    EXPECT_EQ(Strings::Get("nowhere"), "nowhere");
    EXPECT_EQ(Strings::Get("nowhere"), "nowhere");
    // Three lookups, with and without an authored text, share one message.
    EXPECT_EQ(log.Count("\"nowhere\" is in no table"), 1);

    // No tables at all: what the scene or catalog wrote shows.
    Strings::Use("zh", std::nullopt, std::nullopt);
    EXPECT_EQ(Strings::Get("pause.title", "暂停"), "暂停");
}

TEST_F(StringsTest, PlaceholdersAreFilledByName) {
    Strings::Use("en", Table(R"({"victory.time": "Time {time}, {time}!"})"), std::nullopt);
    EXPECT_EQ(Strings::Format("victory.time", {{"time", "00:01"}}), "Time 00:01, 00:01!");
    // Filling is a single pass: {b} becomes the literal "{a}", which is not expanded again to 1. A
    // name without a value and an unclosed brace stay as written.
    EXPECT_EQ(Strings::Fill("{a}{b} {missing} {", {{"a", "1"}, {"b", "{a}"}}), "1{a} {missing} {");
}

TEST_F(StringsTest, ASceneTextNamedByIdShowsItsEntryOrElseItsOwnText) {
    RegisterUiComponents();
    engine::testing::Harness h;
    const char* scene = R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Title", "components": [{"type": "Text", "fields": {"text": "暂停", "textId": "pause.title"}}]},
        {"name": "Other", "components": [{"type": "Text", "fields": {"text": "跳过本关", "textId": "pause.skip"}}]}]}]})";
    // Installed before the scene loads. "pause.skip" is left out and there is no fallback, so
    // Other must keep its own text.
    Strings::Use("en", Table(R"({"pause.title": "Paused"})"), std::nullopt);
    h.LoadSceneJson("s", scene);
    EXPECT_EQ(h.Find("Canvas/Title")->GetComponent<Text>()->GetText(), "Paused");
    EXPECT_EQ(h.Find("Canvas/Title")->GetComponent<Text>()->TextId(), "pause.title");
    EXPECT_EQ(h.Find("Canvas/Other")->GetComponent<Text>()->GetText(), "跳过本关");
}
