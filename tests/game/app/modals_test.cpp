// The app's overlays, opened by the scene's share button or through the app's own builders
// (TrelixAppProbe) on a small scene, and then met as a player meets them: path lookup into the authored
// screen, a modal that a tap on its backdrop closes and a tap on its window keeps, notices that replace each
// other, and authored popups with the mask that catches the taps behind them.
#include "AppProbe.h"
#include "GameTestSupport.h"
#include "app/TrelixApp.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "ui/TrelixCocosWidgets.h"
#include "ui/TrelixUI.h"

using engine::Node;
using TrelixPort::TrelixApp;
using Probe = TrelixPort::TrelixAppProbe;
using TrelixPort::TrelixUI;
using TrelixTest::TextOf;

namespace {

// A start screen with popups nested as the converted scenes nest them. "skinnode" sits two levels
// down; "twin" exists twice, the first in pre-order inside "first"'s subtree, and "echo" twice below
// the top, the first in pre-order deeper than the other; "settingNode/kuang" holds "close";
// "diqu_pop" has a "mask2" but no "mask". The menu's share button, bound as on the start screen,
// opens its message modal.
constexpr const char* PopupScene = R"({"nodes": [{"name": "Canvas", "components": [
    {"type": "Canvas"},
    {"type": "CanvasScaler", "fields": {"scaleMode": "ScaleWithScreenSize", "referenceResolution": [750, 1334]}},
    {"type": "GraphicRaycaster"}],
  "children": [
    {"name": "under", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
     "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "bottomUI", "children": [{"name": "btn_share", "sizeDelta": [80, 80], "anchoredPosition": [0, -500],
     "components": [{"type": "Image"}, {"type": "Button"}]}]},
    {"name": "first", "children": [{"name": "deep", "children": [{"name": "twin", "sizeDelta": [11, 11]}, {"name": "echo"}]}]},
    {"name": "twin", "sizeDelta": [22, 22]},
    {"name": "holder", "active": false, "children": [{"name": "skinnode"}]},
    {"name": "settingNode", "children": [{"name": "kuang", "children": [{"name": "close"}]}]},
    {"name": "close"},
    {"name": "plain", "components": [{"type": "Image"}]},
    {"name": "diqu_pop", "active": false, "sizeDelta": [300, 300], "children": [
      {"name": "mask2", "sizeDelta": [10, 10], "components": [{"type": "Image", "fields": {"raycastTarget": false}}]},
      {"name": "bg", "sizeDelta": [10, 10], "components": [{"type": "Image", "fields": {"raycastTarget": false}}]}]},
    {"name": "after", "children": [{"name": "echo"}]}
  ]}]})";

class Overlays : public ::testing::Test {
protected:
    void SetUp() override {
        _root.Write("Trelix/Data/levels.json", TrelixTest::OneLevel);
        _h = TrelixTest::StartEngine({.resourceRoot = _root.Root()});
        _h->LoadSceneJson("gallery", PopupScene);
        TrelixApp::Launch();
        _h->Frames(1);
    }

    TrelixApp& App() { return *Probe::Instance(); }
    // The app as the screens' parts see it.
    TrelixPort::TrelixHost& Host() { return App(); }
    // As the app's bindings look a node up (a single name also below the top).
    Node* Lookup(std::string_view path) {
        return TrelixPort::TrelixCocosWidgets::FindInScene(Host().ScreenRoot(), path);
    }
    Node* Find(std::string_view path) { return _h->Find(std::string("Canvas/") + std::string(path)); }
    // A tap at a point of the 750 x 1334 design canvas (1 unit = 1 pixel at the harness's screen).
    void TapAt(engine::Vec2 point) {
        engine::Input::Tap(point);
        _h->Frames(1);
    }
    void TapCentreOf(Node* node) {
        ASSERT_TRUE(node);
        auto corners = node->WorldCorners();
        TapAt((corners[0] + corners[2]) / 2);
    }
    TrelixTest::ResourceCopy _root;
    std::unique_ptr<engine::testing::Harness> _h;
};

