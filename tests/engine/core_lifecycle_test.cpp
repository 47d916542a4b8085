// Component lifecycle: the order of callbacks within and across frames, activation, deferred
// destruction and the callback boundary.

#include "engine/app/FrameLoop.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {
// Checks when component callbacks run by writing each one to this shared list and comparing the
// list with the expected sequence. Probe does the writing, and its onUpdate hook lets a test add,
// destroy or throw in the middle of a frame. The Harness steps frames on request, so nothing
// happens between two Frames calls except what the test itself does. Several tests clear the list
// after their set-up, so that the expected events cover just the step under test.
std::vector<std::string> g_events;

// Records every callback as "name:Callback"; optional actions run inside Update.
struct Probe : Component {
    std::string tag;
    std::function<void(Probe&)> onUpdate;
    explicit Probe(std::string t = "probe") : tag(std::move(t)) {}
    void Record(const char* what) { g_events.push_back(tag + ":" + what); }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override {
        Record("Start");
        // The routine waits before it records anything, so "Routine" first appears in the frame
        // after Start.
        StartRoutine(Loop());
    }
    void Update() override {
        Record("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    Routine Loop() {
        // The loop has no end of its own; it stops being resumed when the component is destroyed.
        for (;;) {
            co_await NextFrame();
            Record("Routine");
        }
    }
};

struct LifecycleTest : ::testing::Test {
    void SetUp() override { g_events.clear(); }
    engine::testing::Harness h;
};

using Events = std::vector<std::string>;
} // namespace

