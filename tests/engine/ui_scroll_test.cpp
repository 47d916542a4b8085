// Scroll views: dragging the content, clamping at the ends, the normalised position, inertia after
// a release, stopping, and the wheel.

#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "ui_test_support.h"

using namespace engine;
using namespace uitest;

namespace {

// A 300-high viewport at (100, 100) with a 1000-high content anchored at its top, 10 rows.
struct ScrollTest : ::testing::Test {
    void SetUp() override {
        Node* root = &MakeCanvas("Canvas")->GetNode();
        Image* view = MakeImage("viewport", root, 100, 100, 300, 300);
        view->GetNode().AddComponent<Mask>();
        content = Node::Create("content", &view->GetNode());
        content->SetAnchors({0.5f, 1}, {0.5f, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({300, 1000});
        for (int i = 0; i < 10; ++i)
            MakeImage("row", content, 0, 1000 - 100.0f * (i + 1), 300, 90);
        scroll = view->GetNode().AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        scroll->SetMovementType(MovementType::Clamped);
    }
    void Drag(Vec2 from, Vec2 to) {
        Input::Press(from);
        Input::Move(from + Vec2{0, to.y > from.y ? 11.0f : -11.0f}); // past the threshold
        Input::Move(to);
        Input::Release(to);
        Input::Dispatch();
    }
    engine::testing::Harness h;
    Node* content{nullptr};
    ScrollRect* scroll{nullptr};
};

} // namespace

TEST_F(ScrollTest, DraggingMovesTheContentAndClampsAtTheEnds) {
    scroll->SetInertia(false);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f); // at the top
    Drag({250, 200}, {250, 350});
    EXPECT_NEAR(content->AnchoredPosition().y, 150 - 11, 0.01f); // what followed the threshold
    EXPECT_NEAR(content->AnchoredPosition().x, 0, 0.01f);        // not horizontal
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 139.0f / 700, 1e-3f);
    Drag({250, 120}, {250, 1300}); // far past the bottom end
    EXPECT_NEAR(content->AnchoredPosition().y, 700, 0.01f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4f);
    Drag({250, 380}, {250, -900}); // and past the top end
    EXPECT_NEAR(content->AnchoredPosition().y, 0, 0.01f);
}

TEST_F(ScrollTest, NormalizedPositionMovesTheContent) {
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->AnchoredPosition().y, 700, 0.01f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->AnchoredPosition().y, 350, 0.01f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0.5f, 1e-4f);
}

TEST_F(ScrollTest, InertiaGlidesAfterAReleaseUntilStopped) {
    Input::Press({250, 150});
    Input::Dispatch();
    h.Frames(1);
    for (int i = 1; i <= 6; ++i) { // a quick upward swipe, 30 units a frame
        Input::Move({250, 150.0f + 30 * i});
        Input::Dispatch();
        h.Frames(1);
    }
    Input::Release({250, 330});
    Input::Dispatch();
    const float released = content->AnchoredPosition().y;
    EXPECT_GT(scroll->Velocity().y, 500);
    h.Frames(10);
    const float glided = content->AnchoredPosition().y;
    EXPECT_GT(glided, released + 20);
    scroll->StopMovement();
    h.Frames(10);
    EXPECT_EQ(content->AnchoredPosition().y, glided);
    EXPECT_EQ(scroll->Velocity(), Vec2{});
}

TEST_F(ScrollTest, TheWheelScrollsBySensitivityAndAButtonInTheListLosesItsClick) {
    scroll->SetScrollSensitivity(35);
    PointerInput wheel;
    wheel.phase = PointerPhase::Scroll;
    wheel.pointerId = PointerEventData::MouseId;
    wheel.position = {250, 250};
    wheel.scroll = {0, -2}; // two lines down
    Input::Queue(wheel);
    Input::Dispatch();
    EXPECT_NEAR(content->AnchoredPosition().y, 70, 0.01f);

    int clicks = 0;
    auto* button = content->Child(2)->AddComponent<Button>();
    button->OnClick().AddListener([&] { ++clicks; });
    scroll->SetInertia(false);
    const Vec2 onRow = content->Child(2)->LocalToScreen(content->Child(2)->GetRect().Center());
    Input::TapNow(onRow);
    EXPECT_EQ(clicks, 1);
    Drag(onRow, onRow + Vec2{0, 40});
    EXPECT_EQ(clicks, 1); // the drag took the press
}

// The drag threshold is 10 reference units whatever the screen's density: a finger's jitter of a
// few units on a button in the list keeps its click and leaves the list still; a move past the
// threshold scrolls instead (the list follows from where the threshold was crossed) and the button
// lets go of the press.
TEST(ScrollDensity, AButtonInAListKeepsItsClickUnderTheThresholdAndScrollsPastIt) {
    struct Case {
        float scale;              // screen pixels per reference unit
        std::vector<float> moves; // where the finger goes while pressed, in units above the press
        float scrolled;           // how far the list moves up
    };
    const Case cases[]{
        {1, {6, -3, 4}, 0},
        {2.88f, {6, -3, 4}, 0},
        {1, {14, 40}, 26},
        {2.88f, {14, 40}, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << ", first move " << c.moves[0]);
        engine::testing::Harness h;
        Canvas* canvas = MakeCanvas("Canvas");
        canvas->SetScaleFactor(c.scale);
        canvas->UpdateRoot();
        Image* view = MakeImage("viewport", &canvas->GetNode(), 10, 10, 200, 300);
        view->GetNode().AddComponent<Mask>();
        Node* content = MakeRect("content", &view->GetNode(), 0, -300, 200, 600);
        Image* row = MakeImage("row", content, 0, 400, 200, 100);
        int clicks = 0;
        row->GetNode().AddComponent<Button>()->OnClick().AddListener([&] { ++clicks; });
        auto* scroll = view->GetNode().AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        scroll->SetInertia(false);
        scroll->SetMovementType(MovementType::Clamped);

        const Vec2 press = row->GetNode().LocalToScreen(row->GetNode().GetRect().Center());
        Input::Press(press);
        for (float units : c.moves)
            Input::Move(press + Vec2{0, units * c.scale});
        Input::Release(press + Vec2{0, c.moves.back() * c.scale});
        Input::Dispatch();
        EXPECT_EQ(clicks, c.scrolled == 0 ? 1 : 0);
        EXPECT_NEAR(content->AnchoredPosition().y, -300 + c.scrolled, 0.01f);
    }
}
