// The app's start-up and scene flow: the loading routine's schedule, the branches of scene entry,
// broken level data on the loading screen, and the single app instance.
#include "AppProbe.h"
#include "GameTestSupport.h"
#include "app/TrelixApp.h"
#include "app/TrelixLoadingView.h"
#include "data/TrelixSave.h"
#include "engine/assets/Strings.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"

#include <filesystem>

using engine::SceneManager;
using TrelixPort::TrelixApp;
using TrelixPort::TrelixAppProbe;
using TrelixPort::TrelixLoadingView;
using TrelixTest::ResourceCopy;
using TrelixTest::StartGame;

namespace {

// The app as the screens' parts see it: the way to the menu or the board, the screen root.
TrelixPort::TrelixHost& Host() {
    // Valid only once an app is launched; the instance is dereferenced without a check.
    return *TrelixAppProbe::Instance();
}

// The smallest scene these tests enter: a Canvas, which becomes the screen root, and one button.
// It has no loading view, which the schedule test without a view relies on.
constexpr const char* CanvasScene = R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "bottomUI", "children": [{"name": "start", "components": [{"type": "Image"}, {"type": "Button"}]}]}]}]})";

struct Sample {
    double time;
    float progress;
};

// Records the bar after each frame until the start scene is entered, then checks the recording at
// chosen times. This way the whole run is covered, including that the bar never moves back.
TEST(LoadingScene, FillsTheBarOnItsScheduleAndThenLoadsStart) {
    ResourceCopy root;
    root.Write("Trelix/Data/levels.json", TrelixTest::OneLevel);
    auto h = StartGame({.resourceRoot = root.Root(), .firstScene = "loading"});
    ASSERT_TRUE(h->Log().Contains("TRELIX_SCENE_FLOW loading"));
    // Turns null when the view goes with its scene, which ends the sampling without touching a
    // dead object.
    engine::Ref<TrelixLoadingView> view = SceneManager::FindObjectOfType<TrelixLoadingView>();
    ASSERT_TRUE(view && view->progressFill);

    std::vector<Sample> samples;
    double startAt = -1;
    // The 6 s limit ends a run that never reaches the start scene; `startAt` then stays at -1 and
    // fails the range check at the end.
    while (engine::Time::UnscaledTime() < 6 && startAt < 0) {
        h->Frames(1);
        if (h->Log().Contains("TRELIX_SCENE_FLOW start"))
            startAt = engine::Time::UnscaledTime();
        else if (view)
            samples.push_back({engine::Time::UnscaledTime(), view->Progress()});
    }
    // The value of the last sample not later than `t`, or -1 if there is none. The small tolerance
    // absorbs rounding in the summed frame times.
    auto at = [&](double t) {
        float p = -1;
        for (auto& s : samples)
            if (s.time <= t + 1e-6) p = s.progress;
        return p;
    };
    // The run to 0.5 lasts from 1.40 s to 2.00 s, so 1.70 s is its middle and gives 0.25. After
    // the pause the next run lasts from 2.30 s to 3.40 s; its middle, 2.85 s, gives 0.5 + 0.35 / 2
    // = 0.675.
    EXPECT_FLOAT_EQ(at(1.38), 0.0f);     // 1.25 s + 0.15 s of logo time
    EXPECT_NEAR(at(1.70), 0.25f, 0.03f); // half of the 0.6 s run to 0.5
    EXPECT_FLOAT_EQ(at(2.05), 0.5f);     // the 0.3 s pause
    EXPECT_FLOAT_EQ(at(2.28), 0.5f);
    EXPECT_NEAR(at(2.85), 0.675f, 0.02f); // half of the 1.1 s run to 0.85
    EXPECT_FLOAT_EQ(samples.back().progress, 1.0f);
    for (size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GE(samples[i].progress, samples[i - 1].progress) << "at " << samples[i].time;
        // Every preload finished long before: the bar jumps from 0.85 straight to 1.
        EXPECT_FALSE(samples[i].progress > 0.851f && samples[i].progress < 1.0f) << "at " << samples[i].time;
    }
    // The bar is full at about 3.4 s, and the start scene follows a little over a tenth of a
    // second later.
    EXPECT_GE(startAt, 3.5);
    EXPECT_LT(startAt, 3.6);
}

