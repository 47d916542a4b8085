// The board's effects as the player sees them: the sparks of a removal, the fireworks, and the
// difficulty banner between two phases that holds every press while it plays and always goes;
// with reduced motion, no sparks or fireworks and a calm banner that holds the board as long.

#include "BoardTestSupport.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/assets/Resources.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/testing/TempFolder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "overlays/TrelixEffects.h"
#include "ui/TrelixAmbientMotion.h"
#include "ui/TrelixUI.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace TrelixTest {
namespace {

namespace Main = TrelixPort::ScenePaths::Main;

using engine::Vec2;
using TrelixPort::TrelixEffects;

class Effects : public BoardTest {
protected:
    std::vector<engine::Node*> ChildrenNamed(engine::Node* parent, std::string_view prefix) const {
        std::vector<engine::Node*> out;
        for (int i = 0; i < parent->ChildCount(); ++i)
            if (parent->Child(i)->Name().rfind(prefix, 0) == 0) out.push_back(parent->Child(i));
        return out;
    }
    // A two-phase level, its first phase one free animal.
    TrelixGameController* PlayTwoPhases() {
        return Play(Level({Phase({Animal(0, 0, 180)}), Phase({Animal(0, 0, 180), Animal(150, 0, 180)})}));
    }
};

TEST_F(Effects, TheAtomBurstSpraysFourteenFadingSparksAboveTheBoardThatAllGo) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)})}));
    game->Effects().PlayAtomBurst(Screen(), {100, 50});
    auto sparks = ChildrenNamed(Screen(), "Atom");
    ASSERT_EQ(sparks.size(), 14u);
    EXPECT_EQ(sparks.front()->Name(), "Atom0");
    EXPECT_EQ(sparks.back()->Name(), "Atom13");
    for (engine::Node* spark : sparks) {
        EXPECT_LE((spark->AnchoredPosition() - Vec2{100, 50}).Length(), 8.01f);
        EXPECT_EQ(spark->GetRect().Size(), Vec2(26, 26));
        auto* image = spark->GetComponent<engine::Image>();
        EXPECT_FALSE(image->RaycastTarget());
        auto* canvas = spark->GetComponent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->SortingOrder(), 120);
    }
    // Within the shortest lifetime every spark has grown and faded; past the longest all are gone.
    Seconds(0.1);
    for (engine::Node* spark : ChildrenNamed(Screen(), "Atom")) {
        EXPECT_GT(spark->LocalScale().x, 0.35f);
        EXPECT_LT(spark->LocalScale().x, 1.15f);
        EXPECT_LT(spark->GetComponent<engine::Image>()->GetColor().a, 1);
    }
    Seconds(0.45);
    EXPECT_TRUE(ChildrenNamed(Screen(), "Atom").empty());
}

TEST_F(Effects, FireworksBloomOneAfterAnotherBehindTheirParentAndEndAfterAboutOnePointTwoSeconds) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)})}));
    engine::Node* panel = TrelixPort::TrelixUI::Rect("Panel", Screen(), {.size = {600, 600}});
    TrelixPort::TrelixUI::Rect("Content", panel, {.size = {100, 100}});
    game->Effects().PlayFireworks(panel);
    ASSERT_EQ(panel->ChildCount(), 7);
    EXPECT_EQ(panel->Child(6)->Name(), "Content"); // the fireworks go behind everything
    const Vec2 positions[] = {{-255, 210}, {255, 205}, {-285, -20}, {285, 15}, {-220, -220}, {225, -210}};
    for (int i = 0; i < 6; ++i) {
        engine::Node* firework = panel->Find("Firework" + std::to_string(i));
        ASSERT_NE(firework, nullptr);
        EXPECT_EQ(firework->AnchoredPosition(), positions[i]);
        EXPECT_FALSE(firework->GetComponent<engine::Image>()->RaycastTarget());
    }
    auto alpha = [&](int i) {
        return panel->Find("Firework" + std::to_string(i))->GetComponent<engine::Image>()->GetColor().a;
    };
    Seconds(0.2625);
    EXPECT_NEAR(alpha(0), 1, 0.1f); // full at 35 % of its 0.75 s
    EXPECT_EQ(alpha(5), 0);         // the last starts 0.45 s after the first
    Seconds(0.3);
    EXPECT_GT(alpha(5), 0);
    Seconds(0.5);
    EXPECT_EQ(panel->Find("Firework0"), nullptr);
    EXPECT_NE(panel->Find("Firework5"), nullptr);
    Seconds(0.2);
    EXPECT_EQ(panel->ChildCount(), 1);
}

TEST_F(Effects, TheDifficultyBannerHoldsEveryPressUntilItHasPlayedAndGoesWithTheLevel) {
    TrelixGameController* game = PlayTwoPhases();
    Tap(*AnimalAt(0));
    Seconds(0.72 + 0.4); // out, then the completion pause
    engine::Node* overlay = game->Effects().DifficultyOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->Name(), "DifficultyTransition");
    EXPECT_NE(overlay->Find("难度升级动画"), nullptr);
    EXPECT_EQ(overlay->GetComponent<engine::Canvas>()->SortingOrder(), 250);
    // The pause button under it does not open the popup.
    TapNode(Main::PauseButton);
    EXPECT_FALSE(game->Hud().PausePopup() && game->Hud().PausePopup()->ActiveSelf());
    Seconds(1.25);
    EXPECT_EQ(game->PhaseIndex(), 1);
    EXPECT_EQ(Find("DifficultyTransition"), nullptr);

    // A level that goes while its banner plays takes the banner with it.
    game = PlayTwoPhases();
    Tap(*AnimalAt(0));
    Seconds(0.72 + 0.4);
    ASSERT_NE(Find("DifficultyTransition"), nullptr);
    engine::Destroy(&game->GetNode());
    Frames(1);
    EXPECT_EQ(Find("DifficultyTransition"), nullptr);
}

