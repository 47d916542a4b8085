// The level tool's validator: each kind of fault is reported, naming the level, phase and animal.
#include "LevelFile.h"
#include "LevelValidator.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace TrelixPort::LevelTool {
namespace {

// Sets all three scales to 1 because a scale of 0 is an error of its own; a test that spoils
// something else would then see the "scale" error too.
PhaseDefinition Phase(std::vector<AnimalDefinition> animals) {
    PhaseDefinition phase;
    phase.name = "Easy";
    phase.scaleX = phase.scaleY = phase.spineScale = 1;
    phase.animals = std::move(animals);
    return phase;
}

// Two clean levels: a column facing down, and a pair facing apart.
LevelDatabase Clean() {
    // Angles pick the direction: 0 runs down, 90 to the right, 180 up and 270 to the left. The
    // tests below address these levels, phases and animals by index, so changing the layout here
    // shifts the places and counts they expect.
    LevelDatabase db;
    LevelDefinition a;
    a.id = "1";
    // The column stands 190 apart so that the boxes stay clear of each other, and the lowest
    // animal leaves first. The third animal has an empty type on purpose: that has to pass, while
    // an unknown name such as "cat" is an error.
    a.phases = {Phase({{0, 190, 0, "zhu"}, {0, 0, 0, "niu"}, {0, -190, 0, ""}})};
    LevelDefinition b;
    b.id = "2";
    // At x -100 facing left and x 100 facing right, the two animals run away from each other, so
    // neither blocks the other and no bump is needed.
    b.phases = {Phase({{-100, 0, 270, "gou"}, {100, 0, 90, "tu"}}),
                Phase({{-100, 0, 180, "yang"}, {100, 0, 0, "cangshu"}})};
    db.levels = {a, b};
    // Every entry has to name an existing level; the "order" case below adds "7" to break that.
    db.order = {"1", "2"};
    return db;
}

// Keeps the errors in the order the validator reported them and drops the warnings, so front() is
// the first error found.
std::vector<Issue> Errors(const ValidationReport& report) {
    std::vector<Issue> errors;
    for (const Issue& issue : report.issues) {
        if (issue.severity == Issue::Severity::Error) errors.push_back(issue);
    }
    return errors;
}

TEST(LevelValidator, ACleanFilePasses) {
    ValidationReport report = Validate(Clean());
    EXPECT_TRUE(report.Ok());
    // Stricter than Ok(), which still holds when there are only warnings: the clean file must not
    // raise even one of those.
    EXPECT_TRUE(report.issues.empty());
    EXPECT_EQ(report.levels, 2);
    EXPECT_EQ(report.phases, 3);
    // Three animals in the column and two in each of the second level's phases: 3 + 2 + 2 = 7.
    EXPECT_EQ(report.animals, 7);
}

TEST(LevelValidator, EachFaultIsNamedWithItsPlace) {
    // One way to spoil the clean file and the first error it must give. Phase and animal count
    // from 0; -1 means that the error names no phase or no animal, and an empty level that it
    // names no level.
    struct Case {
        const char* kind;
        std::function<void(LevelDatabase&)> spoil;
        const char* level;
        int phase;
        int animal;
        const char* says;
    };
    // Each fault must surface as the first error. A scale of 1e-40 is not 0 but far below the
    // range, so it tests the range check and not the zero check. In the overlap case animal 1
    // moves up to y 150, only 40 from animal 0 at 190, and the error is put on the lower index, 0,
    // with animal 1 in its message.
    const Case cases[] = {
        {"no-levels",
         [](LevelDatabase& db) {
             db.levels.clear();
             // The order goes too, as its ids would otherwise name levels that are gone, which is
             // a separate kind of error.
             db.order.clear();
         },
         "", -1, -1, "no levels"},
        {"duplicate-id", [](LevelDatabase& db) { db.levels[1].id = "1"; }, "1", -1, -1,
         "also used by level #1"},
        {"order", [](LevelDatabase& db) { db.order.push_back("7"); }, "", -1, -1,
         "\"7\", which no level has"},
        {"no-animals", [](LevelDatabase& db) { db.levels[0].phases[0].animals.clear(); }, "1", -1, -1,
         "no phase with animals"},
        {"scale", [](LevelDatabase& db) { db.levels[1].phases[1].scaleY = 0; }, "2", 1, -1, "must not be 0"},
        {"scale", [](LevelDatabase& db) { db.levels[1].phases[0].scaleX = 1e-40f; }, "2", 0, -1,
         "between 0.01 and 100"},
        {"scale", [](LevelDatabase& db) { db.levels[0].phases[0].scaleY = 1e30f; }, "1", 0, -1,
         "between 0.01 and 100"},
        {"number", [](LevelDatabase& db) { db.levels[1].phases[0].animals[1].x = 1e30f; }, "2", 0, 1,
         "x is not"},
        {"number", [](LevelDatabase& db) { db.levels[0].gameAngle = NAN; }, "1", -1, -1, "gameAngle is not"},
        {"no-animals", [](LevelDatabase& db) { db.levels[1].phases.clear(); }, "2", -1, -1,
         "no phase with animals"},
        {"type", [](LevelDatabase& db) { db.levels[1].phases[0].animals[1].type = "cat"; }, "2", 0, 1,
         "unknown animal type \"cat\""},
        {"overlap", [](LevelDatabase& db) { db.levels[0].phases[0].animals[1].y = 150; }, "1", 0, 0,
         "overlaps the box of animal 1"},
        {"outside", [](LevelDatabase& db) { db.levels[1].gameX = 360; }, "2", 0, 1,
         "outside the playable area"},
        {"unsolvable",
         [](LevelDatabase& db) { // the pair turned to face each other
             // The animal at x -100 now runs right and the one at x 100 runs left, so each stands
             // in the other's way. Before, they ran up and down in columns of their own.
             db.levels[1].phases[1].animals[0].angle = 90;
             db.levels[1].phases[1].animals[1].angle = 270;
         },
         "2", 1, -1, "cannot be cleared"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one case's damage does not carry over into the next.
        LevelDatabase db = Clean();
        c.spoil(db);
        std::vector<Issue> errors = Errors(Validate(db));
        // Has to stop the test here: front() on an empty vector is undefined.
        ASSERT_FALSE(errors.empty()) << c.kind;
        // Only the first error is compared; further errors that the same damage may cause are left
        // unchecked.
        const Issue& e = errors.front();
        EXPECT_EQ(e.kind, c.kind) << e.ToString();
        EXPECT_EQ(e.level, c.level) << e.ToString();
        EXPECT_EQ(e.phase, c.phase) << e.ToString();
        EXPECT_EQ(e.animal, c.animal) << e.ToString();
        // A substring is enough, so the rest of the message can be reworded without breaking the
        // case.
        EXPECT_NE(e.message.find(c.says), std::string::npos) << e.ToString();
        if (*c.level) {
            EXPECT_NE(e.ToString().find(std::string("level \"") + c.level + "\""), std::string::npos);
        }
    }
}

TEST(LevelValidator, AnEmptyPhaseAnywhereIsOnlyAWarning) {
    // The game skips it, between two phases with animals as well.
    LevelDatabase db = Clean();
    // The empty phase takes index 1 and the old second phase moves to 2. The single issue expected
    // below means that no other check complains about the empty phase either.
    db.levels[1].phases.insert(db.levels[1].phases.begin() + 1, PhaseDefinition{});
    ValidationReport report = Validate(db);
    EXPECT_TRUE(report.Ok());
    ASSERT_EQ(report.issues.size(), 1u);
    EXPECT_EQ(report.issues[0].kind, "empty-phase");
    EXPECT_EQ(report.issues[0].phase, 1);
}

TEST(LevelValidator, StackedAnimalsGiveOneOverlapPerAnimal) {
    // A thousand animals on one spot once gave half a million lines (and took minutes).
    LevelDatabase db = Clean();
    // Replaces the column with 1000 identical boxes, in which every pair overlaps: 1000 * 999 / 2
    // = 499,500 pairs.
    db.levels[0].phases[0].animals.assign(1000, AnimalDefinition{0, 0, 0, "zhu"});
    std::vector<Issue> overlaps;
    for (const Issue& e : Errors(Validate(db)))
        if (e.kind == "overlap") overlaps.push_back(e);
    // Each animal reports once, against the later ones it overlaps. Animal 0 names animal 1 and
    // counts 998 more, animal 998 names just 999, and the last has none after it: 999 errors in
    // all.
    ASSERT_EQ(overlaps.size(), 999u);
    EXPECT_EQ(overlaps[0].animal, 0);
    EXPECT_NE(overlaps[0].message.find("animal 1 and 998 more"), std::string::npos) << overlaps[0].message;
    EXPECT_NE(overlaps[998].message.find("animal 999"), std::string::npos) << overlaps[998].message;
}

TEST(LevelValidator, TextIsReadAsTheGameReadsIt) {
    // Broken JSON and well-formed JSON whose top level is not an object both give the kind "json".
    // at(0) throws if there is no issue, which fails the test instead of reading past the end.
    EXPECT_EQ(ValidateText("{ \"levels\": [ ").issues.at(0).kind, "json");
    EXPECT_EQ(ValidateText("[1, 2]").issues.at(0).kind, "json");
    // The game's reader refuses these at load, so the tool does too (it once passed them as 0).
    for (const char* text : {R"({"levels": [{"id": "a", "gameX": 1e400}]})",
                             R"({"levels": [{"id": "a", "phases": [{"animals": [{"angle": "90"}]}]}]})",
                             R"({"order": [1], "levels": [{"id": "a"}]})",
                             R"({"levels": [{"id": "a", "phases": [{"animals": [{"y": 1e39}]}]}]})"}) {
        // 1e400 is beyond a double and 1e39 beyond a float, whose largest value is about 3.4e38.
        // The other two texts give a string where a number belongs and a number where an id
        // belongs.
        std::vector<Issue> errors = Errors(ValidateText(text));
        ASSERT_FALSE(errors.empty()) << text;
        EXPECT_EQ(errors[0].kind, "json") << text;
    }
    // An empty object still reads as a level, so the complaint comes from the level checks and not
    // from the reader.
    EXPECT_EQ(Errors(ValidateText(R"({"levels": [{}]})")).at(0).kind, "no-animals");
    // Unknown fields are ignored and absent ones read as 0: a phase without scales is flattened.
    ValidationReport report = ValidateText(R"({ "levels": [ { "id": "a", "extra": true, "phases": [
        { "animals": [ { "x": 0, "y": 0, "angle": 0 } ] } ] } ], "order": ["a"] })");
    // Both scales are missing, yet the phase gives one error. The animal's missing type adds none,
    // just like the empty type in Clean().
    ASSERT_EQ(Errors(report).size(), 1u);
    EXPECT_EQ(Errors(report)[0].kind, "scale");
    // ... and warned of by their pointers, as the game logs them, with keys given twice.
    report =
        ValidateText(R"({ "order": ["a"], "order": ["a"], "levels": [ { "id": "a", "extra": true } ] })");
    // Looks at all issues, since the keys are only a warning. This level has no phases either, so
    // the warning has to come ahead of that error.
    ASSERT_EQ(report.issues.at(0).kind, "keys");
    EXPECT_EQ(report.issues[0].severity, Issue::Severity::Warning);
    EXPECT_EQ(report.issues[0].message,
              "unknown keys, ignored: /levels/0/extra; keys given twice, the last one read: /order");
    // What the writer writes reads back the same.
    std::string text = WriteLevelText(Clean());
    EXPECT_TRUE(ValidateText(text).Ok());
    // Written, read and written again, the text must be identical, so whatever the writer puts out
    // has to survive the reader.
    EXPECT_EQ(WriteLevelText(*ReadLevelText(text).database), text);
}

} // namespace
} // namespace TrelixPort::LevelTool