TEST_F(Overlays, PathLookupWalksChildrenAndOnlyASingleNameSearchesDeeper) {
    struct Case {
        const char* path;
        const char* expected; // full path of the node found, or null
    };
    const Case cases[] = {
        {"skinnode", "Canvas/holder/skinnode"}, // nested under an inactive node
        {"settingNode/kuang/close", "Canvas/settingNode/kuang/close"},
        {"close", "Canvas/close"}, // a direct child comes first
        {"twin", "Canvas/twin"},   // the direct child before any deeper one
        {"deep", "Canvas/first/deep"},
        {"echo", "Canvas/first/deep/echo"}, // pre-order: a child's subtree before its later siblings
        {"kuang/close", nullptr},           // several names: direct children only
        {"settingNode/close", nullptr},
        {"missing", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        Node* node = Lookup(c.path);
        EXPECT_EQ(node ? node->Path() : "none", c.expected ? c.expected : "none") << c.path;
    }
    EXPECT_EQ(TrelixPort::TrelixCocosWidgets::FindInScene(nullptr, "twin"), nullptr);
}

TEST_F(Overlays, AModalIsBuiltAsAWindowOverADimmedBackdropOnThePopupLayer) {
    Node* window = Probe::CreateModal(App(), "联系客服", {600, 380});
    ASSERT_TRUE(window);
    Node* modal = Find("Modal");
    ASSERT_TRUE(modal);
    EXPECT_EQ(window, Find("Modal/Window"));
    EXPECT_EQ(Probe::Modal(App()), modal);

    _h->Seconds(0.5); // past the window's entrance
    EXPECT_EQ(modal->GetRect().Size(), Find("")->GetRect().Size());
    auto* layer = modal->GetComponent<engine::Canvas>();
    ASSERT_TRUE(layer);
    EXPECT_TRUE(layer->OverrideSorting());
    EXPECT_EQ(layer->SortingOrder(), TrelixUI::PopupSortingOrder);
    EXPECT_TRUE(modal->GetComponent<engine::GraphicRaycaster>());
    EXPECT_EQ(modal->GetComponent<engine::Image>()->GetColor(), engine::Color(0, 0, 0, 0.58f));
    EXPECT_EQ(window->GetRect().Size(), engine::Vec2(600, 380));
    EXPECT_EQ(window->GetComponent<engine::Image>()->GetColor(), engine::Color(1, 0.87f, 0.63f));

    Node* title = Find("Modal/Window/Title");
    EXPECT_EQ(TextOf(title), "联系客服");
    EXPECT_EQ(title->GetRect().Size(), engine::Vec2(480, 80));
    EXPECT_EQ(title->AnchoredPosition(), engine::Vec2(0, 132));
    auto* titleText = title->GetComponent<engine::Text>();
    EXPECT_TRUE(titleText->Bold());
    EXPECT_EQ(titleText->FontSize(), 42);
    EXPECT_EQ(titleText->GetColor(), engine::Color(0.62f, 0.19f, 0.04f));

    Node* close = Find("Modal/Window/Close");
    EXPECT_EQ(TextOf(close->Find("Label")), "×");
    EXPECT_EQ(close->GetRect().Size(), engine::Vec2(66, 66));
    EXPECT_EQ(close->AnchoredPosition(), engine::Vec2(252, 142));
    EXPECT_EQ(close->GetComponent<engine::Image>()->GetColor(), engine::Color(0.9f, 0.25f, 0.18f));
}

TEST_F(Overlays, ATapOnTheWindowKeepsTheModalAndTheBackdropOrTheCrossCloseIt) {
    Probe::CreateModal(App(), "标题", {600, 380});
    _h->Seconds(0.5);
    engine::Ref<Node> modal = Find("Modal");
    int underClicks = 0;
    Find("under")->GetComponent<engine::Button>()->OnClick().AddListener([&] { ++underClicks; });

    TapCentreOf(Find("Modal/Window"));
    TapAt({375 + 250, 667 - 150}); // inside the window, near its lower-right corner
    EXPECT_TRUE(modal && modal->ActiveSelf());
    EXPECT_EQ(Probe::Modal(App()), modal.Get());

    TapAt({60, 1200}); // the dim backdrop, far from the window
    EXPECT_FALSE(modal);
    EXPECT_EQ(Probe::Modal(App()), nullptr);
    EXPECT_EQ(underClicks, 0) << "the backdrop takes the tap; the screen below never sees it";

    Probe::CreateModal(App(), "标题", {600, 380});
    _h->Seconds(0.5);
    engine::Ref<Node> second = Find("Modal");
    TapCentreOf(Find("Modal/Window/Close"));
    EXPECT_FALSE(second);
    TapAt({60, 1200});
    EXPECT_EQ(underClicks, 1) << "with the modal gone the screen takes taps again";
}

TEST_F(Overlays, AClosedOrReplacedModalIsGoneAtOnceNotAtTheEndOfTheFrame) {
    engine::Ref<Node> first = Probe::CreateModal(App(), "一", {400, 300})->Parent();
    Node* second = Probe::CreateModal(App(), "二", {400, 300})->Parent();
    // Within the same frame: only the new modal is active and found.
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(Find("Modal"), second);
    EXPECT_EQ(Lookup("Title"), Find("Modal/Window/Title"));
    EXPECT_EQ(TextOf(Lookup("Title")), "二");

    Host().CloseModal();
    EXPECT_FALSE(second->ActiveInHierarchy());
    EXPECT_EQ(Lookup("Modal"), nullptr);
    _h->Frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(Find("")->Find("Modal"), nullptr);
}

TEST_F(Overlays, AMessageModalSaysItsMessageAndItsButtonClosesIt) {
    TapCentreOf(Find(TrelixPort::ScenePaths::Start::ShareButton)); // the menu's share button
    _h->Seconds(0.5);
    Node* window = Find("Modal/Window");
    EXPECT_EQ(window->GetRect().Size(), engine::Vec2(600, 380));
    Node* message = window->Find("Message");
    EXPECT_EQ(TextOf(message), "分享功能将在平台接口接入后开放");
    EXPECT_EQ(message->GetRect().Size(), engine::Vec2(520, 120));
    EXPECT_EQ(message->AnchoredPosition(), engine::Vec2(0, 15));
    EXPECT_EQ(message->GetComponent<engine::Text>()->GetColor(), engine::Color(0.45f, 0.16f, 0.05f));

    // The window has two "Close" buttons: the cross first, then the caption button.
    Node* ok = window->Child(window->ChildCount() - 1);
    EXPECT_EQ(ok->Name(), "Close");
    EXPECT_EQ(TextOf(ok->Find("Label")), "知道了");
    EXPECT_EQ(ok->GetRect().Size(), engine::Vec2(260, 72));
    EXPECT_EQ(ok->AnchoredPosition(), engine::Vec2(0, -110));
    EXPECT_EQ(ok->GetComponent<engine::Image>()->GetColor(), engine::Color(1, 0.5f, 0.08f));
    engine::Ref<Node> modal = Find("Modal");
    TapCentreOf(ok);
    EXPECT_FALSE(modal);
}

TEST_F(Overlays, ANewNoticeReplacesTheShownOneAndLivesItsFullTime) {
    Probe::ShowNotice(App(), "第一条");
    engine::Ref<Node> first = Probe::Notice(App());
    _h->Seconds(1.0);
    Probe::ShowNotice(App(), "激励视频播放完成");
    engine::Ref<Node> second = Probe::Notice(App());
    EXPECT_FALSE(first->ActiveSelf()) << "the old notice is not drawn for the rest of the frame";
    _h->Frames(1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Name(), "CollectionNotice");
    EXPECT_EQ(TextOf(second->Find("Message")), "激励视频播放完成");
    EXPECT_EQ(second->GetRect().Size(), engine::Vec2(570, 90));
    EXPECT_EQ(second->AnchoredPosition(), engine::Vec2(0, -390));
    EXPECT_EQ(second->GetComponent<engine::Image>()->GetColor(), engine::Color(0, 0, 0, 0.85f));
    auto* layer = second->GetComponent<engine::Canvas>();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->SortingOrder(), TrelixUI::ToastSortingOrder);

    // It does not catch taps: the screen below gets them.
    int underClicks = 0;
    Find("under")->GetComponent<engine::Button>()->OnClick().AddListener([&] { ++underClicks; });
    TapCentreOf(second.Get());
    EXPECT_EQ(underClicks, 1);

    // The first notice's timer does not take the second with it; the second's own 2.5 s do.
    _h->Seconds(2.5 - 1.0 / 60 - 0.1);
    EXPECT_TRUE(second);
    _h->Seconds(0.15);
    EXPECT_FALSE(second);
}

