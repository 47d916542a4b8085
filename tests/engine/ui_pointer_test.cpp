// Pointer events: down/up/enter/exit bubbling to the nearest handler, clicks only when press and
// release land on the same object, drags past the threshold cancelling the click, buttons and
// canvas-group interactability, faults in handlers, and the "back" event.

#include "engine/core/Errors.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScrollRect.h"
#include "ui_test_support.h"

#include <string>
#include <vector>

using namespace engine;
using namespace uitest;

namespace {

// Feeds synthetic presses, moves and releases through the input layer and compares the exact order
// in which handlers were called. The probe components append to this one list, which the fixture
// empties before each test. Input::Press, Move and Release are followed by Input::Dispatch before
// the outcome is checked, while TapNow delivers a whole tap by itself. The remaining tests look at
// effects instead of the list: button click counts, tint, logged faults, back listeners and the
// creation of the event system.
std::vector<std::string> g_events;

// Records every pointer event it gets as "tag:event".
struct Probe : Component,
               IPointerDownHandler,
               IPointerUpHandler,
               IPointerEnterHandler,
               IPointerExitHandler,
               IPointerClickHandler {
    std::string tag;
    // The tag tells several probes in one scene apart in the shared list.
    explicit Probe(std::string t = "probe") : tag(std::move(t)) {}
    void OnPointerDown(PointerEventData&) override { g_events.push_back(tag + ":down"); }
    void OnPointerUp(PointerEventData&) override { g_events.push_back(tag + ":up"); }
    void OnPointerEnter(PointerEventData&) override { g_events.push_back(tag + ":enter"); }
    void OnPointerExit(PointerEventData&) override { g_events.push_back(tag + ":exit"); }
    void OnPointerClick(PointerEventData&) override { g_events.push_back(tag + ":click"); }
};

// Uses a fixed prefix rather than a tag, which is enough while a scene holds one of these.
struct DragProbe : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    void OnBeginDrag(PointerEventData&) override { g_events.push_back("drag:begin"); }
    void OnDrag(PointerEventData&) override { g_events.push_back("drag:move"); }
    void OnEndDrag(PointerEventData&) override { g_events.push_back("drag:end"); }
};

using Events = std::vector<std::string>;

struct PointerTest : ::testing::Test {
    void SetUp() override {
        // The list is a global and outlives the fixture, so events from the previous test would
        // otherwise stay in it.
        g_events.clear();
        root = &MakeCanvas("Canvas")->GetNode();
    }
    // Being a member, the harness is constructed before SetUp runs, so it is there when the canvas
    // is made.
    engine::testing::Harness h;
    Node* root{nullptr};
};

} // namespace

TEST_F(PointerTest, EventsBubbleToTheNearestHandlerAndTouchesEnterAndExit) {
    Node* panel = MakeRect("panel", root, 0, 0, 300, 300);
    panel->AddComponent<Probe>("panel");
    Image* icon = MakeImage("icon", panel, 10, 10, 100, 100); // no handler of its own
    // A disabled handler counts as no handler: the event passes the icon's probe and goes up to
    // the panel.
    icon->GetNode().AddComponent<Probe>("icon")->SetEnabled(false);
    Input::TapNow({50, 50});
    EXPECT_EQ(g_events, (Events{"panel:enter", "panel:down", "panel:up", "panel:click", "panel:exit"}));
}

TEST_F(PointerTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    MakeImage("a", root, 0, 0, 100, 100)->GetNode().AddComponent<Probe>("a");
    MakeImage("b", root, 200, 0, 100, 100)->GetNode().AddComponent<Probe>("b");
    Input::Press({50, 50});
    Input::Move({250, 50});
    Input::Release({250, 50});
    Input::Dispatch();
    // The release goes to "a", which took the press, although the pointer is over "b" by then. "b"
    // sees enter and exit but no up, and neither object gets a click.
    EXPECT_EQ(g_events, (Events{"a:enter", "a:down", "a:exit", "b:enter", "a:up", "b:exit"}));
    // Sliding back onto the pressed object before the release clicks it.
    g_events.clear();
    Input::Press({50, 50});
    Input::Move({250, 50});
    Input::Move({60, 50});
    Input::Release({60, 50});
    Input::Dispatch();
    EXPECT_EQ(g_events.back(), "a:exit");
    // Searches the whole list because the position of the click among the other events is not what
    // this case is about.
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "a:click"), g_events.end());
}

TEST_F(PointerTest, DragPastTheThresholdCancelsTheClick) {
    Node* list = MakeRect("list", root, 0, 0, 400, 400);
    list->AddComponent<DragProbe>();
    MakeImage("item", list, 0, 0, 400, 100)->GetNode().AddComponent<Probe>("item");
    struct Case {
        float distance;
        Events events;
    };
    // The threshold is 10, so 9 is still a tap and 11 is a drag. Both end at y 59 or 61, inside
    // the 100-high item, so the click is lost to the drag and not to leaving the item. When the
    // drag begins the item gets its up at once, before the first drag:move, and no second one at
    // the release. The item has no drag handler, so the drag goes to the list above it.
    const Case cases[] = {
        {9, {"item:enter", "item:down", "item:up", "item:click", "item:exit"}},
        {11, {"item:enter", "item:down", "drag:begin", "item:up", "drag:move", "drag:end", "item:exit"}},
    };
    for (const auto& c : cases) {
        g_events.clear();
        Input::Press({100, 50});
        Input::Move({100, 50 + c.distance});
        Input::Release({100, 50 + c.distance});
        Input::Dispatch();
        EXPECT_EQ(g_events, c.events) << "moved " << c.distance;
    }
    EXPECT_EQ(EventSystem::Current()->DragThreshold(), 10);
}