TEST_F(Effects, ReducedMotionLeavesTheBurstsOutAndCalmsTheBannerWhichHoldsTheBoardAsLong) {
    int framesToTheNextPhase[2] = {};
    for (int reduced : {0, 1}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        TrelixPort::TrelixSave::Set(TrelixPort::Setting::ReducedMotion, reduced);
        TrelixPort::TrelixAmbientMotion::Wake();
        TrelixGameController* game = PlayTwoPhases();
        engine::Node* panel = TrelixPort::TrelixUI::Rect("Panel", Screen(), {.size = {600, 600}});
        game->Effects().PlayFireworks(panel);
        game->Effects().PlayAtomBurst(Screen(), {100, 50});
        EXPECT_EQ(panel->ChildCount(), reduced ? 0 : 6);
        EXPECT_EQ(ChildrenNamed(Screen(), "Atom").size(), reduced ? 0u : 14u);
        engine::Destroy(panel);

        Tap(*AnimalAt(0));
        ASSERT_TRUE(H().RunUntil([&] { return Find("DifficultyTransition") != nullptr; }, 120));
        auto* banner = Find("DifficultyTransition/难度升级动画")->GetComponent<engine::SkeletonGraphic>();
        EXPECT_EQ(banner->CurrentEntry()->Animation().name, reduced ? "daiji_calm" : "daiji");
        Seconds(0.5); // the rays and stars at their fullest
        // One quad a slot, in slot order: the rays' and the stars' quads show or not.
        float flourish = 0;
        const auto& slots = banner->GetSkeletonData()->Slots();
        const engine::SkeletonMesh& mesh = banner->GeneratedMesh();
        ASSERT_EQ(mesh.colors.size(), 4 * slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].name == "burst" || slots[i].name.rfind("star", 0) == 0)
                flourish = std::max(flourish, mesh.colors[4 * i].a);
        EXPECT_EQ(flourish > 0, !reduced);
        int& frames = framesToTheNextPhase[reduced];
        while (game->PhaseIndex() == 0 && frames < 600) {
            Frames(1);
            ++frames;
        }
    }
    EXPECT_EQ(framesToTheNextPhase[1], framesToTheNextPhase[0]);
}

// A resource root like the shipped one, with the banner's entry of the skeleton library changed.
class EffectsWithoutBanner : public Effects {
protected:
    void UseLibraryWhere(const std::string& from, const std::string& to) {
        namespace fs = std::filesystem;
        fs::copy(TRELIX_RESOURCE_DIR, _root.Path() / "r", fs::copy_options::recursive);
        fs::path library = _root.Path() / "r/Trelix/Spine/SpineLibrary.json";
        std::stringstream text;
        text << std::ifstream(library).rdbuf();
        std::string changed = std::regex_replace(text.str(), std::regex(from), to);
        ASSERT_NE(changed, text.str());
        std::ofstream(library, std::ios::trunc) << changed;
        engine::Resources::SetRoot((_root.Path() / "r").string());
        engine::Resources::ClearCache();
    }
    engine::testing::TempFolder _root{"trelix-effects-"};
};

TEST_F(EffectsWithoutBanner, AMissingBannerIsLoggedOncePerPhaseChangeAndPlayGoesOn) {
    UseLibraryWhere("\"key\": \"difficulty\"", "\"key\": \"elsewhere\"");
    TrelixGameController* game = PlayTwoPhases();
    Tap(*AnimalAt(0));
    Seconds(0.72 + 0.4);
    EXPECT_EQ(game->PhaseIndex(), 1); // no wait for a banner
    EXPECT_EQ(H().Log().Count("The Cocos difficulty transition Spine asset is missing."), 1);
    EXPECT_EQ(Find("DifficultyTransition"), nullptr);
}

TEST_F(EffectsWithoutBanner, ABannerWithoutItsAnimationCountsAsPlayedAndIsLoggedOnce) {
    UseLibraryWhere("\"idleAnimation\": \"daiji\", \"calmAnimation\"",
                    "\"idleAnimation\": \"nowhere\", \"calmAnimation\"");
    TrelixGameController* game = PlayTwoPhases();
    Tap(*AnimalAt(0));
    Seconds(0.72 + 0.45);
    EXPECT_EQ(game->PhaseIndex(), 1); // not held under the overlay for good
    EXPECT_EQ(Find("DifficultyTransition"), nullptr);
    EXPECT_EQ(H().Log().Count("nowhere"), 1);
    TapNode(Main::PauseButton);
    EXPECT_TRUE(game->Hud().PausePopup()->ActiveSelf());
}

} // namespace
} // namespace TrelixTest
