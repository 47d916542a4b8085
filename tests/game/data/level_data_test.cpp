// The level data: loading with its two fixed failures, and the walk of the saved level number
// through the playing order with its fallbacks.
#include "GameTestSupport.h"
#include "data/TrelixLevelData.h"
#include "engine/core/Errors.h"

using TrelixPort::LevelDatabase;
using TrelixPort::LevelIndex;
using TrelixPort::TrelixLevelData;

namespace {

// The tests give TrelixLevelData JSON text and check what comes out. LoadDatabase reads the text
// from the resource that a test writes, while ParseDatabase takes it directly. Both fill two
// outputs: the optional database, which holds the list of levels, and an index from id to level.
// CurrentLevel then needs both of them, with a saved level number counted from 1, to choose the
// level to play.
class LevelDataTest : public TrelixTest::DataTest {};

// Runs `load` and returns the message it failed with, or "" when it did not fail.
template <typename F> std::string FailureOf(F&& load) {
    try {
        load();
    } catch (const engine::InvalidOperation& e) {
        // Only InvalidOperation becomes text; an exception of another type escapes and fails the
        // test by itself.
        return e.what();
    }
    // No expected message is empty, so a load that wrongly succeeds fails its case here.
    return "";
}

TEST_F(LevelDataTest, BrokenDataFailsWithTheFixedMessages) {
    struct Case {
        const char* name;
        const char* text; // null: no resource at all
        const char* message;
    };
    // Only a missing resource has its own message; content that is there but unusable shares the
    // second one. The number -1e400 is well-formed JSON, but a double ends near 1.8e308, so it has
    // to be refused as invalid and not read as infinity.
    const Case cases[] = {
        {"missing", nullptr, "Converted level data was not found."},
        {"not JSON", "levels: none", "Converted level data is invalid."},
        {"not an object", "[1, 2, 3]", "Converted level data is invalid."},
        {"no levels field", R"({"order": ["1"]})", "Converted level data is invalid."},
        {"empty levels", R"({"levels": []})", "Converted level data is invalid."},
        {"a number beyond a double", R"({"levels": [{"id": "1", "gameY": -1e400}]})",
         "Converted level data is invalid."},
        {"an order entry as a number", R"({"order": [1], "levels": [{"id": "1"}]})",
         "Converted level data is invalid."},
    };
    for (const auto& c : cases) {
        // The file of the case before must go, or a case without text would find it. The cache is
        // cleared below for the same reason.
        std::filesystem::remove_all(_dir / "resources" / "Trelix");
        if (c.text) WriteResource("Trelix/Data/levels.json", c.text);
        engine::Resources::ClearCache();
        // Both outputs start empty in each case, so the checks after the load show that a failed
        // one adds nothing to them.
        std::optional<LevelDatabase> database;
        LevelIndex levels;
        EXPECT_EQ(FailureOf([&] { TrelixLevelData::LoadDatabase(database, levels); }), c.message) << c.name;
        EXPECT_FALSE(database) << c.name; // nothing half-read is ever played
        EXPECT_TRUE(levels.empty()) << c.name;
    }
}

TEST_F(LevelDataTest, LoadsAndIndexesTheLevels) {
    WriteResource("Trelix/Data/levels.json", R"({
        "source": "tool", "order": ["7"],
        "levels": [{ "id": "7", "gameX": 12.5, "gameAngle": 90,
                     "phases": [{ "name": "Easy", "scaleX": 1.2, "scaleY": 1, "animals": [{ "x": -40, "y": 88, "angle": 270, "type": "niu" }] },
                                { "name": "Difficult" }] }]
    })");
    std::optional<LevelDatabase> database;
    LevelIndex levels;
    TrelixLevelData::LoadDatabase(database, levels);
    ASSERT_TRUE(database);
    ASSERT_EQ(levels.count("7"), 1u);
    const auto& level = TrelixLevelData::CurrentLevel(*database, levels, 1);
    EXPECT_FLOAT_EQ(level.gameX, 12.5f);
    EXPECT_FLOAT_EQ(level.gameAngle, 90.0f);
    // The size is asserted before the phases are indexed, because reading past the end of the
    // vector would be undefined.
    ASSERT_EQ(level.phases.size(), 2u);
    EXPECT_FLOAT_EQ(level.phases[0].scaleX, 1.2f);
    ASSERT_EQ(level.phases[0].animals.size(), 1u);
    EXPECT_EQ(level.phases[0].animals[0].type, "niu");
    EXPECT_FLOAT_EQ(level.phases[0].animals[0].angle, 270.0f);
    // A phase without "animals" reads as one with none.
    EXPECT_TRUE(level.phases[1].animals.empty());
}

