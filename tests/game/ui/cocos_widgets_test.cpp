// The authored-scene widget operations on nodes of the real main scene.

#include "BoardTestSupport.h"
#include "data/TrelixCollectionData.h"
#include "data/TrelixScenePaths.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutSwitches.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/TrelixCocosWidgets.h"
#include "ui/TrelixUI.h"

namespace TrelixTest {
namespace {

namespace Main = TrelixPort::ScenePaths::Main;

using TrelixPort::TrelixCocosWidgets;

// Calls the widget helpers on nodes of the running main scene and checks the state they leave
// behind. Most tests first put a node into a wrong state, such as hidden, badly scaled or still
// moving, so that a helper which merely skipped a setting would fail. The binding test goes
// further and taps the node on screen, which takes the click through real input.
class BoardWidgets : public BoardTest {};

TEST_F(BoardWidgets, BindMakesAPlainNodeAButtonThatClicksWithSound) {
    engine::Image* image = TrelixPort::TrelixUI::Image("Plain", Screen(), {.size = {200, 100}});
    // Without raycasts the image cannot be hit, so the taps below work only if Bind turns them on
    // again.
    image->SetRaycastTarget(false);
    // On its own layer that takes input, the node receives the taps in place of the screen content
    // around it.
    TrelixPort::TrelixUI::SetLayer(&image->GetNode(), 300, TrelixPort::TrelixUI::Input::Takes);
    int clicks = 0;
    TrelixCocosWidgets::Bind(Screen(), "Plain", [&] { ++clicks; });
    TrelixCocosWidgets::Bind(Screen(), "Missing", [&] { ++clicks; }); // ignored
    auto* button = image->GetNode().GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(image->RaycastTarget());
    EXPECT_EQ(button->TargetGraphic(), image);
    TapAt(ScreenOf(image->GetNode()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Played("button"), 1);
    // Binding again replaces the action.
    TrelixCocosWidgets::Bind(Screen(), "Plain", [&] { clicks += 10; });
    TapAt(ScreenOf(image->GetNode()));
    // The count goes from 1 to 11; it would be 12 if the first action still ran beside the new
    // one.
    EXPECT_EQ(clicks, 11);
}

TEST_F(BoardWidgets, LabelShowsAndRestylesAnAuthoredTextAndDescriptionsShrinkBeforeTheyCut) {
    // This is the same node that the badge's "levellabel" names below, so the checks on it show
    // that the authored text is reused and no new one is made.
    engine::Node* node = Find(Main::LevelLabel);
    node->SetActive(false);
    node->SetLocalScale(0.5f);
    engine::Text* text = TrelixCocosWidgets::Label(Find(Main::LevelBadge), "levellabel", "标签", {120, 40},
                                                   30, engine::TextAlignment::MiddleLeft);
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_EQ(node->LocalScale(), engine::Vec3(1, 1, 1));
    EXPECT_EQ(node->SizeDelta(), engine::Vec2(120, 40));
    EXPECT_EQ(text->GetText(), "标签");
    EXPECT_TRUE(text->Bold());
    EXPECT_FALSE(text->WordWrapping());
    EXPECT_EQ(text->Overflow(), engine::TextOverflow::Ellipsis);
    EXPECT_EQ(text->GetFont(), TrelixPort::TrelixUI::Font());

    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "这是一段很长的宠物介绍文字，";
    engine::Text* description = TrelixCocosWidgets::CollectionDescription(
        Find(Main::LevelBadge), "levellabel", longText, {200, 80}, {0, -28});
    // The call lands on the text that Label has just styled, so it must undo the bold face and the
    // missing wrapping as well as set its own values.
    EXPECT_TRUE(description->WordWrapping());
    EXPECT_FALSE(description->Bold());
    EXPECT_EQ(description->Overflow(), engine::TextOverflow::Truncate);
    // The text is too long for the 200 by 80 box at any allowed size, so the font goes down to its
    // floor of 13 and the rest is cut.
    EXPECT_FLOAT_EQ(description->RenderedFontSize(), 13);
    description->SetText("短");
    // The size is worked out again for each text: a short one returns to the full 22 without
    // another call to the helper.
    EXPECT_FLOAT_EQ(description->RenderedFontSize(), 22);
}

TEST_F(BoardWidgets, PictureShowsACatalogSprite) {
    engine::Node* holder = TrelixPort::TrelixUI::Rect("Holder", Screen(), {.size = {10, 10}});
    holder->SetActive(false);
    TrelixPort::TrelixCollectionItem pet;
    pet.sprite = "Trelix/Pets/1";
    engine::Image* image = TrelixCocosWidgets::Picture(Screen(), "Holder", pet, {275, 200});
    EXPECT_TRUE(holder->ActiveSelf());
    EXPECT_EQ(holder->SizeDelta(), engine::Vec2(275, 200));
    EXPECT_NE(image->GetSprite(), nullptr);
    EXPECT_TRUE(image->PreserveAspect());
    // A picture is only for show and must not catch taps meant for what lies behind it.
    EXPECT_FALSE(image->RaycastTarget());
}

TEST_F(BoardWidgets, TopContentAndScrollSetUpAClampedVerticalList) {
    engine::Node* owner = TrelixPort::TrelixUI::Rect("List", Screen(), {.size = {450, 490}});
    engine::Node* content =
        TrelixPort::TrelixUI::Rect("group", owner, {.size = {10, 10}, .position = {30, 40}});
    // A layout group and a fitter would keep overwriting the size and places set by hand, so
    // TopContent has to switch both off.
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    auto* fitter = content->AddComponent<engine::ContentSizeFitter>();
    TrelixCocosWidgets::TopContent(content, 440, 880);
    EXPECT_FALSE(layout->Enabled());
    EXPECT_FALSE(fitter->Enabled());
    EXPECT_EQ(content->AnchorMin(), engine::Vec2(0.5f, 1));
    EXPECT_EQ(content->Pivot(), engine::Vec2(0.5f, 1));
    // With anchor and pivot both at the top centre, a zero offset puts the content's top edge on
    // its parent's top edge; the old offset of (30, 40) is gone.
    EXPECT_EQ(content->AnchoredPosition(), engine::Vec2(0, 0));

    auto* existing = owner->AddComponent<engine::ScrollRect>();
    // Speed left from an earlier scroll would make the new list drift as it opens, so Scroll must
    // clear it.
    existing->SetVelocity({0, 300});
    engine::ScrollRect* scroll = TrelixCocosWidgets::Scroll(owner, owner, content);
    EXPECT_EQ(scroll, existing);
    EXPECT_FALSE(scroll->Horizontal());
    EXPECT_TRUE(scroll->Vertical());
    EXPECT_EQ(scroll->Movement(), engine::MovementType::Clamped);
    EXPECT_EQ(scroll->Content(), content);
    EXPECT_FLOAT_EQ(scroll->ScrollSensitivity(), 35);
    EXPECT_EQ(scroll->Velocity(), engine::Vec2(0, 0));
}

} // namespace
} // namespace TrelixTest
