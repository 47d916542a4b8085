// The guides over the board as the player sees them: the spotlight's four shades around a free
// animal, the shuffle guide at its button, the selection guide that hides the HUD and gives it
// back exactly, and the hand and bubble kept inside the screen.

#include "BoardTestSupport.h"
#include "data/TrelixScenePaths.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "guidance/TrelixGuidanceView.h"

namespace TrelixTest {
namespace {

namespace Main = TrelixPort::ScenePaths::Main;
using TrelixPort::Prop;

using engine::Rect;
using engine::Vec2;
using TrelixPort::TrelixGuidanceView;
using Guide = TrelixGuidanceView::Guide;

class Guidance : public BoardTest {
protected:
    // A child's rectangle in the guide root's space.
    static Rect InRoot(engine::Node* root, std::string_view child) {
        engine::Node* node = root->FindPath(child);
        EXPECT_NE(node, nullptr) << child;
        if (!node) return {};
        Vec2 size = node->GetRect().Size();
        Vec2 centre = root->WorldToLocal(node->WorldPosition());
        return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
    }
    // What shows of an animal, in the guide root's space.
    static Rect InRoot(engine::Node* root, const TrelixAnimal& animal) {
        std::array<Vec2, 4> corners;
        animal.GetVisualWorldCorners(corners);
        for (Vec2& c : corners)
            c = root->WorldToLocal(c);
        return Rect::Bounds(corners);
    }
};

TEST_F(Guidance, TheHintSpotlightsTheFreeAnimalWithFourShadesAndGoesWhenItMoves) {
    // Animal 0 faces animal 1; animal 1 is free.
    TrelixGameController* game = Play(Level({Phase({Animal(0, -200, 180), Animal(0, 200, 90)})}));
    TrelixGuidanceView& view = game->Guidance();
    ASSERT_EQ(view.Current(), Guide::Target);
    ASSERT_EQ(view.Target(), AnimalAt(1)->Rect());
    engine::Node* root = view.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "IdleTargetGuide");
    EXPECT_EQ(root->Parent(), Screen());

    const Rect animal = InRoot(root, *AnimalAt(1));
    const Vec2 lo{animal.x, animal.y}, hi = animal.Max();
    Rect screen = root->GetRect();
    Rect above = InRoot(root, "SpotlightShade0"), below = InRoot(root, "SpotlightShade1");
    Rect left = InRoot(root, "SpotlightShade2"), right = InRoot(root, "SpotlightShade3");
    // The strips tile the screen around a hole 7 to 13 units larger than the animal on each side.
    EXPECT_NEAR(above.Max().y, screen.Max().y, 0.01f);
    EXPECT_NEAR(below.y, screen.y, 0.01f);
    EXPECT_NEAR(left.x, screen.x, 0.01f);
    EXPECT_NEAR(right.Max().x, screen.Max().x, 0.01f);
    EXPECT_NEAR(left.y, below.Max().y, 0.01f);
    EXPECT_NEAR(left.Max().y, above.y, 0.01f);
    float margins[] = {lo.x - left.Max().x, right.x - hi.x, lo.y - below.Max().y, above.y - hi.y};
    for (float m : margins) {
        EXPECT_GE(m, 7 - 0.01f);
        EXPECT_LE(m, 13 + 0.01f);
    }
    auto* shade = root->FindPath("SpotlightShade0")->GetComponent<engine::Image>();
    EXPECT_NEAR(shade->GetColor().a, 80.0f / 255, 1e-4f);
    EXPECT_FALSE(shade->RaycastTarget());
    EXPECT_EQ(root->FindPath("Bubble/Message")->GetComponent<engine::Text>()->GetText(), "点击小动物");