// The walk tests tell levels apart by gameX; each level gets the one animal that makes it playable.
std::string Playable(const char* text) {
    auto j = nlohmann::json::parse(text);
    // Each level's phases are set here, replacing any in the text, so the case tables need only
    // ids and gameX.
    for (auto& level : j["levels"])
        level["phases"] = nlohmann::json::parse(R"([{"scaleX": 1, "scaleY": 1, "animals": [{}]}])");
    return j.dump();
}

struct OrderCase {
    const char* name;
    const char* json;
    int savedLevel;
    float expectedGameX; // levels are told apart by gameX
};

TEST_F(LevelDataTest, SavedLevelWalksThePlayingOrder) {
    // The list is stored as c, a, b on purpose: playing by list position would give gameX 3 for
    // level 1, where the order demands 1.
    const char* threeLevels = R"({"order": ["a", "b", "c"],
        "levels": [{"id": "c", "gameX": 3}, {"id": "a", "gameX": 1}, {"id": "b", "gameX": 2}]})";
    // The position in the order is the saved level less one, modulo the length of the order: level
    // 5 of three gives 4 % 3 = 1, so "b" with gameX 2, and level 3001 gives 3000 % 3 = 0, so "a".
    // When the order gives no id, or one that matches no level exactly, the first level of the
    // list plays.
    const OrderCase cases[] = {
        {"level 1 plays the first id", threeLevels, 1, 1},
        {"level 2", threeLevels, 2, 2},
        {"level 3", threeLevels, 3, 3},
        {"level n + 1 starts the order again", threeLevels, 4, 1},
        {"level 5", threeLevels, 5, 2},
        {"level 3001", threeLevels, 3001, 1},
        {"empty order plays the first level",
         R"({"order": [], "levels": [{"id": "x", "gameX": 9}, {"id": "y"}]})", 2, 9},
        {"absent order plays the first level", R"({"levels": [{"id": "x", "gameX": 9}, {"id": "y"}]})", 7, 9},
        {"unknown id plays the first level",
         R"({"order": ["a", "zz"], "levels": [{"id": "a", "gameX": 5}, {"id": "b", "gameX": 6}]})", 2, 5},
        {"ids are case-sensitive",
         R"({"order": ["A"], "levels": [{"id": "b", "gameX": 5}, {"id": "a", "gameX": 6}]})", 1, 5},
        {"a later duplicate id wins",
         R"({"order": ["d"], "levels": [{"id": "x", "gameX": 1}, {"id": "d", "gameX": 2}, {"id": "d", "gameX": 3}]})",
         1, 3},
    };
    for (const auto& c : cases) {
        std::optional<LevelDatabase> database;
        LevelIndex levels;
        TrelixLevelData::ParseDatabase(Playable(c.json), database, levels);
        // Reading an empty optional is undefined, so a failed parse has to stop the test before
        // the next line.
        ASSERT_TRUE(database) << c.name;
        EXPECT_FLOAT_EQ(TrelixLevelData::CurrentLevel(*database, levels, c.savedLevel).gameX, c.expectedGameX)
            << c.name;
    }
}

TEST_F(LevelDataTest, DuplicateIdsStayInTheLevelList) {
    std::optional<LevelDatabase> database;
    LevelIndex levels;
    TrelixLevelData::ParseDatabase(
        Playable(R"({"levels": [{"id": "d", "gameX": 2}, {"id": "d", "gameX": 3}]})"), database, levels);
    // The list keeps both entries, while the index has one entry for each id.
    EXPECT_EQ(database->levels.size(), 2u);
    EXPECT_EQ(levels.size(), 1u);
    // Without an order the first entry of the list plays, not the indexed one.
    EXPECT_FLOAT_EQ(TrelixLevelData::CurrentLevel(*database, levels, 1).gameX, 2);
}

} // namespace
