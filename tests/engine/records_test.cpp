/*
 * Checks how JSON text becomes plain structs. The structs declare their fields through
 * ENGINE_RECORD, and they nest: a Phase holds Animals, a list of float lists and one Animal by
 * value, while a Library holds Bindings with required fields. Most tests run a table of texts
 * through ReadRecord and look at what comes back: the record, an error that starts with the JSON
 * pointer of the bad value, or a separate string of doubts about a text that was still read. The
 * last test goes through ReadRecordFile, where such doubts end up in the log.
 */
#include "engine/assets/JsonRecord.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <limits>

namespace records_test {

struct Animal {
    float x{};
    float angle{};
    std::string type;
};
ENGINE_RECORD(Animal, x, angle, type)

struct Phase {
    std::string name;
    int count{};
    bool hard{};
    std::vector<Animal> animals;
    // Two levels of list give pointers with two indices: in [[1], [true]] the bad value is
    // /grid/1/0.
    std::vector<std::vector<float>> grid;
    Animal leader;
};
ENGINE_RECORD(Phase, name, count, hard, animals, grid, leader)

struct Binding {
    std::string key;
    std::string file;
    // Left out of the required list below, so a binding without a scale still reads.
    float scale{};
};
ENGINE_RECORD(Binding, key, file, scale)
ENGINE_RECORD_REQUIRED(Binding, key, file)

struct Library {
    std::vector<Binding> bindings;
};
ENGINE_RECORD(Library, bindings)

} // namespace records_test

using records_test::Library;
using records_test::Phase;

TEST(JsonRecord, FieldsReadWithTheirDefaults) {
    struct Case {
        const char* what;
        const char* json;
        std::function<void(const Phase&)> check;
    };
    const std::vector<Case> cases{
        {"absent fields", R"({})",
         [](const Phase& p) {
             EXPECT_EQ(p.name, "");
             EXPECT_EQ(p.count, 0);
             EXPECT_FALSE(p.hard);
             EXPECT_TRUE(p.animals.empty());
             EXPECT_TRUE(p.grid.empty());
             EXPECT_EQ(p.leader.type, "");
         }},
        {"unknown fields are ignored, names are case-sensitive",
         R"({"Name": "x", "extra": {"deep": [1]}, "name": "Difficult"})",
         [](const Phase& p) { EXPECT_EQ(p.name, "Difficult"); }},
        {"numbers go through 32-bit floats, whole numbers fill integers",
         R"({"animals": [{"x": 0.1, "angle": 270},
                                                   {"x": -1e-3, "angle": 3e38}], "count": 16777216.0, "grid": [[1, 2.5], []]})",
         [](const Phase& p) {
             // Asserted because the next lines index both elements; a failure leaves only this
             // lambda.
             ASSERT_EQ(p.animals.size(), 2u);
             // 0.1 has no exact binary form, so exact equality holds only if the value was
             // narrowed to the nearest float.
             EXPECT_EQ(p.animals[0].x, 0.1f);
             EXPECT_EQ(p.animals[0].angle, 270.0f);
             EXPECT_EQ(p.animals[1].x, -1e-3f);
             // Just under the largest finite float, about 3.4e38; 1e39 is refused in a later test.
             EXPECT_EQ(p.animals[1].angle, 3e38f);
             // Written with ".0" but without a fraction, so an int takes it, whereas 3.9 is
             // refused.
             EXPECT_EQ(p.count, 16777216);
             EXPECT_EQ(p.grid, (std::vector<std::vector<float>>{{1, 2.5f}, {}}));
         }},
        {"UTF-8 text", R"({"name": "困难 \u732a"})", [](const Phase& p) { EXPECT_EQ(p.name, "困难 猪"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto phase = engine::ReadRecord<Phase>(c.json, &error);
        // Ends the whole test on failure, since the next line dereferences the result.
        ASSERT_TRUE(phase) << error;
        c.check(*phase);
    }
}

TEST(JsonRecord, TextThatIsNoJsonObjectIsAnError) {
    // 1e400 overflows a double: the parser reports it as out of range rather than as a parse error.
    for (const char* text : {"", "not json", "{\"name\": ", "[1, 2]", "\"text\"", "{\"a\": 1} trailing",
                             "{\"count\": 1e400}", "{\"animals\": [{\"x\": -1e400}]}"}) {
        SCOPED_TRACE(text);
        // Fresh for each text, so an earlier message can't satisfy the check below.
        std::string error;
        EXPECT_FALSE(engine::ReadRecord<Phase>(text, &error));
        EXPECT_FALSE(error.empty());
    }
}

// Indices count from zero: in [{"type": "niu"}, 7] the first element is fine and the 7 is refused
// as /animals/1. The count -2147483649 is one below the smallest 32-bit int.
TEST(JsonRecord, AFieldOfTheWrongFormIsRefusedByItsPointer) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"({"name": 5})", "/name"},
        {R"({"name": null})", "/name"},
        {R"({"count": "7"})", "/count"},
        {R"({"count": 3.9})", "/count"},
        {R"({"count": 1e20})", "/count"},
        {R"({"count": -2147483649})", "/count"},
        {R"({"hard": 1})", "/hard"},
        {R"({"animals": {"x": 1}})", "/animals"},
        {R"({"animals": [{"type": "niu"}, 7]})", "/animals/1"},
        {R"({"animals": [{"x": "90"}]})", "/animals/0/x"},
        {R"({"animals": [{"angle": 1e39}]})", "/animals/0/angle"}, // infinite as a 32-bit float
        {R"({"grid": [[1], [true]]})", "/grid/1/0"},
        {R"({"leader": [1, 2]})", "/leader"},
    };
    for (const auto& [json, pointer] : cases) {
        SCOPED_TRACE(json);
        std::string error;
        EXPECT_FALSE(engine::ReadRecord<Phase>(json, &error));
        // Searching backwards from position 0 can match only at the start, so 0 means the error
        // begins with this prefix. The wording after "expected" stays free.
        EXPECT_EQ(error.rfind(std::string(pointer) + ": expected", 0), 0u) << error;
    }
}