TEST_F(LifecycleTest, OneFrameRunsInTheDocumentedOrder) {
    Node* node = Node::Create("n");
    node->AddComponent<Probe>("a");
    // AddComponent on an active node calls Awake and OnEnable before it returns, whereas Start
    // waits for the next frame.
    EXPECT_EQ(g_events, (Events{"a:Awake", "a:OnEnable"})); // at once, inside AddComponent
    h.Frames(1);
    EXPECT_EQ(g_events, (Events{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
    g_events.clear();
    h.Frames(1);
    // From the second frame on, a waiting routine resumes between Update and LateUpdate.
    EXPECT_EQ(g_events, (Events{"a:Update", "a:Routine", "a:LateUpdate"}));
    g_events.clear();
    Destroy(node);
    h.Frames(1);
    // The pending component is not updated again; it goes at the end of the frame.
    EXPECT_EQ(g_events, (Events{"a:OnDisable", "a:OnDestroy"}));
}

TEST_F(LifecycleTest, CallsWithinAPhaseFollowCreationOrder) {
    Node* second = Node::Create("second");
    Node* first = Node::Create("first");
    second->AddComponent<Probe>("x");
    first->AddComponent<Probe>("y");
    // The third component goes on the same node as the first, after one on another node. The
    // expected x, y, z shows that order follows the creation of the components and is not grouped
    // by node or by node creation.
    second->AddComponent<Probe>("z");
    g_events.clear();
    h.Frames(2);
    EXPECT_EQ(g_events,
              (Events{"x:Start", "y:Start", "z:Start", "x:Update", "y:Update", "z:Update", "x:LateUpdate",
                      "y:LateUpdate", "z:LateUpdate", "x:Update", "y:Update", "z:Update", "x:Routine",
                      "y:Routine", "z:Routine", "x:LateUpdate", "y:LateUpdate", "z:LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    Node* node = Node::Create("n");
    auto* spawner = node->AddComponent<Probe>("s");
    spawner->onUpdate = [](Probe& self) {
        self.GetNode().AddComponent<Probe>("late");
        self.onUpdate = nullptr;
    };
    h.Frames(1);
    // Drops the spawner's own Awake and OnEnable, recorded before the frame began, so that the
    // list starts with its Start.
    g_events.erase(g_events.begin(), g_events.begin() + 2);
    EXPECT_EQ(g_events, (Events{"s:Start", "s:Update", "late:Awake", "late:OnEnable", "s:LateUpdate"}));
    g_events.clear();
    h.Frames(1);
    // The Start phase comes before every Update, so "late" starts ahead of the older spawner's
    // update. It has no Routine entry yet because its routine began in this same frame.
    EXPECT_EQ(g_events, (Events{"late:Start", "s:Update", "late:Update", "s:Routine", "s:LateUpdate",
                                "late:LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationIsPassedDownTheTreeParentsFirst) {
    Node* parent = Node::Create("p");
    Node* child = Node::Create("c", parent);
    parent->AddComponent<Probe>("p");
    child->AddComponent<Probe>("c");
    h.Frames(1);
    g_events.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // Two separate questions: a node's own flag stays as it was set, while the hierarchy answer
    // also needs every ancestor to be active.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(g_events, (Events{"p:OnDisable", "c:OnDisable"}));
    g_events.clear();
    h.Frames(1);
    // No phase reaches a component under an inactive node, and that includes its waiting routine.
    EXPECT_TRUE(g_events.empty());

    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(g_events, (Events{"p:OnEnable"})); // the child stays off by its own flag
    child->SetActive(true);
    EXPECT_EQ(g_events.back(), "c:OnEnable");

    // Moving under an inactive parent deactivates; moving out again reactivates.
    Node* off = Node::Create("off");
    off->SetActive(false);
    g_events.clear();
    // The child's own flag is on throughout, so the two moves alone cause the callbacks: off under
    // the inactive node, on again as a root.
    child->SetParent(off);
    child->SetParent(nullptr);
    EXPECT_EQ(g_events, (Events{"c:OnDisable", "c:OnEnable"}));
}

// A callback of the activation walk that changes the tree must not make the walk skip or repeat a
// sibling: each node under the activated parent ends active with exactly one OnEnable.
TEST_F(LifecycleTest, ActivationReachesEverySiblingWhenACallbackChangesTheTree) {
    struct OnEnableAction : Component {
        std::function<void()> action;
        void OnEnable() override {
            g_events.push_back(GetNode().Name() + ":OnEnable");
            // The action is taken out before it runs, so it runs at most once even if the change
            // it makes enables this component again. It also stays alive while running, because
            // the local variable holds it.
            if (auto run = std::exchange(action, nullptr)) run();
        }
    };
    // Each case gives a change to make from a's OnEnable and the order of OnEnable calls that must
    // result. In the case that adds a node, d comes before b because AddComponent under the
    // already active parent enables it at once, inside a's callback; the walk must then not enable
    // it a second time.
    struct Case {
        const char* name;
        std::function<void(Node& parent, Node& a, Node& elsewhere)> change; // run by a's OnEnable
        Events enabled;
    };
    const Case cases[] = {
        {"a moves itself under another root",
         [](Node&, Node& a, Node& elsewhere) { a.SetParent(&elsewhere); },
         {"a:OnEnable", "b:OnEnable", "c:OnEnable"}},
        {"a moves c to the front",
         [](Node& parent, Node&, Node&) { parent.Child(2)->SetSiblingIndex(0); },
         {"a:OnEnable", "b:OnEnable", "c:OnEnable"}},
        {"a adds a node after its siblings",
         [](Node& parent, Node&, Node&) { Node::Create("d", &parent)->AddComponent<OnEnableAction>(); },
         {"a:OnEnable", "d:OnEnable", "b:OnEnable", "c:OnEnable"}},
        {"a moves its parent's first child away and back last",
         [](Node& parent, Node& a, Node& elsewhere) {
             // The node leaves the list being walked and comes back at its end, so a walk by plain
             // index could miss b or visit a twice.
             a.SetParent(&elsewhere);
             a.SetParent(&parent);
         },
         {"a:OnEnable", "b:OnEnable", "c:OnEnable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* elsewhere = Node::Create("elsewhere");
        Node* parent = Node::Create("parent");
        // Inactive while the children are built, so that none of them is enabled before the
        // activation under test.
        parent->SetActive(false);
        for (const char* name : {"a", "b", "c"})
            Node::Create(name, parent)->AddComponent<OnEnableAction>();
        Node* a = parent->Child(0);
        // The action captures the loop's variables by reference, which holds because it runs
        // inside SetActive below, within the same pass.
        a->GetComponent<OnEnableAction>()->action = [&, a] { c.change(*parent, *a, *elsewhere); };
        g_events.clear();
        parent->SetActive(true);
        EXPECT_EQ(g_events, c.enabled);
        EXPECT_TRUE(a->ActiveInHierarchy());
        // Reads the children after the change, so nodes that were added or moved back are checked
        // too.
        for (int i = 0; i < parent->ChildCount(); ++i)
            EXPECT_TRUE(parent->Child(i)->ActiveInHierarchy()) << parent->Child(i)->Path();
        Destroy(parent);
        Destroy(elsewhere);
        // Destruction takes effect at the end of a frame; running one here keeps this case's nodes
        // out of the next.
        h.Frames(1);
    }
}

TEST_F(LifecycleTest, AwakeWaitsForAnInactiveNodeToBeActivated) {
    Node* parent = Node::Create("p");
    parent->SetActive(false);
    Node* child = Node::Create("c", parent);
    auto* probe = child->AddComponent<Probe>("c");
    h.Frames(1);
    // A component added under an inactive parent gets no callback at all, not even Awake, and
    // frames passing do not change that.
    EXPECT_TRUE(g_events.empty());
    // Disabled ahead of the activation to tell the two conditions apart: Awake needs an active
    // node, OnEnable needs an enabled component as well.
    probe->SetEnabled(false);
    parent->SetActive(true);
    EXPECT_EQ(g_events, (Events{"c:Awake"})); // disabled: awake, but not enabled
    probe->SetEnabled(true);
    h.Frames(1);
    EXPECT_EQ(g_events, (Events{"c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyEmptiesRefsOnlyAtTheEndOfTheFrame) {
    Node* root = Node::Create("root");
    Node* child = Node::Create("child", root);
    auto* probe = child->AddComponent<Probe>("c");
    Ref<Node> rootRef = root, childRef = child;
    Ref<Probe> probeRef = probe;
    Ref<Node> sawDuringFrame;
    bool childStillReadable = false;

    auto* watcher = Node::Create("watcher")->AddComponent<Probe>("w");
    watcher->onUpdate = [&](Probe&) {
        // Nothing is destroyed in the first frame, so the check between the two frames shows the
        // refs still filled.
        if (Time::FrameCount() != 2) return;
        Destroy(root);
        Destroy(root); // twice is harmless
        Destroy(static_cast<Object*>(nullptr));
        // Destroying the root marks its child as pending too, yet the objects can still be read
        // through their refs for the rest of the frame.
        childStillReadable = childRef && childRef->IsPendingDestroy() && probeRef;
    };
    h.Frames(1);
    EXPECT_TRUE(rootRef && childRef && probeRef);
    h.Frames(1);
    EXPECT_TRUE(childStillReadable);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    // The one root left is the watcher's node.
    EXPECT_EQ(SceneManager::ActiveScene().RootNodes().size(), 1u);

    // A single component goes alone; its node stays.
    Ref<Probe> w = watcher;
    Destroy(watcher);
    EXPECT_TRUE(w);
    EXPECT_EQ(w->GetNode().GetComponent<Probe>(), nullptr); // pending components are not found
    h.Frames(1);
    EXPECT_FALSE(w);
    EXPECT_NE(SceneManager::ActiveScene().FindPath("watcher"), nullptr);
}

TEST_F(LifecycleTest, ObjectsDestroyedInOnDestroyGoInTheSameFlush) {
    struct Chain : Component {
        Ref<Node> next;
        void OnDestroy() override {
            g_events.push_back("chain");
            // By now the end-of-frame destruction is under way. It has to pick up this new request
            // as well, so that b goes in the same frame as a instead of one frame later.
            Destroy(next.Get());
        }
    };
    Node* a = Node::Create("a");
    Node* b = Node::Create("b");
    Ref<Node> bRef = b;
    a->AddComponent<Chain>()->next = b;
    Destroy(a);
    h.Frames(1);
    EXPECT_FALSE(bRef);
}

TEST_F(LifecycleTest, ATimedDestroyWaitsItsRealSecondsAndAnEarlierDestroyCancelsIt) {
    Ref<Node> timed = Node::Create("timed");
    Ref<Node> early = Node::Create("early");
    Ref<Node> parent = Node::Create("parent");
    Ref<Node> child = Node::Create("child", parent.Get());
    Destroy(timed.Get(), 0.5f);
    Destroy(early.Get(), 0.5f);
    Destroy(child.Get(), 0.5f);
    h.Frames(1);
    // An immediate Destroy overrides the pending timer, and destroying a parent does the same for
    // a child with a timer of its own.
    Destroy(early.Get());
    Destroy(parent.Get());
    h.Frames(1);
    EXPECT_FALSE(early);
    EXPECT_FALSE(child);
    Time::SetTimeScale(0.25f); // real time: the scale does not stretch the wait
    // Two frames have passed, and this adds 0.45 s, or 27 frames of 1/60 s. That makes 29 frames,
    // just under the 0.5 s; the two frames after it make 31, just over.
    h.Seconds(0.5 - 3.0 / 60);
    EXPECT_TRUE(timed);
    h.Frames(2);
    EXPECT_FALSE(timed);
    Time::SetTimeScale(1);
}

TEST_F(LifecycleTest, AnExceptionIsLoggedAndTheFrameGoesOn) {
    auto* bad = Node::Create("bad")->AddComponent<Probe>("bad");
    Node::Create("good")->AddComponent<Probe>("good");
    bad->onUpdate = [](Probe&) { throw InvalidOperation("Level data is missing."); };
    h.Frames(2);
    // One message for each of the two frames: the component is not switched off after throwing, so
    // it is updated again in the next frame.
    EXPECT_EQ(h.Log().Count("Level data is missing."), 2);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "good:Update"), 2);
    // The exception ends only the callback that threw; the same component still gets its
    // LateUpdate in that frame.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "bad:LateUpdate"), 2);

    struct ThrowsInStart : Component {
        int starts = 0;
        void Start() override {
            ++starts;
            throw std::runtime_error("start failed");
        }
    };
    auto* s = Node::Create("s")->AddComponent<ThrowsInStart>();
    h.Frames(3);
    // A Start that throws counts as done and is not tried again in the later frames.
    EXPECT_EQ(s->starts, 1);
    EXPECT_EQ(h.Log().Count("start failed"), 1);

    // A frame run from inside a frame is refused instead of re-walking the lists.
    const auto frame = Time::FrameCount();
    bad->onUpdate = [](Probe&) { FrameLoop::Step(); };
    h.Frames(1);
    // The count rises by one, for the outer frame; the refused inner step adds nothing.
    EXPECT_EQ(Time::FrameCount(), frame + 1);
    EXPECT_TRUE(h.Log().Contains("a frame cannot run from inside a frame"));
}