TEST(LoadingScene, BrokenLevelDataStopsTheBarAndShowsWhy) {
    struct Case {
        const char* name;
        const char* levels; // null: no file
        const char* message;
    };
    // The numeric cases sit at the edges of the types: 1e400 is beyond a double (about 1.8e308),
    // 1e39 fits a double but not a float (about 3.4e38), and 1e-40 lies below the smallest normal
    // float (about 1.2e-38).
    const Case cases[] = {
        {"missing", nullptr, "Converted level data was not found."},
        {"not JSON", "<levels/>", "Converted level data is invalid."},
        {"no levels", R"({"order": ["1"], "levels": []})", "Converted level data is invalid."},
        // Each of these once left the bar full for ever, or was played as if it were sound.
        {"a number beyond a double", R"({"levels": [{"id": "1", "gameX": 1e400}]})",
         "Converted level data is invalid."},
        {"a level without phases", R"({"order": ["1"], "levels": [{"id": "1"}]})",
         "Converted level data is invalid."},
        {"an empty level record", R"({"levels": [{}]})", "Converted level data is invalid."},
        {"an angle as text", R"({"levels": [{"id": "1", "phases": [{"scaleX": 1, "scaleY": 1,
            "animals": [{"angle": "90"}]}]}]})",
         "Converted level data is invalid."},
        {"an infinite 32-bit coordinate", R"({"levels": [{"id": "1", "phases": [{"scaleX": 1, "scaleY": 1,
            "animals": [{"x": 1e39}]}]}]})",
         "Converted level data is invalid."},
        {"a vanishing scale", R"({"levels": [{"id": "1", "phases": [{"scaleX": 1e-40, "scaleY": 1,
            "animals": [{}]}]}]})",
         "Converted level data is invalid."},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so no file of an earlier one is left. It comes without level
        // data, which is what the missing case relies on.
        ResourceCopy root;
        if (c.levels) root.Write("Trelix/Data/levels.json", c.levels);
        auto h = StartGame({.resourceRoot = root.Root(), .firstScene = "loading"});
        // Sound data would have led to the start scene after about 3.6 s, so its absence after 5 s
        // means that the loading has stopped.
        h->Seconds(5);
        // Exactly one: the fault is reported once, not again in each frame.
        EXPECT_EQ(h->Log().Count(c.message), 1) << c.name;
        EXPECT_FALSE(h->Log().Contains("TRELIX_SCENE_FLOW start")) << c.name;
        auto* error = h->Find("Canvas/LoadingError/Message");
        ASSERT_TRUE(error) << c.name;
        auto* text = error->GetComponent<engine::Text>();
        ASSERT_TRUE(text);
        EXPECT_NE(text->GetText().find(c.message), std::string::npos) << c.name;
        EXPECT_TRUE(error->ActiveInHierarchy());
    }
}

TEST(SceneFiles, ABrokenOneStopsTheStartWithItsReasonOnAScreenThatDoesNotNeedIt) {
    struct Case {
        const char* name;
        const char* broken;     // the scene file that cannot be read
        const char* firstScene; // where the run starts
        const char* panel;      // where the reason shows
        const char* shows;      // part of it
    };
    // When the loading scene itself is broken there is no scene Canvas to show the reason on, so
    // it appears on the app's own canvas. In the other cases the scene already on screen carries
    // it.
    const Case cases[] = {
        {"loading: not JSON", "loading", "loading", "TrelixStageApp/TrelixCanvas/LoadingError/Message",
         "Scenes/loading.json"},
        {"start: refused", "start", "loading", "Canvas/LoadingError/Message", "Scenes/start.json"},
        {"start: linked out of the root", "start", "loading", "Canvas/LoadingError/Message",
         "Scenes/start.json"},
        {"main: refused", "main", "start", "Canvas/LoadingError/Message", "Scenes/main.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceCopy root;
        root.Write("Trelix/Data/levels.json", TrelixTest::OneLevel);
        const std::filesystem::path file =
            std::filesystem::path(root.Root()) / "Scenes" / (std::string(c.broken) + ".json");
        // The link below cannot be created while a file of that name exists.
        std::filesystem::remove(file);
        // A second copy with its own start scene. Only the place the link leads to is at fault,
        // outside the game's root. It lives to the end of the turn, so the link does not dangle
        // during the run.
        TrelixTest::ResourceCopy outside;
        if (std::string(c.name).find("linked") != std::string::npos) {
            std::filesystem::create_symlink(std::filesystem::path(outside.Root()) / "Scenes" / "start.json",
                                            file);
        } else {
            root.Write("Scenes/" + std::string(c.broken) + ".json",
                       "{\"nodes\": [{\"name\": \"Canvas\", \"colour\": 1}]}");
        }
        auto h = StartGame({.resourceRoot = root.Root(), .firstScene = c.firstScene});
        h->Seconds(5);
        // The loading routine does not lead to the main scene, so this case has to ask for it from
        // the start screen.
        if (std::string(c.broken) == "main") {
            ASSERT_TRUE(h->Log().Contains("TRELIX_SCENE_FLOW start"));
            Host().ShowGame(); // what the start button asks
            h->Frames(2);
            Host().ShowGame(); // pressed again: one reason on screen, not two
            h->Frames(2);
        }
        // The flow line is written on entering a scene, so its absence shows that the broken one
        // was never entered.
        EXPECT_FALSE(h->Log().Contains(std::string("TRELIX_SCENE_FLOW ") + c.broken));
        EXPECT_TRUE(h->Log().Contains(c.shows)) << "the reason is logged";
        engine::Node* message = h->Find(c.panel);
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->ActiveInHierarchy());
        const std::string text = message->GetComponent<engine::Text>()->GetText();
        // The message opens with the text from the string table and then names the faulty file.
        EXPECT_TRUE(text.starts_with(engine::Strings::Get("loading.scene_fault"))) << text;
        EXPECT_NE(text.find(c.shows), std::string::npos) << text;
        // Goes from the message up past its panel to the canvas and counts the visible panels
        // there. Only active ones count, so a hidden leftover does no harm.
        int panels = 0;
        for (int i = 0; i < message->Parent()->Parent()->ChildCount(); ++i)
            panels += message->Parent()->Parent()->Child(i)->Name() == "LoadingError" &&
                      message->Parent()->Parent()->Child(i)->ActiveSelf();
        EXPECT_EQ(panels, 1);
    }
}

