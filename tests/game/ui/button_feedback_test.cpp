// The press feedback of buttons: the size change and its timing, pointers that slide off, drags,
// two fingers, re-binding, and what a button's profile (or its source record) makes of it.
#include "GameTestSupport.h"
#include "app/TrelixApp.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScrollRect.h"
#include "ui/TrelixButtonFeedback.h"
#include "ui/TrelixCocosSourceMetadata.h"
#include "ui/TrelixUI.h"

using engine::Input;
using engine::Vec2;
using TrelixPort::TrelixButtonFeedback;
using TrelixPort::TrelixUI;

namespace {

// Drives real pointer input at buttons and follows their scale, clicks and sounds frame by frame.
// The fixture writes a button sound and two feedback profiles, loads a bare canvas, installs a
// recording audio backend and only then launches the app. Buttons come either from code, which
// gives them the default feedback, or from plain images that get a source record and are then
// bound. Screen turns a node into the point to press, and ButtonSounds counts what the backend
// recorded.
class ButtonFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        _h = TrelixTest::StartEngine();
        std::filesystem::path root = _h->ResourceRoot();
        TrelixTest::WriteWav(root / "Trelix/Audio/button.wav", 0.2f);
        std::ofstream(root / "Trelix/Data/button-feedback.json") << "";
        std::filesystem::create_directories(root / "Trelix/Data");
        // A profile applies to the node whose source and path match, so a test picks one by naming
        // a node "quiet" or "slow" directly under the canvas and giving it a "start" record.
        std::ofstream(root / "Trelix/Data/button-feedback.json") << R"({"buttons": [
            {"source": "start", "path": "Canvas/quiet", "scale": 1.3, "duration": 0.2, "animate": false},
            {"source": "start", "path": "Canvas/slow", "scale": 1.2, "duration": 0.2, "animate": true}]})";
        _h->LoadSceneJson("ui", TrelixTest::UiScene);
        _canvas = _h->Find("Canvas");
        // The backend must be in place before the app launches, so that the button sounds land in
        // its record. The fixture only borrows it through the pointer.
        _audio = &engine::Audio::Install<engine::RecordingAudioBackend>();
        TrelixPort::TrelixApp::Launch(); // for the button sound
    }

    engine::Button* Make(const char* name, Vec2 at, std::function<void()> action) {
        return TrelixUI::Button(name, _canvas,
                                {.caption = "按钮",
                                 .color = engine::Color(0.2f, 0.6f, 0.2f),
                                 .size = {200, 100},
                                 .position = at,
                                 .onClick = std::move(action)});
    }

    // Gives the node a source record from the "start" template, as converted nodes carry.
    void Record(engine::Node* node, std::vector<std::string> components) {
        auto* record = node->AddComponent<TrelixPort::TrelixCocosSourceMetadata>();
        record->sourcePrefab = "start";
        record->sourceComponents = std::move(components);
        // The walk up the parents ends at the canvas, so the node passed in must be the canvas or
        // lie below it. For a direct child this leaves two records, its own and the canvas's.
        if (node == _canvas) return;
        Record(node->Parent(), {"cc.Canvas"});
    }

    Vec2 Screen(const engine::Node& node) {
        // A node made in this same frame may not be laid out yet, so the layout is brought up to
        // date before its position is read.
        engine::Canvas::ForceUpdateCanvases();
        return node.LocalToScreen({0, 0});
    }
    float ScaleOf(const engine::Node& node) { return node.LocalScale().x; }
    size_t ButtonSounds() { return _audio->PlaysOf("Trelix/Audio/button").size(); }

    std::unique_ptr<engine::testing::Harness> _h;
    engine::Node* _canvas{};
    engine::RecordingAudioBackend* _audio{};
};