    // The spotlight pulses, and the tap on the animal ends the guide in that frame.
    Seconds(0.1);
    EXPECT_NE(InRoot(root, "SpotlightShade2").Max().x, left.Max().x);
    Tap(*AnimalAt(1));
    EXPECT_EQ(game->CurrentGuide(), Guide::None);
    EXPECT_FALSE(game->Guidance().IsShowing());
}

TEST_F(Guidance, TheHintsBubbleCoversNoAnimalAndTheHandStaysOnItsTarget) {
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (const char* size : {"750x1334", "1080x2400", "1536x2048"}) {
        SCOPED_TRACE(size);
        Start({"--screen-size", size});
        // Animal 0 is free, turned sideways; the other two stand where the bubble usually goes,
        // above it and to its left.
        TrelixGameController* game =
            Play(Level({Phase({Animal(0, 0, 90), Animal(-60, 130, 180), Animal(60, 140, 180)})}));
        TrelixGuidanceView& view = game->Guidance();
        ASSERT_EQ(view.Current(), Guide::Target);
        ASSERT_EQ(view.Target(), AnimalAt(0)->Rect());
        engine::Node* root = view.Root();
        const Rect bubble = InRoot(root, "Bubble");
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(overlap(bubble, InRoot(root, *AnimalAt(i)))) << "the bubble covers animal " << i;
        EXPECT_TRUE(root->GetRect().Contains(bubble.Center()));
        const Vec2 target = InRoot(root, *AnimalAt(0)).Center(), hand = InRoot(root, "Hand").Center();
        EXPECT_NEAR(hand.x, target.x + 38, 0.5f);
        EXPECT_LE(hand.y, target.y - 2.4f + 0.5f);
        EXPECT_GE(hand.y, target.y - 40 - 0.5f);
        Seconds(1);
        EXPECT_EQ(InRoot(root, "Bubble").Center(), bubble.Center()) << "the bubble stays where it was put";
    }
}

TEST_F(Guidance, TheShuffleGuidePointsAtTheButtonAndLastsThreePointFourSeconds) {
    // Two animals facing each other: the entrance's hint falls back to the shuffle guide.
    TrelixGameController* game = Play(Level({Phase({Animal(0, -200, 180), Animal(0, 200, 0)})}));
    TrelixGuidanceView& view = game->Guidance();
    ASSERT_EQ(view.Current(), Guide::Shuffle);
    engine::Node* root = view.Root();
    EXPECT_EQ(root->Name(), "IdleShuffleGuide");
    EXPECT_EQ(root->FindPath("Bubble/Message")->GetComponent<engine::Text>()->GetText(),
              "试试洗牌，换个方向！");
    // The hand hangs below and right of the button's centre.
    Vec2 button = root->WorldToLocal(Find(Main::PropButton(Prop::Shuffle))->WorldPosition());
    Rect hand = InRoot(root, "Hand");
    EXPECT_NEAR(hand.Center().x, button.x + 38, 0.5f);
    EXPECT_LE(hand.Center().y, std::max(button.y - 2.4f, root->GetRect().y + 60) + 0.5f);
    // It fades between 3.0 and 3.4 s, then goes.
    Seconds(3.1);
    float alpha = root->FindPath("Hand")->GetComponent<engine::Image>()->GetColor().a;
    EXPECT_LT(alpha, 1);
    EXPECT_GT(alpha, 0);
    Seconds(0.4);
    EXPECT_EQ(view.Current(), Guide::None);
    EXPECT_EQ(Find("IdleShuffleGuide"), nullptr);

    // No button on screen: nothing is shown, and a guide already showing stays.
    view.ShowTarget(Screen(), AnimalAt(0)->AsGuideTarget());
    Find(Main::PropButton(Prop::Shuffle))->SetActive(false);
    view.ShowShuffle(Screen(), Find(Main::PropButton(Prop::Shuffle)));
    EXPECT_EQ(view.Current(), Guide::Target);
}

TEST_F(Guidance, TheSecondOfTwoGuidesInOneFrameRemainsWithItsOwnTime) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, -200, 180), Animal(200, 200, 0)})}));
    TrelixGuidanceView& view = game->Guidance();
    Seconds(2);
    view.ShowShuffle(Screen(), Find(Main::PropButton(Prop::Shuffle)));
    view.ShowTarget(Screen(), AnimalAt(1)->AsGuideTarget());
    Frames(1);
    int guides = 0;
    for (int i = 0; i < Screen()->ChildCount(); ++i)
        guides += Screen()->Child(i)->Name().find("Guide") != std::string::npos;
    EXPECT_EQ(guides, 1);
    Seconds(2); // past the first guide's 3.4 s: the target guide has its own 3.4 s
    EXPECT_EQ(view.Current(), Guide::Target);
}

