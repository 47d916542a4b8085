// Profile matching of the button feedback: id over full path over relative path.
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/StaticReset.h"
#include "engine/testing/Harness.h"
#include "ui/TrelixButtonFeedback.h"
#include "ui/TrelixCocosSourceMetadata.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using TrelixPort::TrelixButtonFeedback;
using TrelixPort::TrelixCocosSourceMetadata;

namespace {

// Writes a small profile table into the test's resource root, builds bare node trees with source
// records and asks FindProfile which entry applies. The five scales all differ, so the scale read
// back tells which entry won. The table has to be on disk before the first lookup, so the fixture
// writes it in SetUp; the failure test replaces it and clears what was loaded before looking up
// again.
const char* Profiles = R"({"buttons": [
    {"source": "start", "nodeId": "n1", "path": "elsewhere/x", "scale": 1.5, "animate": true},
    {"source": "start", "path": "Canvas/bottomUI/start", "scale": 1.4, "animate": true},
    {"source": "start", "path": "Other/bottomUI/start", "scale": 1.3, "animate": true},
    {"source": "start", "path": "bottomUI/start", "scale": 1.2, "animate": true},
    {"source": "popup", "path": "close", "scale": 1.25, "animate": true}
]})";

class ButtonProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ofstream does not create directories, so they come first. The temporary stream closes
        // at the end of its statement, which puts the text on disk before the test body runs.
        auto file = std::filesystem::path(_h.ResourceRoot()) / "Trelix/Data/button-feedback.json";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << Profiles;
    }

    // A node with a source record (no record when source is null).
    engine::Node* Make(const char* name, engine::Node* parent, const char* source, const char* id = "") {
        auto* node = engine::Node::Create(name, parent);
        if (source) {
            auto* record = node->AddComponent<TrelixCocosSourceMetadata>();
            record->sourcePrefab = source;
            record->sourceNodeId = id;
        }
        return node;
    }

    // 0 stands for "no profile". No entry has that scale, so a missed match fails the comparison
    // instead of dereferencing null.
    float ScaleOf(const engine::Node* node) {
        auto* profile = TrelixButtonFeedback::FindProfile(*node);
        return profile ? profile->scale : 0.0f;
    }

    engine::testing::Harness _h;
};

TEST_F(ButtonProfileTest, IdWinsOverFullPathWhichWinsOverRelativePath) {
    auto* canvas = Make("Canvas", nullptr, "start");
    auto* bottom = Make("bottomUI", canvas, "start");
    EXPECT_FLOAT_EQ(ScaleOf(Make("start", bottom, "start", "n1")), 1.5f); // its full path matches too
    // An id that no entry has falls through to the full path "Canvas/bottomUI/start" (1.4), not
    // straight to a relative match.
    EXPECT_FLOAT_EQ(ScaleOf(Make("start", bottom, "start", "unknown-id")), 1.4f);

    // The walk stops at a parent converted from another source, or at one without a record.
    auto* foreign = Make("Other", nullptr, "popup");
    // The path ends below "Other", so it is "bottomUI/start" and gives 1.2; had the walk gone on,
    // "Other/bottomUI/start" would have given 1.3.
    EXPECT_FLOAT_EQ(ScaleOf(Make("start", Make("bottomUI", foreign, "start"), "start")), 1.2f);
    auto* plain = Make("Canvas", nullptr, nullptr);
    // Likewise 1.2 and not the 1.4 of "Canvas/bottomUI/start", since this Canvas has no record.
    EXPECT_FLOAT_EQ(ScaleOf(Make("start", Make("bottomUI", plain, "start"), "start")), 1.2f);

    // Relative path: the full path "Root/bottomUI/start" is unknown, "bottomUI/start" relative is C's.
    auto* root = Make("Root", nullptr, "start");
    auto* rootBottom = Make("bottomUI", root, "start");
    // The Canvas and Other entries both shorten to "bottomUI/start", and the later one in the
    // table answers, hence 1.3 and not 1.4. The 1.2 entry shortens to "start" and does not match
    // here.
    EXPECT_FLOAT_EQ(ScaleOf(Make("start", rootBottom, "start")), 1.3f);
}

TEST_F(ButtonProfileTest, ProfilesNeedTheRecordAndItsSource) {
    auto* canvas = Make("Canvas", nullptr, "start");
    auto* bottom = Make("bottomUI", canvas, "start");
    EXPECT_EQ(TrelixButtonFeedback::FindProfile(*Make("start", bottom, nullptr)), nullptr);
    // The full path is one the table knows, but under "start", and paths are compared only within
    // the same source.
    EXPECT_EQ(TrelixButtonFeedback::FindProfile(
                  *Make("start", Make("bottomUI", Make("Canvas", nullptr, "main"), "main"), "main")),
              nullptr);
    // A profile path without "/" is also reachable through the empty relative path.
    EXPECT_FLOAT_EQ(ScaleOf(Make("close", nullptr, "popup")), 1.25f);
    // "anything" and "close" both have an empty relative path, so they match although the names
    // differ.
    EXPECT_FLOAT_EQ(ScaleOf(Make("anything", nullptr, "popup")), 1.25f);
    // One parent is enough to end that: "b/a" shortens to "a", which is not empty.
    EXPECT_EQ(TrelixButtonFeedback::FindProfile(*Make("a", Make("b", nullptr, "popup"), "popup")), nullptr);
}

TEST_F(ButtonProfileTest, AMissingOrUnreadableFileIsLoggedOnceAndLeavesNoProfiles) {
    const auto file = std::filesystem::path(_h.ResourceRoot()) / "Trelix/Data/button-feedback.json";
    for (const char* text :
         {static_cast<const char*>(nullptr), "{ buttons: [", R"({"buttons": [{"scale": "1.2"}]})"}) {
        SCOPED_TRACE(text ? text : "missing");
        // What an earlier round loaded must be dropped, or the lookup would not read the file
        // again and would log nothing.
        engine::StaticReset::ResetAll();
        engine::Resources::ClearCache();
        std::filesystem::remove(file);
        if (text) std::ofstream(file) << text;
        engine::LogCapture log;
        EXPECT_EQ(TrelixButtonFeedback::FindProfile(*Make("close", nullptr, "popup")), nullptr);
        EXPECT_EQ(TrelixButtonFeedback::FindProfile(*Make("start", nullptr, "start")), nullptr);
        // Two lookups but one line: the failed load is remembered, not repeated for the second
        // button.
        EXPECT_EQ(log.Count("Trelix/Data/button-feedback"), 1);
    }
}

// The cut goes through the first slash, so a leading slash loses an empty name ("/x" gives "x")
// and a text without a slash leaves nothing.
TEST(ButtonProfilePaths, RelativePathDropsTheFirstName) {
    EXPECT_EQ(TrelixButtonFeedback::RelativePath("Canvas/bottomUI/start"), "bottomUI/start");
    EXPECT_EQ(TrelixButtonFeedback::RelativePath("start"), "");
    EXPECT_EQ(TrelixButtonFeedback::RelativePath("/x"), "x");
    EXPECT_EQ(TrelixButtonFeedback::RelativePath(""), "");
}

} // namespace
