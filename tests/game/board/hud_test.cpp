// The main scene's HUD as the controller binds it: the badge, the combo label, the prop counts, the
// pause popup (and a phase that empties while it is open), the toast.

#include "BoardTestSupport.h"
#include "GameTestSupport.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Errors.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <span>

using TrelixPort::Prop;
namespace TrelixTest {
namespace {

namespace Main = TrelixPort::ScenePaths::Main;

class BoardHud : public BoardTest {};

TEST_F(BoardHud, TheBadgeShowsTheSavedLevelAndTheLabelsThePropCounts) {
    TrelixPort::TrelixSave::SetLevel(12);
    TrelixPort::TrelixSave::SetProp(Prop::Ufo, 7);
    Host()->ShowGame();
    Frames(2);
    TrelixGameController* game = Game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(TextOf(Find(Main::LevelLabel)), "第 12 关");
    EXPECT_EQ(TextOf(Find(Main::PropLabel(Prop::Rotate))), "3");
    EXPECT_EQ(TextOf(Find(Main::PropLabel(Prop::Ufo))), "7");
    EXPECT_EQ(TextOf(Find(Main::PropLabel(Prop::Shuffle))), "3");
    EXPECT_EQ(TextOf(Find(Main::PropLabel(Prop::Remove))), "3");
    EXPECT_EQ(game->Hud().PropLabel(TrelixPort::Prop::Ufo),
              Find(Main::PropLabel(Prop::Ufo))->GetComponent<engine::Text>());

    // Each badge reads at a glance: a small "×" before the count, both inside the badge's ring
    // (whose width is the badge's, less a ring of a tenth on each side).
    for (Prop prop : {Prop::Rotate, Prop::Ufo, Prop::Shuffle, Prop::Remove}) {
        SCOPED_TRACE(Main::PropLabel(prop));
        auto* count = Find(Main::PropLabel(prop))->GetComponent<engine::Text>();
        engine::Node* ring = count->GetNode().Parent();
        auto* times = ring->Find("Times")->GetComponent<engine::Text>();
        EXPECT_EQ(times->GetText(), "×");
        EXPECT_LT(times->RenderedFontSize(), count->RenderedFontSize() * 0.75f);
        engine::Rect inner = ring->GetRect();
        float rim = inner.width * 0.1f;
        for (engine::Text* text : {times, count}) {
            engine::Vec2 size = text->GetPreferredValues(text->GetText());
            engine::Vec2 centre = ring->WorldToLocal(text->GetNode().WorldPosition());
            EXPECT_GE(centre.x - size.x / 2, inner.x + rim) << text->GetText();
            EXPECT_LE(centre.x + size.x / 2, inner.x + inner.width - rim) << text->GetText();
        }
        EXPECT_LT(ring->WorldToLocal(times->GetNode().WorldPosition()).x,
                  ring->WorldToLocal(count->GetNode().WorldPosition()).x);
    }

    // Spending a prop rewrites its label.
    EXPECT_TRUE(game->Tools().ConsumeProp(TrelixPort::Prop::Ufo));
    EXPECT_EQ(TextOf(Find(Main::PropLabel(Prop::Ufo))), "6");

    // The combo label keeps room for four digits and starts empty and hidden with its node.
    auto* combo = Find(Main::ComboNumber)->GetComponent<engine::Text>();
    EXPECT_EQ(combo->GetText(), "");
    EXPECT_GE(combo->GetNode().GetRect().width, combo->GetPreferredValues("9999").x + 1);
    EXPECT_FALSE(Find(Main::Combo)->ActiveSelf());
    EXPECT_FALSE(Find(Main::ComboMask)->ActiveSelf());

    // The nodes that have no function here are hidden.
    for (std::string_view path : std::span(Main::Unused).first(3)) {
        ASSERT_NE(Find(path), nullptr) << path;
        EXPECT_FALSE(Find(path)->ActiveSelf()) << path;
    }
}

TEST_F(BoardHud, TheMainSceneCarriesEveryNodeTheHudBinds) {
    for (std::string_view path : Main::Bound)
        if (path != Main::PausePopup) {
            EXPECT_NE(Find(path), nullptr) << path;
        }
    for (std::string_view path : std::span(Main::Unused).first(3))
        EXPECT_NE(Find(path), nullptr) << path;
    // The pause popup leaves the scene canvas on its first opening: look for it wherever it is.
    engine::Node* popup = Game()->Hud().PausePopup() ? Game()->Hud().PausePopup() : Find(Main::PausePopup);
    ASSERT_NE(popup, nullptr);
    for (std::string_view path : Main::PauseButtons) {
        engine::Node* node = popup->FindPath(path);
        ASSERT_NE(node, nullptr) << path;
        EXPECT_NE(node->GetComponent<engine::Button>(), nullptr) << path;
    }
    for (std::string_view path :
         {Main::PauseButton, Main::RestartButton, Main::PropButton(Prop::Rotate), Main::PropButton(Prop::Ufo),
          Main::PropButton(Prop::Shuffle), Main::PropButton(Prop::Remove)}) {
        engine::Node* node = Find(path);
        ASSERT_NE(node, nullptr) << path;
        EXPECT_NE(node->GetComponent<engine::Button>(), nullptr) << path;
    }
}

TEST_F(BoardHud, AMainSceneWithoutItsLevelAreaCannotBeShown) {
    Find(Main::LevelArea)->SetName("elsewhere");
    engine::Node* node = engine::Node::Create("GameController", Screen());
    auto* game = node->AddComponent<TrelixGameController>();
    try {
        game->InitializeCocosScene(App(), Level({Phase({Animal(0, 0, 0)})}), Screen());
        FAIL() << "expected the missing level area to stop the level";
    } catch (const engine::InvalidOperation& e) {
        EXPECT_EQ(std::string(e.what()), "Cocos main scene is missing " + std::string(Main::LevelArea) + ".");
    }
    EXPECT_TRUE(game->Board().Animals().empty());
}

// ---- Pause popup -----------------------------------------------------------------------------------

TEST_F(BoardHud, ThePausePopupHoldsTheBoardAndMovesToItsCanvasOnce) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180), Animal(200, 0, 180)})}));
    engine::Node* popup = Find(Main::PausePopup);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->ActiveSelf());

    TapNode(Main::PauseButton);
    EXPECT_TRUE(popup->ActiveInHierarchy());
    EXPECT_TRUE(game->Transitioning());
    ASSERT_NE(game->Hud().PauseCanvas(), nullptr);
    engine::Node* pauseCanvas = &game->Hud().PauseCanvas()->GetNode();
    EXPECT_EQ(pauseCanvas->Name(), "TrelixPauseCanvas");
    EXPECT_EQ(popup->Parent(), pauseCanvas);
    EXPECT_EQ(game->Hud().PauseCanvas()->SortingOrder(), 300);

    // Taps on the board do nothing while it is open.
    TrelixAnimal* animal = game->AnimalAt(0);
    EXPECT_EQ(game->IsTapTarget(animal, ScreenOf(*animal)), false);
    game->OnAnimalTapped(animal);
    EXPECT_FALSE(animal->IsMoving());

    // "继续" closes it; opening it again keeps it where it is, and each button acts once a press.
    auto* resume = popup->FindPath(Main::PauseResume)->GetComponent<engine::Button>();
    ASSERT_NE(resume, nullptr);
    TapAt(ScreenOf(resume->GetNode()));
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_FALSE(game->Transitioning());
    game->ShowCocosPause();
    game->ShowCocosPause();
    EXPECT_EQ(popup->Parent(), pauseCanvas);
    EXPECT_EQ(resume->OnClick().ListenerCount(), 1);
    resume->Press();
    EXPECT_FALSE(game->Transitioning());
    Tap(*animal);
    EXPECT_TRUE(animal->IsMoving());

    // The backdrop closes it too; "返回首页" leads to the start screen.
    game->ShowCocosPause();
    TapAt(ScreenOf(*popup->FindPath(Main::PauseBackdrop), {-300, 500}));
    EXPECT_FALSE(popup->ActiveSelf());
    game->ShowCocosPause();
    TapAt(ScreenOf(*popup->FindPath(Main::PauseMenu)));
    Frames(2);
    EXPECT_TRUE(H().Log().Contains("TRELIX_SCENE_FLOW start"));
}