TEST_F(Guidance, TheSelectionGuideHidesTheHudAndGivesItBackExactly) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, -200, 0), Animal(200, 200, 0)})}));
    // A HUD group with its own state before the guide.
    auto* top = Find(Main::TopBar)->GetOrAddComponent<engine::CanvasGroup>();
    top->SetAlpha(0.7f);
    top->SetBlocksRaycasts(false);
    bool bottomHadGroup = Find(Main::BottomBar)->GetComponent<engine::CanvasGroup>() != nullptr;

    int cancelled = 0;
    TrelixGuidanceView& view = game->Guidance();
    view.ShowSelection(Screen(), AnimalAt(0)->AsGuideTarget(), [&] { ++cancelled; });
    engine::Node* root = view.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "TargetSelectionGuide");
    for (const char* part : {"SelectionShade", "ChooseTarget", "Arrow", "Cancel", "Hand"})
        EXPECT_NE(root->FindPath(part), nullptr) << part;
    EXPECT_EQ(root->Child(root->ChildCount() - 2)->Name(), "Cancel"); // only the hand comes after it
    for (std::string_view hud : {Main::TopBar, Main::BottomBar, Main::ProgressBar}) {
        auto* group = Find(hud)->GetComponent<engine::CanvasGroup>();
        ASSERT_NE(group, nullptr) << hud;
        EXPECT_EQ(group->Alpha(), 0) << hud;
        EXPECT_FALSE(group->BlocksRaycasts()) << hud;
        EXPECT_FALSE(group->Interactable()) << hud;
    }
    // Taps pass the shade to the animals; the HUD's buttons cannot be pressed.
    TapNode(Main::PauseButton);
    EXPECT_FALSE(game->Transitioning());

    // The target runs off (not by a tap, which clears every guide): the hand goes, the rest
    // stays, the guide does not time out.
    AnimalAt(0)->MoveTo(AnimalAt(0)->Position() + Vec2{0, -1700}, 0.72f, TrelixAnimal::Move::Escape, nullptr);
    Seconds(4);
    ASSERT_TRUE(view.IsShowing());
    EXPECT_FALSE(root->FindPath("Hand")->ActiveSelf());
    EXPECT_TRUE(root->FindPath("SelectionShade")->ActiveSelf());

    TapNode("TargetSelectionGuide/Cancel");
    EXPECT_EQ(cancelled, 1);
    view.Clear();
    EXPECT_FALSE(view.IsShowing());
    EXPECT_FLOAT_EQ(top->Alpha(), 0.7f);
    EXPECT_FALSE(top->BlocksRaycasts());
    EXPECT_TRUE(top->Interactable());
    // A group the guide had to add goes again: the HUD is left as the guide found it.
    Frames(1);
    auto* bottom = Find(Main::BottomBar)->GetComponent<engine::CanvasGroup>();
    if (bottomHadGroup) {
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(bottom->Alpha(), 1);
        EXPECT_TRUE(bottom->BlocksRaycasts());
    } else {
        EXPECT_EQ(bottom, nullptr);
    }
}

TEST_F(Guidance, HandAndBubbleStayInsideTheScreenForAnAnimalAtItsEdge) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 90)})}));
    TrelixAnimal* animal = AnimalAt(0);
    // Put the animal in the lower-left corner of the screen.
    engine::Node* screen = Screen();
    Rect s = screen->GetRect();
    animal->Rect()->SetAnchoredPosition(
        animal->Rect()->Parent()->WorldToLocal(screen->LocalToWorld({s.x + 10, s.y + 10})));
    game->Guidance().ShowTarget(Screen(), animal->AsGuideTarget());
    engine::Node* root = game->Guidance().Root();
    Rect r = root->GetRect();
    Rect hand = InRoot(root, "Hand"), bubble = InRoot(root, "Bubble");
    EXPECT_GE(hand.Center().x, r.x + 58 - 0.01f);
    EXPECT_GE(hand.Center().y, r.y + 60 - 0.01f);
    EXPECT_GE(bubble.Center().x, r.x + 145 - 0.01f);
    EXPECT_GE(bubble.Center().y, r.y + 55 - 0.01f);
}

} // namespace
} // namespace TrelixTest