TEST_F(ButtonFeedbackTest, GrowsWhilePressedAndShrinksBackOnItsTiming) {
    int clicks = 0;
    auto* button = Make("Play", {0, 0}, [&] { ++clicks; });
    auto& node = button->GetNode();
    Input::Press(Screen(node));
    _h->Frames(3); // 3 of the 6 frames of 0.1 s
    // Halfway through the time is halfway through the growth: 1 + 0.1 * 3 / 6 = 1.05.
    EXPECT_NEAR(ScaleOf(node), 1.05f, 1e-4f);
    _h->Frames(3);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.1f);
    EXPECT_FLOAT_EQ(node.LocalScale().z, 1.0f); // depth is never scaled
    _h->Frames(5);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.1f);
    EXPECT_EQ(clicks, 0);

    Input::Release(Screen(node));
    _h->Frames(3);
    EXPECT_NEAR(ScaleOf(node), 1.05f, 1e-4f);
    _h->Frames(3);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.0f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ButtonSounds(), 1u); // the sound comes with the click
    // Once the shrink has ended the feedback gives up its claim on the scale, so other code may
    // set it again.
    EXPECT_FALSE(TrelixButtonFeedback::Ensure(button)->OwnsScale());
}

TEST_F(ButtonFeedbackTest, SlidingOffShrinksItAndDoesNotClick) {
    int clicks = 0;
    auto& node = Make("Play", {0, 0}, [&] { ++clicks; })->GetNode();
    Input::Press(Screen(node));
    _h->Frames(6);
    Input::Move(Screen(node) + Vec2{0, 400});
    _h->Frames(6);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.0f);
    Input::Move(Screen(node)); // back on while still pressed: grows again
    _h->Frames(6);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.1f);
    Input::Move(Screen(node) + Vec2{0, 400});
    // One frame is too short for the shrink to finish, so the release comes in the middle of it
    // and the shrink must still run to its end.
    _h->Frames(1);
    Input::Release(Screen(node) + Vec2{0, 400});
    _h->Frames(8);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.0f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonFeedbackTest, AScrollThatStartsOnItDropsThePress) {
    auto* list = TrelixUI::Rect("List", _canvas, {.size = {600, 800}});
    // With a scroll rect on the parent, a drag that begins on the button belongs to the list.
    list->AddComponent<engine::ScrollRect>();
    int clicks = 0;
    auto* button =
        TrelixUI::Button("Item", list, {.caption = "项", .size = {200, 100}, .onClick = [&] { ++clicks; }});
    auto& node = button->GetNode();
    Vec2 at = Screen(node);
    Input::Press(at);
    _h->Frames(6);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.1f);
    Input::Move(at + Vec2{0, 30}); // past the drag threshold, still over the button
    _h->Frames(7);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.0f);
    // The pointer is still over the button here, so only the drag that began before can keep the
    // release from counting as a click.
    Input::Release(at + Vec2{0, 30});
    _h->Frames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.0f);
}

TEST_F(ButtonFeedbackTest, OnlyTheFirstFingerIsTracked) {
    auto& node = Make("Play", {0, 0}, [] {})->GetNode();
    Vec2 at = Screen(node);
    Input::Press(at, 0);
    _h->Frames(6);
    Input::Press(at + Vec2{20, 0}, 1);
    _h->Frames(1);
    Input::Release(at + Vec2{20, 0}, 1);
    // Six frames are a whole shrink, so the button would be back at 1.0 if the second finger's
    // release had counted.
    _h->Frames(6);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.1f); // the second finger's release does not end the first press
    Input::Release(at, 0);
    _h->Frames(6);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.0f);
}

