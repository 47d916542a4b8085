// The shipped pet catalog and leaderboard nicknames hold what the screens that read them rely on.

#include "content_scan.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace TrelixContent;

nlohmann::json Load(const char* relative) {
    auto doc = nlohmann::json::parse(ReadFile(ResourceRoot() / relative), nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << relative << " is not valid JSON";
    return doc;
}

size_t Characters(const std::string& s) {
    return Utf8ToCodePoints(s).size();
}

TEST(ContentData, CatalogListsTwentyFivePetsInIdOrderWithTheirPictures) {
    auto doc = Load("Trelix/Data/collection.json");
    ASSERT_TRUE(doc.contains("items") && doc["items"].is_array());
    const auto& items = doc["items"];
    ASSERT_EQ(items.size(), 25u);
    std::set<std::string> names;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        SCOPED_TRACE("item " + std::to_string(i + 1));
        // The pet number n is both the n-th item and the item whose id is n.
        ASSERT_TRUE(item["id"].is_number_integer());
        EXPECT_EQ(item["id"].get<int>(), static_cast<int>(i + 1));
        std::string name = item.value("name", ""), description = item.value("description", "");
        EXPECT_TRUE(names.insert(name).second) << "two pets are called " << name;
        // The handbook's name label is 160 units wide at size 22, the unlock panel's 480 at size 34.
        EXPECT_GE(Characters(name), 1u);
        EXPECT_LE(Characters(name), 6u) << name;
        // The detail box shrinks its text from size 22 to 13 before cutting it off; keep well inside.
        EXPECT_GE(Characters(description), 12u);
        EXPECT_LE(Characters(description), 60u) << description;
        std::string sprite = item.value("sprite", "");
        EXPECT_TRUE(fs::exists(ResourceRoot() / (sprite + ".png"))) << sprite;
    }
}

TEST(ContentData, NicknamesAreDistinctAndFitTheLeaderboardRow) {
    auto doc = Load("Trelix/Data/victory-names.json");
    ASSERT_TRUE(doc.contains("names") && doc["names"].is_array());
    std::set<std::string> seen;
    for (const auto& n : doc["names"]) {
        ASSERT_TRUE(n.is_string());
        std::string name = n.get<std::string>();
        EXPECT_TRUE(seen.insert(name).second) << "nickname listed twice: " << name;
        // A row's name label is 178 units wide at size 28: six characters fit without an ellipsis.
        EXPECT_GE(Characters(name), 2u) << name;
        EXPECT_LE(Characters(name), 6u) << name;
        EXPECT_NE(name, "我") << "the player's own row reads 我; no invented player may look like it";
    }
    EXPECT_GE(seen.size(), 60u);
}

} // namespace