TEST_F(BoardHud, APhaseThatEmptiesWhileThePopupIsOpenCompletesWhenItCloses) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)}), Phase({Animal(0, 0, 180)})}));
    Tap(*game->AnimalAt(0));
    TapNode(Main::PauseButton); // the animal is on its way out as the popup opens
    Seconds(2);
    EXPECT_EQ(game->Remaining(), 0);
    EXPECT_EQ(game->PhaseIndex(), 0); // held while the popup is open
    EXPECT_EQ(Played("right"), 0);

    TapAt(ScreenOf(*game->Hud().PausePopup()->FindPath(Main::PauseResume)));
    EXPECT_TRUE(game->Transitioning());
    EXPECT_EQ(Played("right"), 1);
    Seconds(0.4 + 1.25); // the completion pause, then the difficulty banner
    EXPECT_EQ(game->PhaseIndex(), 1);
    EXPECT_EQ(game->Remaining(), 1);

    // Closing the popup while a completion already runs starts no second one.
    Seconds(0.4);
    Tap(*game->AnimalAt(0));
    Seconds(0.75);
    ASSERT_TRUE(game->Transitioning());
    game->ShowCocosPause();
    game->CloseCocosPause(game->Hud().PausePopup());
    Seconds(0.4);
    EXPECT_TRUE(game->Ended());
    EXPECT_EQ(Played("right"), 2);
    EXPECT_EQ(Played("win"), 1);
}

