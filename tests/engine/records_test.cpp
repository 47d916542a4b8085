#include "engine/assets/JsonRecord.h"

#include <gtest/gtest.h>

#include <limits>

namespace records_test {

struct Animal {
    float x {};
    float angle {};
    std::string type;
};
ENGINE_RECORD(Animal, x, angle, type)

struct Phase {
    std::string name;
    int count {};
    bool hard {};
    std::vector<Animal> animals;
    std::vector<std::vector<float>> grid;
    Animal leader;
};
ENGINE_RECORD(Phase, name, count, hard, animals, grid, leader)

} // namespace records_test

using records_test::Phase;

TEST(JsonRecord, FieldsReadWithTheirDefaults)
{
    struct Case {
        const char* what;
        const char* json;
        std::function<void(const Phase&)> check;
    };
    const std::vector<Case> cases {
        { "absent fields", R"({})",
            [](const Phase& p) {
                EXPECT_EQ(p.name, "");
                EXPECT_EQ(p.count, 0);
                EXPECT_FALSE(p.hard);
                EXPECT_TRUE(p.animals.empty());
                EXPECT_TRUE(p.grid.empty());
                EXPECT_EQ(p.leader.type, "");
            } },
        { "wrong types read as defaults", R"({"name": 5, "count": "7", "hard": 1, "animals": {"x": 1},
                                              "grid": "no", "leader": [1, 2]})",
            [](const Phase& p) {
                EXPECT_EQ(p.name, "");
                EXPECT_EQ(p.count, 0);
                EXPECT_FALSE(p.hard);
                EXPECT_TRUE(p.animals.empty());
                EXPECT_TRUE(p.grid.empty());
                EXPECT_EQ(p.leader.x, 0.0f);
            } },
        { "null reads as default", R"({"name": null, "count": null, "animals": null})",
            [](const Phase& p) {
                EXPECT_EQ(p.name, "");
                EXPECT_EQ(p.count, 0);
                EXPECT_TRUE(p.animals.empty());
            } },
        { "unknown fields are ignored, names are case-sensitive", R"({"Name": "x", "extra": {"deep": [1]}, "name": "Difficult"})",
            [](const Phase& p) { EXPECT_EQ(p.name, "Difficult"); } },
        { "numbers go through 32-bit floats", R"({"animals": [{"x": 0.1, "angle": 270}, {"x": -1e-3, "angle": 1e39}],
                                                   "count": 16777217.0})",
            [](const Phase& p) {
                ASSERT_EQ(p.animals.size(), 2u);
                EXPECT_EQ(p.animals[0].x, 0.1f);
                EXPECT_EQ(p.animals[0].angle, 270.0f);
                EXPECT_EQ(p.animals[1].x, -1e-3f);
                EXPECT_TRUE(std::isinf(p.animals[1].angle));
                EXPECT_EQ(p.count, 16777216); // 2^24 + 1 is not a float
            } },
        { "integers truncate and out-of-range integers read as default", R"({"count": 3.9, "leader": {"x": 2}})",
            [](const Phase& p) {
                EXPECT_EQ(p.count, 3);
                EXPECT_EQ(p.leader.x, 2.0f);
            } },
        { "an integer too large for its field reads as default", R"({"count": 1e20})",
            [](const Phase& p) { EXPECT_EQ(p.count, 0); } },
        { "nested lists and wrong items", R"({"grid": [[1, 2.5], [], "x", [true, 3]],
                                              "animals": [{"type": "niu"}, 7, {"type": 3, "x": 4}]})",
            [](const Phase& p) {
                EXPECT_EQ(p.grid, (std::vector<std::vector<float>> { { 1, 2.5f }, {}, {}, { 0, 3 } }));
                ASSERT_EQ(p.animals.size(), 3u);
                EXPECT_EQ(p.animals[0].type, "niu");
                EXPECT_EQ(p.animals[1].type, "");
                EXPECT_EQ(p.animals[2].type, "");
                EXPECT_EQ(p.animals[2].x, 4.0f);
            } },
        { "UTF-8 text", R"({"name": "困难 \u732a"})",
            [](const Phase& p) { EXPECT_EQ(p.name, "困难 猪"); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto phase = engine::ReadRecord<Phase>(c.json, &error);
        ASSERT_TRUE(phase) << error;
        c.check(*phase);
    }
}

TEST(JsonRecord, TextThatIsNoJsonObjectIsAnError)
{
    for (const char* text : { "", "not json", "{\"name\": ", "[1, 2]", "\"text\"", "{\"a\": 1} trailing" }) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(engine::ReadRecord<Phase>(text, &error));
        EXPECT_FALSE(error.empty());
    }
}