// Starts the engine without the app, so each test chooses the scene, and its JSON, that the app
// first meets.
class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root.Write("Trelix/Data/levels.json", TrelixTest::OneLevel);
        _h = TrelixTest::StartEngine({.resourceRoot = _root.Root()});
    }

    void Enter(const char* name, const char* json = CanvasScene) {
        _h->LoadSceneJson(name, json);
        // The app is launched only after the first scene is loaded. For later scenes the existing
        // app enters them by itself when they load.
        if (!TrelixAppProbe::Instance()) TrelixApp::Launch();
    }

    ResourceCopy _root;
    std::unique_ptr<engine::testing::Harness> _h;
};

// The log keeps the name as it was given, while the GameController shows that the scene was bound
// as the main one.
TEST_F(SceneFlowTest, SceneNamesAreComparedInLowerCase) {
    Enter("MAIN");
    EXPECT_TRUE(_h->Log().Contains("TRELIX_SCENE_FLOW MAIN"));
    EXPECT_TRUE(_h->Find("Canvas/GameController"));
    EXPECT_EQ(Host().ScreenRoot(), _h->Find("Canvas"));
}

TEST_F(SceneFlowTest, OnlyTheStartSceneHidesTheNativeLoadingScreen) {
    Enter("gallery"); // neither loading, start nor main: bound as the start scene
    EXPECT_FALSE(_h->Find("Canvas/GameController"));
    // Long enough for the start scene, where the hiding happens between 1.4 s and 1.6 s after
    // entry, as the second half checks. The unknown scene must not trigger it although it is bound
    // the same way.
    _h->Seconds(1.6);
    EXPECT_FALSE(TrelixAppProbe::NativeLoadingHidden(*TrelixAppProbe::Instance()));

    Enter("start");
    _h->Seconds(1.4);
    EXPECT_FALSE(TrelixAppProbe::NativeLoadingHidden(*TrelixAppProbe::Instance()));
    _h->Seconds(0.2);
    EXPECT_TRUE(TrelixAppProbe::NativeLoadingHidden(*TrelixAppProbe::Instance()));
}

TEST_F(SceneFlowTest, ASceneWithoutCanvasIsReportedAndTheNextEntersNormally) {
    Enter("bare", R"({"nodes": [{"name": "Root"}]})");
    EXPECT_TRUE(_h->Log().Contains("Scene bare does not contain its converted Cocos Canvas."));
    ASSERT_TRUE(TrelixAppProbe::Instance());
    // The app lives on without a screen root, so callers of ScreenRoot have to expect null here.
    EXPECT_EQ(Host().ScreenRoot(), nullptr);

    Enter("main");
    EXPECT_TRUE(_h->Find("Canvas/GameController"));
}