TEST_F(BoardHud, ARestartReloadsTheSameLevel) {
    engine::Ref<TrelixGameController> game = Game();
    ASSERT_TRUE(game);
    std::string id = game->Level().id;
    TapNode(Main::RestartButton);
    Frames(2);
    EXPECT_FALSE(game); // the scene was loaded again, with a new controller
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->Level().id, id);
}

// ---- Toast -----------------------------------------------------------------------------------------

TEST_F(BoardHud, ANewToastReplacesTheOldOneAndStaysItsFullTime) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)})}));
    game->Hud().Toast("第一条");
    Seconds(1.0);
    game->Hud().Toast("第二条");
    Frames(1);
    std::vector<engine::Node*> toasts;
    for (int i = 0; i < Screen()->ChildCount(); ++i)
        if (Screen()->Child(i)->Name() == "Toast") toasts.push_back(Screen()->Child(i));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(TextOf(toasts[0]->Find("Message")), "第二条");
    EXPECT_FALSE(toasts[0]->GetComponent<engine::Image>()->RaycastTarget());

    Seconds(1.5); // 2.5 s after the first, 1.5 s after the second: still there
    EXPECT_TRUE(game->Hud().ToastObject());
    Seconds(0.15);
    EXPECT_FALSE(game->Hud().ToastObject());
    EXPECT_EQ(Find("Toast"), nullptr);

    // Taps pass through a toast.
    game->Hud().Toast("提示");
    Frames(1);
    Tap(*game->AnimalAt(0));
    EXPECT_TRUE(game->AnimalAt(0)->IsMoving());
}

TEST_F(BoardHud, HudButtonsClearTheGuideAndCancelAPendingSelectionFirst) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)})}));
    EXPECT_EQ(game->CurrentGuide(), TrelixGameController::GuideKind::Target); // the entrance's hint
    game->SetToolMode(TrelixPort::ToolMode::Remove);
    TapNode(Main::PauseButton);
    EXPECT_EQ(game->CurrentGuide(), TrelixGameController::GuideKind::None);
    EXPECT_EQ(game->CurrentToolMode(), TrelixPort::ToolMode::None);
}

} // namespace
} // namespace TrelixTest