TEST_F(ButtonFeedbackTest, BindingAgainReplacesTheAction) {
    std::vector<int> ran;
    auto* button = Make("Play", {0, 0}, [&] { ran.push_back(1); });
    // Make has already bound the first action; if the second were added to it and not put in its
    // place, the tap would record both 1 and 2.
    TrelixButtonFeedback::Bind(button, [&] { ran.push_back(2); });
    Input::Tap(Screen(button->GetNode()));
    _h->Frames(1);
    EXPECT_EQ(ran, std::vector<int>{2});

    // Not usable: a click runs nothing.
    button->SetInteractable(false);
    // This call does not go through pointer input, so it shows that a disabled button refuses the
    // press itself and not just the tap.
    button->Press();
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(ButtonFeedbackTest, ProfilesAndSourceRecordsDecideZoomAndSound) {
    struct Case {
        const char* name;
        std::vector<std::string> components; // the source record's; empty name list = no record
        bool record;
        float zoom;
        float duration;
        bool sound;
    };
    // The "quiet" row shows how the settings combine: its profile asks for 1.3, but "animate":
    // false brings the zoom down to 1.0 and silences it, while its duration of 0.2 is still read.
    // The "label" row loses only the zoom, since its record names no cc.Button, and keeps the
    // sound and the default duration.
    const Case cases[] = {
        {"quiet", {"cc.Sprite", "cc.Button"}, true, 1.0f, 0.2f, false}, // "animate": false
        {"slow", {"cc.Sprite", "cc.Button"}, true, 1.2f, 0.2f, true},
        {"label", {"cc.Label"}, true, 1.0f, 0.1f, true},               // not a button in its source
        {"plain", {"cc.Sprite", "cc.Button"}, true, 1.1f, 0.1f, true}, // no profile: the defaults
        {"built", {}, false, 1.1f, 0.1f, true},                        // made by code
    };
    for (const auto& c : cases) {
        auto* node = TrelixUI::Image(c.name, _canvas, {.size = {100, 100}})->NodePtr();
        // The record goes on before Bind, so it is there whenever the feedback looks up its
        // source.
        if (c.record) Record(node, c.components);
        auto* button = node->AddComponent<engine::Button>();
        int clicks = 0;
        auto* feedback = TrelixButtonFeedback::Bind(button, [&] { ++clicks; });
        EXPECT_FLOAT_EQ(feedback->Zoom(), c.zoom) << c.name;
        EXPECT_FLOAT_EQ(feedback->Duration(), c.duration) << c.name;
        EXPECT_EQ(feedback->Sound(), c.sound) << c.name;
        // The button's own transition is turned off, which leaves the feedback as the one visible
        // answer to a press, even where the zoom is 1.0.
        EXPECT_EQ(button->GetTransition(), engine::Transition::None) << c.name;

        // The backend keeps the plays of earlier cases, so each case compares counts from before
        // and after its own press.
        size_t sounds = ButtonSounds();
        button->Press();
        EXPECT_EQ(clicks, 1) << c.name << ": the action runs either way";
        EXPECT_EQ(ButtonSounds() - sounds, c.sound ? 1u : 0u) << c.name;
        engine::Destroy(node);
        _h->Frames(1);
    }
}

TEST_F(ButtonFeedbackTest, AButtonThatDoesNotZoomLeavesItsScaleToLayout) {
    auto* node = TrelixUI::Image("quiet", _canvas, {.size = {200, 100}})->NodePtr();
    Record(node, {"cc.Button"});
    TrelixButtonFeedback::Bind(node->AddComponent<engine::Button>(), [] {});
    node->SetLocalScale(0.5f);
    Input::Press(Screen(*node));
    _h->Frames(4);
    // A feedback that had stored 0.5 at the press and put it back on release would undo this
    // change.
    node->SetLocalScale(0.6f); // layout code changes it mid-press
    Input::Release(Screen(*node));
    // The profile's 0.2 s is 12 frames, so 15 leave time for a scale animation to show itself if
    // one ran.
    _h->Frames(15);
    EXPECT_FLOAT_EQ(ScaleOf(*node), 0.6f);
}

TEST_F(ButtonFeedbackTest, HidingAPressedButtonRestoresItsRestingSize) {
    auto& node = Make("Play", {0, 0}, [] {})->GetNode();
    Input::Press(Screen(node));
    _h->Frames(6);
    node.SetActive(false);
    // Read without running a frame: the size is restored by the hiding itself, because a hidden
    // node cannot be relied on to play the shrink.
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.0f);
    node.SetActive(true);
    // The finger was never lifted, yet the button does not grow again when shown; hiding it ended
    // the press.
    _h->Frames(6);
    EXPECT_FLOAT_EQ(ScaleOf(node), 1.0f);
}

TEST_F(ButtonFeedbackTest, PrepareHierarchyReachesInactiveButtons) {
    auto* hidden = TrelixUI::Rect("Popup", _canvas, {.size = {100, 100}});
    auto* image = TrelixUI::Image("Close", hidden, {.size = {50, 50}});
    auto* button = image->GetNode().AddComponent<engine::Button>();
    // Hidden before the walk, so the button is inactive through its parent, as in a popup that has
    // not been opened.
    hidden->SetActive(false);
    TrelixButtonFeedback::PrepareHierarchy(_canvas);
    EXPECT_TRUE(image->GetNode().GetComponent<TrelixButtonFeedback>());
    EXPECT_EQ(button->GetTransition(), engine::Transition::None);
}

} // namespace
