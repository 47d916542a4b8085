// The shipped scenes "loading", "start" and "main": they load, every converted node carries its
// source record, the nodes the game binds are there, every authored button has a profile, and every
// picture drawn with room for a caption carries one.
#include "GameTestSupport.h"
#include "app/TrelixLoadingView.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "guidance/TrelixCocosAnimationPlayer.h"
#include "ui/TrelixButtonFeedback.h"
#include "ui/TrelixCocosSourceMetadata.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>

using TrelixPort::TrelixCocosSourceMetadata;

namespace {

// Starts the engine on the real resource folder for each test, loads shipped scenes by name and
// inspects the resulting node tree. Nodes are found by their path from the scene's root, or by
// walking the whole tree with this helper, which visits a parent before its children and goes
// depth first. A scene has to be loaded before anything is looked up, because lookups search what
// is loaded at that moment. Checks that later lines dereference are fatal; the others let the test
// go on and report further problems.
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
        std::string under{};                     // or from this node of it
    };
    const Case cases[] = {
        {"loading", Paths::Loading::Bound},
        {"start", Paths::Start::Bound},
        {"start", Paths::Handbook::Bound, std::string(Paths::Start::HandbookPopup)},
        {"start", Paths::Handbook::Cell::Bound,
         Paths::Under(Paths::Start::HandbookPopup, Paths::Handbook::CellTemplate)},
        {"start", Paths::Skin::Bound, std::string(Paths::Start::SkinPopup)},
        {"start", Paths::Settings::Bound, std::string(Paths::Start::SettingsPanel)},
        {"start", Paths::Settings::Row::Bound,
         Paths::Under(Paths::Start::SettingsPanel, Paths::Settings::MusicRow)},
        {"start", Paths::Settings::Row::Bound,
         Paths::Under(Paths::Start::SettingsPanel, Paths::Settings::EffectsRow)},
        {"start", Paths::Settings::Row::Bound,
         Paths::Under(Paths::Start::SettingsPanel, Paths::Settings::VibrationRow)},
        {"start", Paths::Skin::Slot::Bound, Paths::Under(Paths::Start::SkinPopup, Paths::Skin::SlotTemplate)},
        {"main", Paths::Main::Bound},
        {"main", Paths::Victory::Bound, std::string(Paths::Main::VictoryScreen)},
        {"main", Paths::Victory::Row::Bound,
         Paths::Under(Paths::Main::VictoryScreen, Paths::Victory::RowTemplate)},
    };
    auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
    for (const auto& c : cases) {
        auto& scene = h->LoadScene(c.scene);
        EXPECT_TRUE(h->Find("Canvas")) << c.scene;
        const std::string root = c.under.empty() ? "Canvas/" : "Canvas/" + c.under + "/";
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

// The settings offer every background by its button, with the mark it shows when chosen.
TEST(AuthoredScenes, EveryBackgroundHasItsButtonInTheSettings) {
    namespace Paths = TrelixPort::ScenePaths;
    auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
    h->LoadScene("start");
    for (int i = 0; i <= TrelixPort::TrelixSave::MaxBackground; ++i) {
        const std::string button =
            Paths::Under(Paths::Start::SettingsBackgrounds, Paths::BackgroundButton(i));
        EXPECT_TRUE(h->Find("Canvas/" + Paths::Under(button, Paths::BackgroundMark))) << button;
    }
}

// Every guide clip in the shipped scenes finds the nodes it moves under the node that plays it, as
// authored (a record of their source): the callout's bubble and label would otherwise be built anew.
TEST(AuthoredScenes, EveryGuideClipFindsTheNodesItMoves) {
    namespace Clips = TrelixPort::ScenePaths::GuideClips;
    const std::map<std::string, std::span<const std::string_view>> bound{{"hand", Clips::TapBound},
                                                                         {"hand2", Clips::DragBound},
                                                                         {"zhiyin1", Clips::PulseBound},
                                                                         {"newzhiyin", Clips::RingBound}};
    std::set<std::string> played;
    auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
    for (const char* name : {"loading", "start", "main"}) {
        auto& scene = h->LoadScene(name);
        for (engine::Node* root : scene.RootNodes())
            Visit(*root, [&](engine::Node& node) {
                auto* player = node.GetComponent<TrelixPort::TrelixCocosAnimationPlayer>();
                if (!player || !bound.contains(player->clipName)) return;
                played.insert(player->clipName);
                for (std::string_view path : bound.at(player->clipName)) {
                    engine::Node* found = node.FindPath(path);
                    EXPECT_TRUE(found && found->GetComponent<TrelixCocosSourceMetadata>())
                        << name << ": " << node.Path() << " lacks " << path;
                }
            });
    }
    EXPECT_EQ(played.size(), bound.size()); // each clip is played somewhere
}

// The start screen's popups wait hidden until a button opens them; "loginreward" has no close
// button, so shown as authored it would cover the menu for good.
TEST(AuthoredScenes, TheStartScenesPopupsAreAuthoredHidden) {
    auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
    h->LoadScene("start");
    namespace Start = TrelixPort::ScenePaths::Start;
    for (std::string_view path :
         {Start::RegionPopup, Start::LimitPopup, Start::LoginRewardPopup, Start::RankPopup}) {
        auto* node = h->Find("Canvas/" + std::string(path));
        ASSERT_TRUE(node) << path;
        EXPECT_FALSE(node->ActiveSelf()) << path;
    }
}

// The logo stays where the loading screen showed it when the start screen replaces it.
TEST(AuthoredScenes, TheLogoKeepsItsPlaceFromLoadingToStart) {
    auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
    auto logoOf = [&](const char* scene, std::string_view path) {
        h->LoadScene(scene);
        auto* logo = h->Find("Canvas/" + std::string(path));
        EXPECT_TRUE(logo) << scene;
        return logo ? std::vector<engine::Vec2>{logo->AnchorMin(), logo->AnchorMax(), logo->Pivot(),
                                                logo->SizeDelta(), logo->AnchoredPosition()}
                    : std::vector<engine::Vec2>{};
    };
    auto loading = logoOf("loading", TrelixPort::ScenePaths::Loading::Logo);
    auto start = logoOf("start", TrelixPort::ScenePaths::Start::Logo);
    ASSERT_EQ(loading.size(), start.size());
    for (size_t i = 0; i < loading.size(); ++i) {
        EXPECT_FLOAT_EQ(loading[i].x, start[i].x) << i;
        EXPECT_FLOAT_EQ(loading[i].y, start[i].y) << i;
    }
}

TEST(AuthoredScenes, TheLoadingBarIsAHorizontalFillThatStartsEmpty) {
    auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
    h->LoadScene("loading");
    // Searches by type, so the scene that holds the view must already be loaded.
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
    // Progress above 1 is clamped, so 1.5 reads back as 1. The runner's x is measured from the
    // middle of the bar: on a bar 400 wide it stands at 200 when full and at -200 when empty.
    view->SetProgress(1.5f);
    EXPECT_FLOAT_EQ(view->Progress(), 1);
    EXPECT_NEAR(view->runner->AnchoredPosition().x, fill->GetNode().GetRect().width / 2, 1e-3f);
    view->SetProgress(0);
    EXPECT_NEAR(view->runner->AnchoredPosition().x, -fill->GetNode().GetRect().width / 2, 1e-3f);
}

// Every picture the art pipeline draws with room for a caption (its note in art/pictures.json gives
// the caption box) carries one wherever a scene shows it: a "caption" text naming an id that both
// string tables hold, so no scene shows such a picture blank.
TEST(AuthoredScenes, EveryPictureLeftForACaptionHasOneFromTheTables) {
    using json = nlohmann::json;
    const std::filesystem::path resources = TRELIX_RESOURCE_DIR;
    auto read = [](const std::filesystem::path& file) { return json::parse(std::ifstream(file)); };
    std::set<std::string> captioned;
    for (const json& picture : read(resources.parent_path() / "art/pictures.json"))
        if (picture.value("note", "").find("caption box") != std::string::npos)
            captioned.insert(picture["path"]);
    const json zh = read(resources / "Trelix/Text/zh.json"), en = read(resources / "Trelix/Text/en.json");
    auto textId = [](const json& node) {
        for (const json& component : node.value("components", json::array()))
            if (component.value("type", "") == "Text") return component["fields"].value("textId", "");
        return std::string();
    };
    int shown = 0;
    std::function<void(const json&, const std::string&)> visit = [&](const json& node,
                                                                     const std::string& path) {
        const std::string here = path + "/" + node.value("name", "");
        for (const json& component : node.value("components", json::array())) {
            if (component.value("type", "") != "Image" ||
                !captioned.contains(component.value("fields", json::object()).value("sprite", "")))
                continue;
            ++shown;
            std::string id;
            for (const json& child : node.value("children", json::array()))
                if (child.value("name", "") == "caption") id = textId(child);
            EXPECT_TRUE(!id.empty() && zh.contains(id) && en.contains(id))
                << here << " caption \"" << id << "\"";
        }
        for (const json& child : node.value("children", json::array()))
            visit(child, here);
    };
    for (const char* scene : {"loading", "start", "main"}) {
        const json file = read(resources / "Scenes" / (std::string(scene) + ".json"));
        for (const json& root : file["nodes"])
            visit(root, scene);
    }
    EXPECT_GE(captioned.size(), 20u);
    EXPECT_GE(shown, 23); // the logo twice, eleven start-screen buttons and toggles, seven on the board
}

} // namespace
