// The shipped scenes "loading", "start" and "main": they load, every converted node carries its
// source record, the nodes the game binds are there, and every authored button has a profile.
#include "GameTestSupport.h"
#include "app/TrelixLoadingView.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "ui/TrelixButtonFeedback.h"
#include "ui/TrelixCocosSourceMetadata.h"

#include <span>
#include <string>

using TrelixPort::TrelixCocosSourceMetadata;

namespace {

void Visit(engine::Node& node, const std::function<void(engine::Node&)>& visit) {
    visit(node);
    for (int i = 0; i < node.ChildCount(); ++i)
        Visit(*node.Child(i), visit);
}

TEST(AuthoredScenes, CarryTheirRecordsTheBoundNodesAndButtonProfiles) {
    namespace Paths = TrelixPort::ScenePaths;
    struct Case {
        const char* scene;
        std::span<const std::string_view> bound; // paths the game binds, from the scene's canvas
        std::string_view under{};                // or from this node of it
    };
    const Case cases[] = {
        {"loading", Paths::Loading::Bound},
        {"start", Paths::Start::Bound},
        {"start", Paths::Handbook::Bound, Paths::Start::HandbookPopup},
        {"main", Paths::Main::Bound},
    };
    auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
    for (const auto& c : cases) {
        auto& scene = h->LoadScene(c.scene);
        EXPECT_TRUE(h->Find("Canvas")) << c.scene;
        const std::string root = c.under.empty() ? "Canvas/" : "Canvas/" + std::string(c.under) + "/";
        for (std::string_view path : c.bound)
            EXPECT_TRUE(h->Find(root + std::string(path))) << c.scene << ": " << root << path;
        ASSERT_EQ(scene.RootNodes().size(), 1u) << c.scene;
        EXPECT_TRUE(scene.RootNodes()[0]->GetComponent<engine::Canvas>()) << c.scene;
        int buttons = 0;
        Visit(*scene.RootNodes()[0], [&](engine::Node& node) {
            auto* record = node.GetComponent<TrelixCocosSourceMetadata>();
            EXPECT_TRUE(record && record->sourcePrefab == c.scene && !record->sourceNodeId.empty())
                << c.scene << ": " << node.Path();
            if (node.GetComponent<engine::Button>()) {
                ++buttons;
                EXPECT_TRUE(record && record->HadComponent("cc.Button")) << node.Path();
                EXPECT_TRUE(TrelixPort::TrelixButtonFeedback::FindProfile(node))
                    << "no feedback profile: " << node.Path();
            }
        });
        if (std::string(c.scene) == "start") {
            EXPECT_GE(buttons, 13);
        }
    }
}

// The start screen's popups wait hidden until a button opens them; "loginreward" has no close
// button, so shown as authored it would cover the menu for good.
TEST(AuthoredScenes, TheStartScenesPopupsAreAuthoredHidden) {
    auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
    h->LoadScene("start");
    for (const char* path :
         {"Canvas/diqu_pop", "Canvas/limit_pop", "Canvas/loginreward", "Canvas/Ranklist"}) {
        auto* node = h->Find(path);
        ASSERT_TRUE(node) << path;
        EXPECT_FALSE(node->ActiveSelf()) << path;
    }
}

// The logo stays where the loading screen showed it when the start screen replaces it.
TEST(AuthoredScenes, TheLogoKeepsItsPlaceFromLoadingToStart) {
    auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
    auto logoOf = [&](const char* scene) {
        h->LoadScene(scene);
        auto* logo = h->Find("Canvas/logo");
        EXPECT_TRUE(logo) << scene;
        return logo ? std::vector<engine::Vec2>{logo->AnchorMin(), logo->AnchorMax(), logo->Pivot(),
                                                logo->SizeDelta(), logo->AnchoredPosition()}
                    : std::vector<engine::Vec2>{};
    };
    auto loading = logoOf("loading");
    auto start = logoOf("start");
    ASSERT_EQ(loading.size(), start.size());
    for (size_t i = 0; i < loading.size(); ++i) {
        EXPECT_FLOAT_EQ(loading[i].x, start[i].x) << i;
        EXPECT_FLOAT_EQ(loading[i].y, start[i].y) << i;
    }
}

TEST(AuthoredScenes, TheLoadingBarIsAHorizontalFillThatStartsEmpty) {
    auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
    h->LoadScene("loading");
    auto* view = engine::SceneManager::FindObjectOfType<TrelixPort::TrelixLoadingView>();
    ASSERT_TRUE(view);
    auto* fill = view->progressFill.Get();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->Type(), engine::ImageType::Filled);
    EXPECT_EQ(fill->GetFillMethod(), engine::FillMethod::Horizontal);
    EXPECT_EQ(fill->FillOrigin(), 0);
    EXPECT_FLOAT_EQ(view->Progress(), 0);
    ASSERT_TRUE(fill->GetSprite());

    // The runner rides on the fill's leading edge.
    ASSERT_TRUE(view->runner);
    view->SetProgress(1.5f);
    EXPECT_FLOAT_EQ(view->Progress(), 1);
    EXPECT_NEAR(view->runner->AnchoredPosition().x, fill->GetNode().GetRect().width / 2, 1e-3f);
    view->SetProgress(0);
    EXPECT_NEAR(view->runner->AnchoredPosition().x, -fill->GetNode().GetRect().width / 2, 1e-3f);
}

} // namespace
