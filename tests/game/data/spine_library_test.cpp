// The skeleton library: its lookup rules, the defaults of a binding, and the shipped library.

#include "GameTestSupport.h"
#include "data/TrelixLanguage.h"
#include "data/TrelixSpineLibrary.h"
#include "engine/skeleton/SkeletonData.h"

#include <gtest/gtest.h>

namespace TrelixPort {
namespace {

class SpineLibraryTest : public TrelixTest::DataTest {};

TEST_F(SpineLibraryTest, FindFollowsTheKeyAliasesAndFileOrder) {
    auto library = TrelixSpineLibrary::Parse(R"({ "bindings": [
        { "key": "", "skeletonData": "" },
        { "key": "ZHU_red", "skeletonData": "", "idleAnimation": "first" },
        { "key": "zhu_red", "skeletonData": "", "idleAnimation": "second" },
        { "key": "Yang", "skeletonData": "" },
        { "key": "zhu", "skeletonData": "" } ] })");
    ASSERT_TRUE(library);
    struct Case {
        const char* key;
        int binding; // index into Bindings(), or -1 for none
    };
    const Case cases[] = {
        {"tu", 1},                      // "tu" is looked up as "zhu_red"
        {"zhu_red", 1},                 // the first match in file order, ignoring case
        {"TU", 1},      {"cangshu", 3}, // "cangshu" is looked up as "yang"
        {"yang", 3},    {"zhu", 4},
        {"niu", -1},    {"", -1}, // an empty key finds nothing, not the keyless entry
    };
    for (const Case& c : cases) {
        const TrelixSpineBinding* found = library->Find(c.key);
        const TrelixSpineBinding* expected = c.binding < 0 ? nullptr : &library->Bindings()[c.binding];
        EXPECT_EQ(found, expected) << c.key;
    }
}

TEST_F(SpineLibraryTest, AbsentFieldsTakeTheDefaultsAndMissingSkeletonsReadAsNone) {
    engine::LogCapture log;
    auto library = TrelixSpineLibrary::Parse(R"({ "skeletonGraphicMaterial": "skeleton",
        "bindings": [ { "key": "zhu", "skeletonData": "Trelix/Spine/missing/missing" } ] })");
    TrelixSpineLibrary::Parse(
        R"({ "bindings": [ { "key": "niu", "skeletonData": "Trelix/Spine/missing/missing" } ] })");
    EXPECT_EQ(log.Count("\"Trelix/Spine/missing/missing\""), 1); // the still picture is no silent fallback
    ASSERT_TRUE(library);
    EXPECT_EQ(library->SkeletonGraphicMaterial(), "skeleton");
    const TrelixSpineBinding& b = library->Bindings().at(0);
    EXPECT_EQ(b.idleAnimation, "daiji");
    EXPECT_EQ(b.runAnimation, "pao2");
    EXPECT_FLOAT_EQ(b.uiScale, 0.77f);
    EXPECT_EQ(b.skeletonData, nullptr); // found, but it draws nothing: the animal keeps its sprite

    EXPECT_EQ(TrelixSpineLibrary::Parse("not json"), nullptr);
    EXPECT_EQ(TrelixSpineLibrary::Parse(R"({"bindings": [{"key": "zhu", "uiScale": 1e400}]})"), nullptr);
    EXPECT_TRUE(TrelixSpineLibrary::Parse(R"({})")->Bindings().empty());
}

TEST_F(SpineLibraryTest, TheLoadedFileSaysWhatItIgnoresAndABindingWithoutKeyOrSkeletonIsRefused) {
    struct Case {
        const char* json;
        bool loads;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"a": {"key": "zhu", "skeletonData": ""}})", true,
         "Trelix/Spine/SpineLibrary: unknown keys, ignored: /a"},
        {R"({"bindings": [{"key": "zhu", "skeletonData": "", "ronAnimation": "pao"}]})", true,
         "unknown keys, ignored: /bindings/0/ronAnimation"},
        {R"({"bindings": [{"key": "zhu", "skeletonData": "", "key": "niu"}]})", true,
         "keys given twice, the last one read: /bindings/0/key"},
        {R"({"bindings": [{"key": "zhu", "skeletonData": ""}, {"key": "niu"}]})", false,
         "/bindings/1/skeletonData: missing; the field is required"},
        {R"({"bindings": [{"skeletonData": ""}]})", false, "/bindings/0/key: missing; the field is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::Log::ForgetOnceKeys();
        WriteResource("Trelix/Spine/SpineLibrary.json", c.json);
        engine::LogCapture log;
        auto library = TrelixSpineLibrary::Load();
        EXPECT_EQ(static_cast<bool>(library), c.loads);
        EXPECT_EQ(log.Count(c.logged), 1) << ::testing::PrintToString(log.Lines());
        if (!library) continue;
        engine::Resources::ClearCache();
        TrelixSpineLibrary::Load(); // read again: said once for the file
        EXPECT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Lines());
    }
}

TEST_F(SpineLibraryTest, TheShippedLibraryBindsEveryAnimalAndTheTransition) {
    engine::SkeletonData::RegisterLoader(); // the frame loop's start-up does it in a run
    engine::Resources::SetRoot(TRELIX_RESOURCE_DIR);
    auto library = TrelixSpineLibrary::Load();
    ASSERT_TRUE(library);
    for (const char* key : {"zhu", "tu", "niu", "cangshu", "gou", "difficulty"}) {
        const TrelixSpineBinding* binding = library->Find(key);
        ASSERT_TRUE(binding) << key;
        ASSERT_TRUE(binding->skeletonData) << key;
        EXPECT_TRUE(binding->skeletonData->FindAnimation(binding->idleAnimation)) << key;
    }
    // The same asset from the cache.
    EXPECT_EQ(TrelixSpineLibrary::Load(), library);
}

// The banner's title is drawn into it: every language the settings offer has a banner of its own,
// and a language without one shows the Chinese banner.
TEST_F(SpineLibraryTest, TheDifficultyBannerIsDrawnInEveryLanguageOffered) {
    engine::SkeletonData::RegisterLoader();
    engine::Resources::SetRoot(TRELIX_RESOURCE_DIR);
    auto library = TrelixSpineLibrary::Load();
    ASSERT_TRUE(library);
    const TrelixSpineBinding* chinese = library->Find("difficulty");
    ASSERT_TRUE(chinese);
    for (const TrelixLanguage::Option& option : TrelixLanguage::Options()) {
        const std::string code = option.code;
        const TrelixSpineBinding* banner = library->FindInLanguage("difficulty", code);
        ASSERT_TRUE(banner && banner->skeletonData) << code;
        EXPECT_TRUE(banner->skeletonData->FindAnimation(banner->idleAnimation)) << code;
        EXPECT_EQ(banner == chinese, code == TrelixLanguage::Fallback) << code;
    }
    EXPECT_EQ(library->FindInLanguage("difficulty", "fr"), chinese);
}

} // namespace
} // namespace TrelixPort