// An unknown key is named once, without the keys inside it, yet keys given twice are still found
// in there: /extra and /extra/deep/1/x.
TEST(JsonRecord, UnknownAndTwiceGivenKeysAreNamedByTheirPointers) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {R"({"name": "a", "animals": [{"x": 1}], "leader": {"type": "zhu"}})", ""},
        {R"({"Name": "x"})", "unknown keys, ignored: /Name"},
        {R"({"animals": [{"x": 1}, {"x": 2, "ronAnimation": "pao", "a/b~": 1}], "leader": {"typ": "niu"}})",
         "unknown keys, ignored: /animals/1/a~1b~0, /animals/1/ronAnimation, /leader/typ"}, // "~" and "/"
                                                                                            // escaped
        // Lists of lists and nested objects keep their indices; the last of two keys is read.
        {R"({"grid": [[1], [2]], "extra": {"deep": [1, {"x": 1, "x": 2}]}, "name": "a", "name": "b"})",
         "unknown keys, ignored: /extra; keys given twice, the last one read: /extra/deep/1/x, /name"},
    };
    for (const auto& [json, doubts] : cases) {
        SCOPED_TRACE(json);
        // The marker shows that a text without doubts sets the string to empty rather than leaving
        // it untouched.
        std::string error, found = "<not set>";
        auto phase = engine::ReadRecord<Phase>(json, &error, &found);
        ASSERT_TRUE(phase) << error;
        EXPECT_EQ(found, doubts);
    }
    std::string many = "{";
    for (int i = 0; i < 12; ++i)
        many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": 1";
    std::string found;
    engine::ReadRecord<Phase>(many + "}", nullptr, &found);
    // Pointers sort as text, so /k10 and /k11 come before /k2. Ten are named and the other 12 - 10
    // = 2 are only counted.
    EXPECT_EQ(found, "unknown keys, ignored: /k0, /k1, /k10, /k11, /k2, /k3, /k4, /k5, /k6, /k7 and 2 more");
}

TEST(JsonRecord, AMissingRequiredFieldIsRefusedByItsPointer) {
    std::string error;
    EXPECT_TRUE(engine::ReadRecord<Library>(R"({})", &error)) << "a list of records may be absent";
    // Required means present, not filled: empty strings pass.
    EXPECT_TRUE(engine::ReadRecord<Library>(R"({"bindings": [{"key": "", "file": ""}]})", &error)) << error;
    for (auto [json, message] : {std::pair{R"({"bindings": [{"key": "a", "file": "f"}, {"key": "b"}]})",
                                           "/bindings/1/file: missing; the field is required"},
                                 std::pair{R"({"bindings": [{"file": "f", "scale": 2}]})",
                                           "/bindings/0/key: missing; the field is required"}}) {
        EXPECT_FALSE(engine::ReadRecord<Library>(json, &error)) << json;
        // The string is shared by both passes, so an exact match also shows that a new message
        // replaces the old one.
        EXPECT_EQ(error, message);
    }
}

TEST(JsonRecord, AFileSaysItsDoubtsOnceAsOneWarning) {
    engine::LogCapture log;
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(engine::ReadRecordFile<Phase>(R"({"nmae": "a"})", "Data/phase"));
    EXPECT_TRUE(engine::ReadRecordFile<Phase>(R"({"name": "a"})", "Data/other"));
    // Two reads of the same text under one path give a single line, and the text without doubts
    // adds none.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Data/phase: unknown keys, ignored: /nmae"});
    engine::Log::ForgetOnceKeys();
}
