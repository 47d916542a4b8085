// The back button (Android's, Escape on desktop) on the real scenes: it closes what is open, the
// top-most first, pauses the board when nothing is open, and on the start screen asks whether to leave.
#include "AppProbe.h"
#include "BoardTestSupport.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Application.h"
#include "engine/ui/Input.h"
#include "ui/TrelixUI.h"

namespace TrelixTest {
namespace {

namespace Start = TrelixPort::ScenePaths::Start;
namespace Main = TrelixPort::ScenePaths::Main;

// The tests here drive one rule: a press closes at most one thing. Each therefore checks both what
// closed and what stayed as it was.
class BackButton : public BoardTest {
protected:
    void Back() {
        // Raising the button is followed by one frame, so that the press has been handled before
        // the caller checks the result.
        engine::Input::RaiseBack();
        Frames(1);
    }
    bool Shown(std::string_view path) const {
        engine::Node* node = Find(path);
        // A node that does not exist counts as not shown, the same as one hidden by itself or by a
        // parent.
        return node && node->ActiveInHierarchy();
    }
    bool PauseShown() const {
        engine::Node* pause = Game()->Hud().PausePopup();
        return pause && pause->ActiveInHierarchy();
    }
};

TEST_F(BackButton, OnTheBoardItClosesTheModalThenPausesAndUnpausesAndDoesNothingOnceWon) {
    Seconds(0.5);
    // No button of the board opens a modal yet: the app's own builder puts one over it.
    TrelixPort::TrelixAppProbe::CreateModal(*App(), "分享", {600, 380});
    Back();
    EXPECT_EQ(TrelixPort::TrelixAppProbe::Modal(*App()), nullptr);
    EXPECT_FALSE(PauseShown()) << "closing the modal is all one press does";

    Back();
    EXPECT_TRUE(PauseShown());
    EXPECT_TRUE(Game()->Transitioning());
    Back();
    EXPECT_FALSE(PauseShown());
    EXPECT_FALSE(Game()->Transitioning());

    // Another popup of the board (on the popup layer, taking taps) closes before the pause opens.
    engine::Node* props = engine::Node::Create("daoju_pop", Screen());
    TrelixPort::TrelixUI::SetLayer(props, TrelixPort::TrelixUI::PopupSortingOrder,
                                   TrelixPort::TrelixUI::Input::Takes);
    Back();
    EXPECT_FALSE(props->ActiveSelf());
    EXPECT_FALSE(PauseShown());

    Game()->Win();
    Seconds(1);
    Back();
    EXPECT_FALSE(PauseShown()) << "the result screen decides where a won level goes";
}

TEST_F(BackButton, InTheLastPhasesClosingPauseNothingPausesAndTheWinShowsNoCombo) {
    TrelixGameController* game =
        Play(Level({Phase({Animal(-150, 0, 180), Animal(0, 0, 180), Animal(150, 0, 180)})}));
    for (int i = 0; i < 3; ++i)
        Tap(*game->AnimalAt(i));
    Seconds(0.75); // every animal is out: the 0.35 s before the win has begun
    ASSERT_EQ(game->Remaining(), 0);
    ASSERT_FALSE(game->Ended());
    ASSERT_TRUE(Find(Main::Combo)->ActiveSelf());
    Back();
    EXPECT_FALSE(PauseShown());
    TapNode(Main::PauseButton);
    EXPECT_FALSE(PauseShown());

    Seconds(0.5);
    ASSERT_TRUE(game->Ended());
    EXPECT_TRUE(Shown(Main::VictoryScreen));
    EXPECT_FALSE(PauseShown()) << "nothing of the pause stays under the victory screen";
    EXPECT_FALSE(Find(Main::Combo)->ActiveSelf()) << "the combo badge would show through the victory screen";
}

TEST_F(BackButton, WhileAToolWaitsForItsAnimalItCancelsTheChoiceAndOnlyThenPauses) {
    Seconds(0.5);
    TapAt(ScreenOf(*Find(Main::PropButton(TrelixPort::Prop::Remove))));
    ASSERT_EQ(Game()->CurrentGuide(), TrelixPort::TrelixGuidanceView::Guide::Selection);
    Back();
    EXPECT_EQ(Game()->CurrentGuide(), TrelixPort::TrelixGuidanceView::Guide::None);
    EXPECT_EQ(Game()->CurrentToolMode(), TrelixPort::ToolMode::None);
    EXPECT_FALSE(PauseShown()) << "cancelling the choice is all one press does";
    Back();
    EXPECT_TRUE(PauseShown());
}

TEST_F(BackButton, OnTheStartScreenItClosesTheTopPopupFirstAndOtherwiseAsksWhetherToLeave) {
    Start({}, "start");
    Seconds(0.5);
    H().Log().Clear();
    auto exitAsked = [&] {
        engine::Node* modal = TrelixPort::TrelixAppProbe::Modal(*App());
        return modal && modal->FindPath("Window/Quit") != nullptr;
    };
    Back();
    EXPECT_TRUE(exitAsked()) << "nothing open: back asks before leaving";
    Back();
    EXPECT_EQ(TrelixPort::TrelixAppProbe::Modal(*App()), nullptr) << "back again keeps the game";
    EXPECT_FALSE(engine::Application::Get().IsQuitting());

    // Two popups and a modal over each other, which taps cannot stack (each popup's mask holds
    // them): from the app's own builders.
    TrelixPort::TrelixAppProbe::ShowScenePopup(*App(), Start::RegionPopup);
    TrelixPort::TrelixAppProbe::ShowScenePopup(*App(), Start::LimitPopup);
    TrelixPort::TrelixAppProbe::CreateModal(*App(), "联系客服", {600, 380});
    Back();
    EXPECT_EQ(TrelixPort::TrelixAppProbe::Modal(*App()), nullptr);
    EXPECT_TRUE(Shown(Start::LimitPopup) && Shown(Start::RegionPopup));
    Back();
    EXPECT_FALSE(Shown(Start::LimitPopup));
    EXPECT_TRUE(Shown(Start::RegionPopup));
    Back();
    EXPECT_FALSE(Shown(Start::RegionPopup));
    EXPECT_FALSE(exitAsked());
    Back();
    ASSERT_TRUE(exitAsked());
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "start");
    EXPECT_FALSE(H().Log().Contains("TRELIX_SCENE_FLOW"));
}

} // namespace
} // namespace TrelixTest