TEST_F(Overlays, AShownPopupCoversItsParentOnThePopupLayerWithItsMaskCatchingTaps) {
    Probe::ShowScenePopup(App(), "diqu_pop");
    Node* popup = Find("diqu_pop");
    EXPECT_TRUE(popup->ActiveSelf());
    EXPECT_EQ(popup->GetRect().Size(), Find("")->GetRect().Size());
    EXPECT_EQ(popup->SiblingIndex(), Find("")->ChildCount() - 1);
    auto* layer = popup->GetComponent<engine::Canvas>();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->SortingOrder(), TrelixUI::PopupSortingOrder);
    // "mask2" is the first of the mask names present; "bg" is left as it was.
    Node* mask = popup->Find("mask2");
    EXPECT_EQ(mask->GetRect().Size(), popup->GetRect().Size());
    EXPECT_TRUE(mask->GetComponent<engine::Image>()->RaycastTarget());
    EXPECT_FALSE(popup->Find("bg")->GetComponent<engine::Image>()->RaycastTarget());
    EXPECT_EQ(popup->Find("bg")->GetRect().Size(), engine::Vec2(10, 10));

    int underClicks = 0;
    Find("under")->GetComponent<engine::Button>()->OnClick().AddListener([&] { ++underClicks; });
    TapAt({40, 40});
    EXPECT_EQ(underClicks, 0);

    Probe::HideScenePopup(App(), "diqu_pop");
    EXPECT_FALSE(popup->ActiveSelf());
    TapAt({40, 40});
    EXPECT_EQ(underClicks, 1);

    // The popup shown last is drawn over every sibling; missing paths do nothing.
    Probe::ShowScenePopup(App(), "plain");
    EXPECT_EQ(Find("plain")->SiblingIndex(), Find("")->ChildCount() - 1);
    Probe::ShowScenePopup(App(), "nowhere");
    Probe::HideScenePopup(App(), "nowhere");
    TrelixPort::TrelixCocosWidgets::StretchPopupMask(nullptr);
}

TEST_F(Overlays, BindButtonNeedsAButtonWhileBindImageButtonAddsOne) {
    int clicks = 0;
    Probe::BindButton(App(), "plain", [&] { ++clicks; });
    EXPECT_EQ(Find("plain")->GetComponent<engine::Button>(), nullptr);
    TapCentreOf(Find("plain"));
    EXPECT_EQ(clicks, 0);

    Probe::BindImageButton(App(), "plain", [&] { ++clicks; });
    auto* button = Find("plain")->GetComponent<engine::Button>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->TargetGraphic(), Find("plain")->GetComponent<engine::Image>());
    TapCentreOf(Find("plain"));
    EXPECT_EQ(clicks, 1);

    // A later binding replaces the earlier action.
    Probe::BindButton(App(), "plain", [&] { clicks += 10; });
    TapCentreOf(Find("plain"));
    EXPECT_EQ(clicks, 11);
    Probe::BindButton(App(), "nowhere", [&] { ++clicks; });
    Probe::BindImageButton(App(), "nowhere", [&] { ++clicks; });
}

} // namespace