TEST_F(PointerTest, TwoFingersArePointersOfTheirOwn) {
    MakeImage("a", root, 0, 0, 100, 100)->GetNode().AddComponent<Probe>("a");
    MakeImage("b", root, 200, 0, 100, 100)->GetNode().AddComponent<Probe>("b");
    Input::Press({50, 50}, 0);
    Input::Press({250, 50}, 1);
    Input::Release({250, 50}, 1);
    Input::Dispatch();
    // Finger 0 is still down, so "a" has no up or exit yet, while finger 1 completes its own click
    // on "b".
    EXPECT_EQ(g_events, (Events{"a:enter", "a:down", "b:enter", "b:down", "b:up", "b:click", "b:exit"}));
    ASSERT_TRUE(EventSystem::Current()->Pointer(0));
    EXPECT_TRUE(EventSystem::Current()->Pointer(0)->pressed);
    // A released touch is forgotten: its pointer is gone, not merely marked as not pressed.
    EXPECT_FALSE(EventSystem::Current()->Pointer(1));
}

TEST_F(PointerTest, ButtonsClickWhenInteractableAndNotBlockedByTheirGroups) {
    Image* image = MakeImage("button", root, 0, 0, 100, 100);
    auto* button = image->GetNode().AddComponent<Button>();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    Input::TapNow({50, 50});
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    Input::TapNow({50, 50});
    EXPECT_EQ(clicks, 1);
    // Switched back on so that the next tap can be stopped by the group alone.
    button->SetInteractable(true);

    // The group sits on the canvas root, an ancestor of the button, so this checks that the block
    // reaches descendants.
    auto* group = root->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Input::TapNow({50, 50});
    EXPECT_EQ(clicks, 1);
    group->SetInteractable(true);

    // RemoveAllListeners leaves only what is added afterwards.
    button->OnClick().RemoveAllListeners();
    int second = 0;
    button->OnClick().AddListener([&] { ++second; });
    Input::TapNow({50, 50});
    // The first listener was removed, so its count stays while the new one gets the tap.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(PointerTest, AFaultInOneListenerIsLoggedAndTheOthersStillRun) {
    auto* button = MakeImage("button", root, 0, 0, 100, 100)->GetNode().AddComponent<Button>();
    int after = 0;
    // Added before the counting listener, so the second runs only if the exception is caught per
    // listener and does not end the whole round. It must not escape TapNow either, or the test
    // would fail there.
    button->OnClick().AddListener([] { throw InvalidOperation("Level data is missing."); });
    button->OnClick().AddListener([&] { ++after; });
    Input::TapNow({50, 50});
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(h.Log().Contains("Level data is missing."));
}

TEST_F(PointerTest, ColorTintFollowsPressAndTransitionNoneLeavesTheGraphicAlone) {
    Image* image = MakeImage("button", root, 0, 0, 100, 100);
    auto* button = image->GetNode().AddComponent<Button>();
    // Press without release keeps the button held, which is the state whose tint is checked; a
    // full tap would already have returned to normal.
    Input::Press({50, 50});
    Input::Dispatch();
    EXPECT_EQ(image->Tint(), button->Colors().pressed);
    Input::Release({50, 50});
    Input::Dispatch();
    EXPECT_EQ(image->Tint(), button->Colors().normal);
    // The same press is repeated without a transition, and the tint must now be white.
    button->SetTransition(Transition::None);
    Input::Press({50, 50});
    Input::Dispatch();
    EXPECT_EQ(image->Tint(), Color::White());
}

TEST_F(PointerTest, BackListenersHearTheBackEvent) {
    int backs = 0;
    int id = Input::AddBackListener([&] { ++backs; });
    Input::RaiseBack();
    // The id returned on adding is the handle for removal; the second RaiseBack must then leave
    // the count at 1.
    Input::RemoveBackListener(id);
    Input::RaiseBack();
    EXPECT_EQ(backs, 1);
}

TEST_F(PointerTest, AnEventSystemIsMadeWhenNoneExists) {
    // Making a canvas in SetUp does not create an event system; the first input does, even though
    // this tap at (1, 1) has no graphic to hit.
    EXPECT_EQ(EventSystem::Current(), nullptr);
    Input::TapNow({1, 1});
    ASSERT_NE(EventSystem::Current(), nullptr);
    EXPECT_EQ(EventSystem::Current()->GetNode().Name(), "EventSystem");
    EXPECT_NE(EventSystem::Current()->GetComponent<StandaloneInputModule>(), nullptr);
    // Ensure hands back the existing system instead of making a second one.
    EXPECT_EQ(EventSystem::Ensure(), EventSystem::Current());
}