TEST_F(SceneFlowTest, EnteringASceneClosesTheModalAndClearsTheOverlay) {
    Enter("start");
    auto* app = TrelixAppProbe::Instance();
    engine::Input::RaiseBack(); // nothing open on the start screen: a modal asks whether to leave
    // Held as a reference that turns null on destruction, so the check after the scene change sees
    // whether the node has really gone.
    engine::Ref<engine::Node> modal = TrelixAppProbe::Modal(*app);
    ASSERT_TRUE(modal);
    engine::Ref<engine::Node> overlayChild = engine::Node::Create("Toast", TrelixAppProbe::OverlayRoot(*app));

    Enter("main");
    // Destroyed nodes are gone only after the frame, so the references are checked after it.
    _h->Frames(1);
    EXPECT_FALSE(modal);
    EXPECT_FALSE(overlayChild);
    EXPECT_EQ(TrelixAppProbe::Modal(*app), nullptr);
    // Only the overlay's children are cleared; the root itself stays for the next scene.
    EXPECT_TRUE(TrelixAppProbe::OverlayRoot(*app));
}

TEST_F(SceneFlowTest, TheLevelDataIsReadOnce) {
    Enter("start");
    ASSERT_TRUE(TrelixAppProbe::Database(*TrelixAppProbe::Instance()));
    // With the file gone and the cache emptied, a second read could only fail and log its message.
    // The silence below shows that the app kept the database it had.
    std::filesystem::remove(std::filesystem::path(_root.Root()) / "Trelix/Data/levels.json");
    engine::Resources::ClearCache();
    Enter("start");
    Enter("main");
    EXPECT_FALSE(_h->Log().Contains("Converted level data"));
    EXPECT_TRUE(_h->Find("Canvas/GameController"));
}

TEST_F(SceneFlowTest, ThereIsOnlyEverOneApp) {
    Enter("start");
    auto* first = TrelixAppProbe::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetNode().Name(), "TrelixStageApp");

    // A later app destroys its own node at once and leaves the first in place.
    engine::Ref<engine::Node> other = engine::Node::Create("Other");
    other->AddComponent<TrelixApp>();
    _h->Frames(1);
    EXPECT_FALSE(other);
    EXPECT_EQ(TrelixAppProbe::Instance(), first);

    TrelixApp::Launch();
    EXPECT_EQ(SceneManager::FindObjectsOfType<TrelixApp>().size(), 1u);
    // Neither the second app nor the second Launch may enter the scene again, so its line stays
    // the only one.
    EXPECT_EQ(_h->Log().Count("TRELIX_SCENE_FLOW start"), 1);
}

TEST_F(SceneFlowTest, ADestroyedAppNoLongerEntersScenes) {
    Enter("start");
    engine::Destroy(TrelixAppProbe::Instance()->GetNode());
    _h->Frames(1);
    // The line from entering the start scene would otherwise satisfy the search below.
    _h->Log().Clear();
    // Loaded directly, because Enter would launch a new app now that the instance is gone.
    _h->LoadSceneJson("main", CanvasScene);
    _h->Frames(1);
    EXPECT_FALSE(_h->Log().Contains("TRELIX_SCENE_FLOW"));
    EXPECT_FALSE(_h->Find("Canvas/GameController"));
}

TEST(LoadingScene, WithoutItsViewTheRoutineKeepsItsSchedule) {
    ResourceCopy root;
    root.Write("Trelix/Data/levels.json", TrelixTest::OneLevel);
    root.Write("Scenes/loading.json", CanvasScene);
    auto h = StartGame({.resourceRoot = root.Root(), .firstScene = "loading"});
    // The same window as with the view: nothing by 3.45 s, and the start scene entered by 3.60 s.
    // A missing view may neither stop the routine nor speed it up.
    h->Seconds(3.45);
    EXPECT_FALSE(h->Log().Contains("TRELIX_SCENE_FLOW start"));
    h->Seconds(0.15);
    EXPECT_TRUE(h->Log().Contains("TRELIX_SCENE_FLOW start"));
}

TEST(SceneFlowLaunch, AnAppPlacedInTheSceneMakesLaunchCreateNothing) {
    ResourceCopy root;
    root.Write("Trelix/Data/levels.json", TrelixTest::OneLevel);
    auto h = TrelixTest::StartEngine({.resourceRoot = root.Root()});
    h->LoadSceneJson("start", R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}]},
                                           {"name": "PlacedApp", "components": [{"type": "TrelixApp"}]}]})");
    // Launch must find the app that came with the scene. Its node keeps its own name, and no
    // TrelixStageApp node is made beside it.
    TrelixApp::Launch();
    EXPECT_EQ(SceneManager::FindObjectsOfType<TrelixApp>().size(), 1u);
    EXPECT_FALSE(h->Find("TrelixStageApp"));
    ASSERT_TRUE(TrelixAppProbe::Instance());
    EXPECT_EQ(TrelixAppProbe::Instance()->GetNode().Name(), "PlacedApp");
}

} // namespace
