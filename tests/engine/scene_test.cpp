// Scenes: the file format, references between objects, faults named by file and place, and
// loading with survivors and a single notification.

#include "engine/core/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SerializedFields.h"
#include "engine/testing/Harness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {
// A file names these values by the lowercase strings listed in Widget::Deserialize, so a new value
// also needs a pair there before a scene can use it.
enum class Mode { Off, Slow, Fast };

// Shared log written by Widget's Awake and OnDestroy. Entries keep call order, so comparing the
// whole vector checks the sequence and the absence of extra calls as well as the calls themselves.
std::vector<std::string> g_events;

// Has one member for each kind of value the field reader handles. The initial values differ from
// those FullScene gives the Widget on Panel, so a read that did nothing would show up as a failed
// comparison.
struct Widget : Component {
    float speed{1};
    int count{0};
    bool flag{false};
    std::string label{"default"};
    Color tint;
    Vec2 offset;
    Vec3 scale{1, 1, 1};
    std::string sprite;
    Mode mode{Mode::Off};
    Ref<Node> target;
    Ref<Widget> peer;
    std::vector<Ref<Node>> items;
    // Recorded inside Awake because a check after loading would see a resolved peer even if it had
    // been filled in too late.
    bool peerSeenInAwake{false};

    // The key strings here are the names used under "fields" in a scene, and they end up in fault
    // messages, as in "fields/count: expected a whole number".
    void Deserialize(SerializedFields& f) override {
        f.Read("speed", speed);
        f.Read("count", count);
        f.Read("flag", flag);
        f.Read("label", label);
        f.Read("tint", tint);
        f.Read("offset", offset);
        f.Read("scale", scale);
        // Read differently from label because the text must have the form of a resource path:
        // "../secret" is reported as a fault instead of being stored.
        f.ReadResourcePath("sprite", sprite);
        f.ReadEnum("mode", mode, {{"off", Mode::Off}, {"slow", Mode::Slow}, {"fast", Mode::Fast}});
        f.Read("target", target);
        // The file gives a node path here too, but the reference resolves to the Widget on that
        // node. A node that exists without a Widget is a fault of its own.
        f.Read("peer", peer);
        f.Read("items", items);
    }
    void Awake() override {
        peerSeenInAwake = static_cast<bool>(peer);
        g_events.push_back("Awake " + GetNode().Path());
    }
    void OnDestroy() override { g_events.push_back("OnDestroy " + GetNode().Path()); }
};

struct Plain : Component {};

// The directory has to exist first, since an ofstream does not create one. The stream is a
// temporary that closes at the end of its statement, so the text is on disk before the caller asks
// for the scene.
void WriteScene(const std::string& root, const std::string& name, const std::string& json) {
    std::filesystem::create_directories(root + "/Scenes");
    std::ofstream(root + "/Scenes/" + name + ".json") << json;
}

struct SceneTest : ::testing::Test {
    // Both types must be registered before a scene is parsed, because an unregistered "type"
    // string is a fault. The log is cleared so that events from an earlier test cannot leak into
    // this one.
    void SetUp() override {
        g_events.clear();
        RegisterComponent<Widget>("Widget");
        ENGINE_REGISTER_COMPONENT(Plain);
    }
    engine::testing::Harness h;
};

// Panel refers to Hidden and Deep, which come later in the text, so its references can't be
// resolved by a single pass that looks up nodes as it reaches them.
const char* FullScene = R"({
  "nodes": [
    { "name": "Canvas", "sizeDelta": [750, 1334], "anchoredPosition": [375, 667],
      "components": [ { "type": "Plain" } ],
      "children": [
        { "name": "Panel", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-50, -100],
          "pivot": [0.5, 1], "rotation": 15, "scale": [2, 3, 1],
          "components": [ { "type": "Widget", "fields": {
              "speed": 2.5, "count": 7, "flag": true, "label": "开始", "tint": "#FF800080",
              "offset": [3, -4], "scale": [5, 6], "sprite": "Trelix/UI/logo", "mode": "fast",
              "target": "Canvas/Hidden/Deep", "peer": "Canvas/Hidden", "items": ["Canvas", null, "Canvas/Panel"] } } ] },
        { "name": "Hidden", "active": false,
          "components": [ { "type": "Widget", "enabled": false, "fields": { "tint": [0.25, 0.5, 1] } } ],
          "children": [ { "name": "Deep" } ] }
      ] }
  ]
})";
} // namespace

