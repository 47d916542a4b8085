// The pet catalog: read once, shared, and empty (with a logged error) when it cannot be read.
#include "GameTestSupport.h"
#include "data/TrelixCollectionData.h"
#include "data/TrelixSave.h"
#include "engine/core/Log.h"

using TrelixPort::TrelixCollectionData;

namespace {

class CollectionDataTest : public TrelixTest::DataTest {};

TEST_F(CollectionDataTest, ReadsTheCatalogOnceAndSharesIt) {
    WriteResource(
        "Trelix/Data/collection.json",
        R"({"items": [{"id": 1, "name": "小猪", "description": "爱睡觉", "sprite": "Trelix/UI/pets/1"},
                      {"id": 2, "name": "小牛", "extra": true}], "version": 3})");
    const auto& first = TrelixCollectionData::Items();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].id, 1);
    EXPECT_EQ(first[0].name, "小猪");
    EXPECT_EQ(first[0].description, "爱睡觉");
    EXPECT_EQ(first[0].sprite, "Trelix/UI/pets/1");
    EXPECT_EQ(first[1].sprite, "");

    // A changed file is not read again during the run.
    WriteCatalog(5);
    const auto& second = TrelixCollectionData::Items();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.size(), 2u);
}

TEST_F(CollectionDataTest, UnreadableCatalogIsEmptyAndLoggedOnce) {
    struct Case {
        const char* name;
        const char* text; // null: no file
    };
    const Case cases[] = {{"missing", nullptr},
                          {"not JSON", "{ items: ["},
                          {"no items", R"({"pets": []})"},
                          {"a number beyond a double", R"({"items": [{"id": "a", "name": 1e400}]})"},
                          {"an id as text", R"({"items": [{"id": "5"}]})"}};
    for (const auto& c : cases) {
        engine::StaticReset::ResetAll();
        std::filesystem::remove_all(_dir / "resources" / "Trelix");
        if (c.text) WriteResource("Trelix/Data/collection.json", c.text);
        engine::Resources::ClearCache();
        engine::LogCapture log;
        EXPECT_TRUE(TrelixCollectionData::Items().empty()) << c.name;
        EXPECT_TRUE(TrelixCollectionData::Items().empty()) << c.name;
        EXPECT_EQ(log.Count("Trelix/Data/collection"), 1) << c.name;
        // A win unlocks nothing, and the pets collected in earlier runs are kept for when the
        // catalog is back.
        engine::Prefs::SetInt("TrelixStage.CollectedPets", 10);
        EXPECT_EQ(TrelixPort::TrelixSave::RecordLevelWin().unlockedPet, 0) << c.name;
        EXPECT_EQ(engine::Prefs::GetInt("TrelixStage.CollectedPets"), 10) << c.name;
    }
}

} // namespace

namespace {

// Pet n counts as owned once n pets are collected: an item with id 0 or below would have read as
// owned from a fresh start. Such items are left out, each named in the log.
TEST_F(CollectionDataTest, ItemsWithoutAPositiveIdAreLeftOutAndNamed) {
    WriteResource(
        "Trelix/Data/collection.json",
        R"({"items": [{"id": 0, "name": "零号"}, {"id": 1, "name": "小猪"}, {"id": -3, "name": "负三"},
                                {"id": 2, "name": "小牛"}]})");
    engine::LogCapture log;
    const auto& items = TrelixCollectionData::Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "小猪");
    EXPECT_EQ(items[1].name, "小牛");
    EXPECT_EQ(log.Count("ids start at 1"), 2);
    EXPECT_TRUE(log.Contains("\"零号\" has id 0"));
    EXPECT_TRUE(log.Contains("\"负三\" has id -3"));
}

} // namespace
