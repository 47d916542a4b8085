// The invented leaderboard: the player's place by play time, the times of the rows around it, ten
// different names, the time format, and a nickname file too short for a leaderboard.
#include "GameTestSupport.h"
#include "data/TrelixLanguage.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "overlays/TrelixVictoryRanking.h"

#include <algorithm>
#include <set>

using TrelixPort::TrelixVictoryRanking;

namespace {

// The leaderboard is random, so these tests fix the engine's seed, build a board with Create and
// check properties that must hold for any draw instead of exact rows. The fixture first writes a
// nickname file of twenty different names, name0 to name19, more than the nine a board needs
// beside the player. Tests about poor nickname files then overwrite or remove that file before
// calling Create.
class VictoryRanking : public TrelixTest::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        std::string names = R"({"names": [)";
        for (int i = 0; i < 20; ++i)
            names += (i ? "," : "") + std::string("\"name") + std::to_string(i) + "\"";
        WriteResource("Trelix/Data/victory-names.json", names + "]}");
    }
};

// Negative times count as zero, and hours are not cut at two digits: 360000 s is exactly 100
// hours.
TEST(VictoryTime, IsHoursMinutesAndSecondsOfAtLeastTwoDigits) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00:00"},    {-5, "00:00:00"},    {75, "00:01:15"},     {3599, "00:59:59"},
        {3600, "01:00:00"}, {86399, "23:59:59"}, {360000, "100:00:00"}};
    for (auto [seconds, text] : cases)
        EXPECT_EQ(TrelixVictoryRanking::FormatTime(seconds), text) << seconds;
}

TEST_F(VictoryRanking, PlacesThePlayerByTimeAmongNineFasterAndSlowerRowsWithDifferentNames) {
    struct Case {
        int seconds;
        // Compared for equality with the places seen over all 60 seeds, so a place that never
        // comes up fails as surely as one outside the set. The lengths sit on both sides of each
        // limit: 150 and 151, 300 and 301.
        std::set<int> ranks; // the places a play of this length can get
    };
    const Case cases[] = {{0, {1, 2}},   {150, {1, 2}},    {151, {3, 4}},
                          {300, {3, 4}}, {301, {5, 6, 7}}, {5000, {5, 6, 7}}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE("seconds " + std::to_string(c.seconds) + ", seed " + std::to_string(seed));
            engine::Random::Seed(seed);
            auto rows = TrelixVictoryRanking::Create(c.seconds);
            std::set<std::string> names;
            int players = 0, player = 0;
            for (int i = 0; i < TrelixVictoryRanking::RowCount; ++i) {
                EXPECT_EQ(rows[i].rank, i + 1);
                EXPECT_GE(rows[i].seconds, 1);
                names.insert(rows[i].name);
                if (!rows[i].isPlayer) continue;
                ++players;
                player = i;
                seen.insert(rows[i].rank);
                EXPECT_EQ(rows[i].name, "我");
                // A play of 0 s is listed as 1 s, the least any row may show.
                EXPECT_EQ(rows[i].seconds, std::max(1, c.seconds));
            }
            EXPECT_EQ(players, 1);
            EXPECT_EQ(names.size(), 10u);
            // Going up from the player each row is 1 to 19 s faster, but never below 1 s; going down
            // each is 1 to 59 s slower.
            for (int i = 0; i + 1 < TrelixVictoryRanking::RowCount; ++i) {
                int above = rows[i].seconds, below = rows[i + 1].seconds;
                if (i < player) {
                    // With 10 s below, the row above must show 1 to 9 s. With 1 s below, both
                    // bounds become 1, so equal times are allowed above the player but never
                    // below.
                    EXPECT_GE(above, std::max(1, below - 19));
                    EXPECT_LE(above, std::max(1, below - 1));
                } else {
                    EXPECT_GE(below - above, 1);
                    EXPECT_LE(below - above, 59);
                }
            }
        }
        EXPECT_EQ(seen, c.ranks) << c.seconds << " s";
    }
}

TEST_F(VictoryRanking, AOneSecondPlayKeepsTheRowsAboveTheFirstPlaceAtOneSecond) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Seed(seed);
        auto rows = TrelixVictoryRanking::Create(0);
        for (const auto& row : rows) {
            // Rows from the player down are slower and not covered here; when the player is first,
            // that seed checks nothing.
            if (row.isPlayer) break;
            EXPECT_EQ(TrelixVictoryRanking::FormatTime(row.seconds), "00:00:01");
        }
    }
}

TEST_F(VictoryRanking, TooFewNicknamesAreFilledUpWithGeneratedOnesAndSaidOnce) {
    struct Case {
        const char* file; // null: no file at all
        const char* says;
        bool keepsItsNames;
    };
    // In the first file the repeated name, the player's own "我" and the empty string do not count,
    // which leaves three.
    const Case cases[] = {
        {R"({"names": ["阿牛", "小羊", "阿牛", "我", "", "小猪"]})", "holds 3 different names of the 9",
         true},
        {nullptr, "was not found", false},
        {"[1, 2, 3]", "is not readable", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::filesystem::remove(_dir / "resources/Trelix/Data/victory-names.json");
        if (c.file) WriteResource("Trelix/Data/victory-names.json", c.file);
        // Without this, Create could go on using names cached from the file before it was changed.
        engine::Resources::ClearCache();
        // A message already said once, by an earlier case or test, would otherwise stay silent and
        // the count below would be 0.
        engine::Log::ForgetOnceKeys();
        engine::LogCapture log;
        for (std::uint32_t seed = 1; seed <= 5; ++seed) {
            engine::Random::Seed(seed);
            // Plays of 100 to 500 s reach all three groups of places.
            auto rows = TrelixVictoryRanking::Create(seed * 100);
            std::set<std::string> names;
            for (const auto& row : rows)
                names.insert(row.name);
            EXPECT_EQ(names.size(), 10u);
            EXPECT_TRUE(names.count("我"));
            if (c.keepsItsNames) {
                EXPECT_TRUE(names.count("阿牛") && names.count("小羊") && names.count("小猪"));
            }
        }
        // Five boards were built from the same poor file, yet the message comes once.
        EXPECT_EQ(log.Count(c.says), 1);
    }
}

// A table whose stand-in name lost its number must not make every generated name the same (the
// leaderboard would never fill up).
TEST_F(VictoryRanking, GeneratedNamesDifferWhateverTheTableWrites) {
    // With no nicknames at all, all nine other names have to be generated.
    WriteResource("Trelix/Data/victory-names.json", R"({"names": []})");
    WriteResource("Trelix/Text/en.json", R"({"ranking.player_numbered": "Player", "ranking.me": "Me"})");
    TrelixPort::TrelixLanguage::Use("en");
    auto rows = TrelixVictoryRanking::Create(30);
    std::set<std::string> names;
    for (const auto& row : rows)
        names.insert(row.name);
    EXPECT_EQ(names.size(), 10u);
    EXPECT_TRUE(names.count("Me"));
}

} // namespace