TEST_F(SceneTest, BuildsNodesComponentsFieldsAndReferences) {
    Scene& scene = h.LoadSceneJson("menu", FullScene);
    EXPECT_EQ(scene.Name(), "menu");
    ASSERT_EQ(scene.RootNodes().size(), 1u);
    Node* panel = scene.FindPath("Canvas/Panel");
    Node* hidden = scene.FindPath("Canvas/Hidden");
    ASSERT_TRUE(panel && hidden);

    EXPECT_EQ(panel->AnchorMax(), Vec2(1, 1));
    EXPECT_EQ(panel->Pivot(), Vec2(0.5f, 1));
    EXPECT_EQ(panel->LocalRotation(), 15);
    EXPECT_EQ(panel->LocalScale(), Vec3(2, 3, 1));
    // Panel's anchors span the whole 750 x 1334 parent and its sizeDelta is added to that span:
    // 750 - 50 = 700 and 1334 - 100 = 1234.
    EXPECT_EQ(panel->GetRect().Size(), Vec2(700, 1234));
    EXPECT_FALSE(hidden->ActiveSelf());

    auto* w = panel->GetComponent<Widget>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->speed, 2.5f);
    EXPECT_EQ(w->count, 7);
    EXPECT_TRUE(w->flag);
    EXPECT_EQ(w->label, "开始");
    // The text form is #RRGGBBAA, so "#FF800080" has 0x80 = 128 for both green and alpha.
    EXPECT_NEAR(w->tint.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(w->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(w->offset, Vec2(3, -4));
    EXPECT_EQ(w->scale, Vec3(5, 6, 1)); // two values keep z
    EXPECT_EQ(w->sprite, "Trelix/UI/logo");
    EXPECT_EQ(w->mode, Mode::Fast);
    EXPECT_EQ(w->target.Get(), scene.FindPath("Canvas/Hidden/Deep"));
    EXPECT_EQ(w->peer.Get(), hidden->GetComponent<Widget>());
    ASSERT_EQ(w->items.size(), 3u);
    EXPECT_EQ(w->items[0].Get(), scene.RootNodes()[0]);
    // A null entry keeps its place as an empty reference. Dropping it would shift "Canvas/Panel"
    // from index 2 to index 1.
    EXPECT_FALSE(w->items[1]);
    EXPECT_EQ(w->items[2].Get(), panel);
    EXPECT_TRUE(w->peerSeenInAwake); // references resolve before any Awake

    auto* hiddenWidget = hidden->GetComponent<Widget>();
    EXPECT_FALSE(hiddenWidget->Enabled());
    // A colour given as three numbers gets an alpha of 1.
    EXPECT_EQ(hiddenWidget->tint, Color(0.25f, 0.5f, 1, 1));
    EXPECT_EQ(hiddenWidget->label, "default"); // absent fields keep the member's default
    // Only the component on an active node woke up.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Awake Canvas/Panel"}));
    // The search also counts the Widget on Hidden, although its node is inactive, the component is
    // disabled and its Awake has not run.
    EXPECT_EQ(SceneManager::FindObjectsOfType<Widget>().size(), 2u);
}

TEST_F(SceneTest, AFaultNamesTheFileAndThePlace) {
    // The message is matched as a substring. For errors raised by the JSON library just the
    // beginning is listed, so the test does not depend on the rest of its wording.
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"{ \"nodes\": [ ", "bad.json: [json.exception.parse_error"},
        {R"({ "nodes": [ { "name": "a", "position": [1e400, 0] } ] })",
         "bad.json: [json.exception.out_of_range"},
        {"[]", "bad.json: /: expected an object with a \"nodes\" list"},
        {R"({ "nodes": [ { "active": true } ] })", "bad.json: /nodes/0/name: expected the node's name"},
        {R"({ "nodes": [ { "name": "a", "sizeDelta": [1] } ] })",
         "bad.json: /nodes/0/sizeDelta: expected [x, y] (node \"a\")"},
        {R"({ "nodes": [ { "name": "a", "children": [ { "name": "b", "positon": [1, 2] } ] } ] })",
         "bad.json: /nodes/0/children/0/positon: unknown key (node \"a/b\")"},
        {R"({ "nodes": [ { "name": "a", "components": [ { "type": "Nope" } ] } ] })",
         "bad.json: /nodes/0/components/0/type: unknown component type \"Nope\" (node \"a\")"},
        {R"({ "nodes": [ { "name": "a", "components": [ { "type": "Widget", "fields": { "count": 1.5 } } ] } ] })",
         "bad.json: /nodes/0/components/0/fields/count: expected a whole number (node \"a\")"},
        {R"({ "nodes": [ { "name": "a", "components": [ { "type": "Widget", "fields": { "mode": "warp" } } ] } ] })",
         "fields/mode: unknown value \"warp\" (expected one of \"off\", \"slow\", \"fast\")"},
        {R"({ "nodes": [ { "name": "a", "components": [ { "type": "Widget", "fields": { "sprite": "../secret" } } ] } ] })",
         "fields/sprite: \"../secret\" is not a resource path"},
        {R"({ "nodes": [ { "name": "a", "components": [ { "type": "Widget", "fields": { "target": "a/missing" } } ] } ] })",
         "bad.json: /nodes/0/components/0/fields/target: no node \"a/missing\" in the scene (node \"a\")"},
        {R"({ "nodes": [ { "name": "a", "components": [ { "type": "Widget", "fields": { "peer": "b" } } ] }, { "name": "b" } ] })",
         "fields/peer: node \"b\" has no Widget (node \"a\")"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a case which reports nothing cannot pass on the text
        // left by the one before.
        std::string error;
        EXPECT_EQ(SceneManager::Parse("bad", c.json, &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
    // A tree far deeper than any scene once overflowed the stack while it was built.
    std::string deep = R"({"nodes": [)", pointer = "/nodes/0";
    for (int i = 0; i < 10000; ++i)
        deep += R"({"name": "n", "children": [)";
    for (int i = 0; i < 10000; ++i)
        deep += "]}";
    // The loop above closed the nested nodes; this closes the outer "nodes" list and the document
    // object, so the text is valid JSON and the depth is its one fault.
    deep += "]}";
    // The pointer starts at level 1 with "/nodes/0" and gains 200 steps, which makes it name the
    // node on level 201, the first one past the limit.
    for (int i = 1; i < 201; ++i)
        pointer += "/children/0";
    std::string deepError;
    EXPECT_EQ(SceneManager::Parse("bad", deep, &deepError), nullptr);
    EXPECT_NE(deepError.find(pointer + ": nodes nest deeper than 200 levels"), std::string::npos)
        << deepError.substr(0, 300);

    // A parse error says where in the text it is.
    std::string error;
    SceneManager::Parse("bad", "{\n  \"nodes\": [ x ]\n}", &error);
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST_F(SceneTest, LoadKeepsSurvivorsAndNotifiesOnceAtTheEndOfTheFrame) {
    const std::string root = h.ResourceRoot();
    WriteScene(root, "first",
               R"({ "nodes": [ { "name": "Old", "components": [ { "type": "Widget" } ] } ] })");
    WriteScene(root, "second",
               R"({ "nodes": [ { "name": "New", "components": [ { "type": "Widget" } ] } ] })");
    h.LoadScene("first");

    // Created after "first" has loaded, so without DontDestroyOnLoad it would go away with that
    // scene.
    Node* app = Node::Create("App");
    app->AddComponent<Widget>();
    app->DontDestroyOnLoad();
    // A Ref turns false once its node is destroyed, so it can be tested after the switch, where a
    // raw pointer would dangle.
    Ref<Node> oldNode = SceneManager::ActiveScene().FindPath("Old");

    std::vector<std::string> notified;
    // The lambda captures a local vector by reference, so the listener has to be removed before
    // this test returns.
    const int listener = SceneManager::AddSceneLoaded([&](Scene& scene, LoadSceneMode) {
        notified.push_back(scene.Name() + " " + std::to_string(scene.RootNodes().size()));
    });
    SceneManager::LoadScene("missing-for-now");
    SceneManager::LoadScene("second"); // the later request in a frame wins
    EXPECT_TRUE(oldNode);              // nothing changes before the end of the frame
    // Drops the Awake entries of Old and App, leaving just what the switch itself causes.
    g_events.clear();
    h.Frames(1);

    // One entry means one notification for two requests. The count of 1 shows that App is not
    // among the new scene's roots, because it lives in a scene of its own.
    EXPECT_EQ(notified, (std::vector<std::string>{"second 1"}));
    EXPECT_FALSE(oldNode);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "second");
    // The old scene is torn down before the new one wakes. App appears in neither entry: it is not
    // destroyed, and its Awake does not run again.
    EXPECT_EQ(g_events, (std::vector<std::string>{"OnDestroy Old", "Awake New"}));
    EXPECT_NE(h.Find("App"), nullptr);
    EXPECT_EQ(SceneManager::FindObjectsOfType<Widget>().size(), 2u); // New and the survivor

    // A broken file leaves the current scene in place and says why, to the log and to whoever
    // listens for failures; the fault stays readable until a load succeeds.
    std::vector<std::string> failed;
    const int failures =
        SceneManager::AddSceneLoadFailed([&](std::string_view name, const std::string& fault) {
            failed.push_back(std::string(name) + ": " + fault);
        });
    EXPECT_EQ(SceneManager::LastLoadFault(), "");
    WriteScene(root, "broken", R"({ "nodes": [ { "name": 3 } ] })");
    SceneManager::LoadScene("broken");
    // Asking twice in one frame still leads to one attempt, which is why a single failure is
    // expected below.
    SceneManager::LoadScene("broken");
    h.Frames(1);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "second");
    EXPECT_TRUE(h.Log().Contains("Scenes/broken.json: /nodes/0/name: expected the node's name"));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_TRUE(failed[0].starts_with("broken: ")) << failed[0];
    EXPECT_NE(failed[0].find("Scenes/broken.json: /nodes/0/name"), std::string::npos) << failed[0];
    // A missing file takes the same route as a broken one: it is logged, passed to the failure
    // listener and kept as the last fault, while the loaded listener stays silent.
    SceneManager::LoadScene("absent");
    h.Frames(1);
    EXPECT_TRUE(h.Log().Contains("scene \"absent\": no file Scenes/absent.json"));
    EXPECT_EQ(notified.size(), 1u);
    EXPECT_EQ(failed.size(), 2u);
    EXPECT_TRUE(SceneManager::LastLoadFault().starts_with("scene \"absent\": no file"))
        << SceneManager::LastLoadFault();

    SceneManager::RemoveSceneLoaded(listener);
    SceneManager::RemoveSceneLoadFailed(failures);
    // A successful load with the listeners removed: the notified count must stay at 1, and the
    // fault left by "absent" must be gone.
    h.LoadScene("first");
    EXPECT_EQ(notified.size(), 1u);
    EXPECT_EQ(SceneManager::LastLoadFault(), "");
    // LoadSceneNow reports failure through its return value, with no frame run in between. The
    // removed failure listener must not hear of it, so the count stays at 2.
    EXPECT_FALSE(SceneManager::LoadSceneNow("absent"));
    EXPECT_EQ(failed.size(), 2u);
}

TEST_F(SceneTest, DontDestroyOnLoadOnAChildKeepsItsRoot) {
    Node* root = Node::Create("Root");
    Node* child = Node::Create("Child", root);
    // The call is made on a child, but a tree moves as a whole: a message is logged and the root
    // is moved to the surviving scene, taking the child along.
    child->DontDestroyOnLoad();
    EXPECT_TRUE(h.Log().Contains("is not a root node"));
    EXPECT_EQ(root->GetScene()->Name(), "DontDestroyOnLoad");
    h.LoadSceneJson("next", R"({ "nodes": [] })");
    EXPECT_NE(h.Find("Root/Child"), nullptr);
}
