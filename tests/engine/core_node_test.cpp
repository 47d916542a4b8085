// The node tree: rectangle maths, conversions, re-parenting, lookups and lazy transforms.

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// A 200 x 100 root centred on the world origin: its rectangle is (-100, -50) .. (100, 50).
Node* MakeParent() {
    Node* parent = Node::Create("parent");
    parent->SetSizeDelta({200, 100});
    return parent;
}
} // namespace

// The cases fill this by position, so the order of the fields matters: five inputs, then what they
// must give. All are for a parent of 200 x 100 centred on the origin.
struct RectCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect rect;          // expected, in the node's own space
    Vec2 worldPosition; // expected pivot in world space
    Vec2 lowerLeft, upperRight;
};

// The size is the anchors' span of the parent plus sizeDelta: with margins, 200 - 20 by 100 - 10
// gives 180 x 90. The rectangle is measured from the pivot, so a pivot of .5 puts its x at -90.
// The pivot lands at its own fraction of the anchor span, moved by anchoredPosition: the top bar
// is at x = -100 + .5 * 200 = 0 and y = 50 - 5 = 45, and its lower edge at 45 - 30 = 15.
TEST(NodeRect, AnchorsPivotsAndSizesGiveTheExpectedRectangles) {
    const RectCase cases[] = {
        {"centred point anchor",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {20, 10},
         {0, 0},
         {-10, -5, 20, 10},
         {0, 0},
         {-10, -5},
         {10, 5}},
        {"lower-left anchor and pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {20, 10},
         {5, 5},
         {0, 0, 20, 10},
         {-95, -45},
         {-95, -45},
         {-75, -35}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-20, -10},
         {0, 0},
         {-90, -45, 180, 90},
         {0, 0},
         {-90, -45},
         {90, 45}},
        {"top bar stretched horizontally",
         {0, 1},
         {1, 1},
         {.5f, 1},
         {0, 30},
         {0, -5},
         {-100, -30, 200, 30},
         {0, 45},
         {-100, 15},
         {100, 45}},
        {"lower-right pivot",
         {1, 0},
         {1, 0},
         {1, 0},
         {40, 20},
         {-10, 10},
         {-40, 0, 40, 20},
         {90, -40},
         {50, -40},
         {90, -20}},
        {"stretched with off-centre pivot",
         {0, 0},
         {1, 1},
         {0, 1},
         {0, 0},
         {3, -4},
         {0, -100, 200, 100},
         {-97, 46},
         {-97, -54},
         {103, 46}},
    };
    engine::testing::Harness h;
    Node* parent = MakeParent();
    for (const auto& c : cases) {
        Node* node = Node::Create(c.name, parent);
        node->SetAnchors(c.anchorMin, c.anchorMax);
        node->SetPivot(c.pivot);
        node->SetSizeDelta(c.sizeDelta);
        node->SetAnchoredPosition(c.anchoredPosition);
        const Rect r = node->GetRect();
        EXPECT_NEAR(r.x, c.rect.x, 1e-4f) << c.name;
        EXPECT_NEAR(r.y, c.rect.y, 1e-4f) << c.name;
        EXPECT_NEAR(r.width, c.rect.width, 1e-4f) << c.name;
        EXPECT_NEAR(r.height, c.rect.height, 1e-4f) << c.name;
        ExpectNear(node->WorldPosition(), c.worldPosition, c.name);
        const auto corners = node->WorldCorners();
        // Nothing is rotated here, so two opposite corners settle the whole rectangle.
        ExpectNear(corners[0], c.lowerLeft, c.name);
        ExpectNear(corners[2], c.upperRight, c.name);
    }
}

TEST(NodeRect, NestedRotationAndScaleGiveCornersInOrder) {
    engine::testing::Harness h;
    Node* parent = Node::Create("parent");
    parent->SetLocalRotation(90);
    parent->SetLocalScale(2);
    Node* child = Node::Create("child", parent);
    child->SetSizeDelta({10, 10});
    child->SetAnchoredPosition({10, 0});

    // The parent scales first and then turns: (10, 0) becomes (20, 0), then a quarter turn
    // anticlockwise makes it (0, 20).
    ExpectNear(child->WorldPosition(), {0, 20}, "position");
    EXPECT_NEAR(child->WorldRotation(), 90, 1e-3f);
    ExpectNear(child->LossyScale(), {2, 2}, "scale");
    // Lower-left, upper-left, upper-right, lower-right of the child's own rectangle.
    const auto corners = child->WorldCorners();
    // The corners keep the names they have on the child's own axes, wherever the turn puts them.
    // The lower-left one is (-5, -5) in the child, (5, -5) in the parent, (10, -10) scaled and
    // (10, 10) turned, which is the lower right as seen in the world.
    ExpectNear(corners[0], {10, 10}, "lower-left");
    ExpectNear(corners[1], {-10, 10}, "upper-left");
    ExpectNear(corners[2], {-10, 30}, "upper-right");
    ExpectNear(corners[3], {10, 30}, "lower-right");
}

TEST(NodeRect, ScreenAndLocalPointsRoundTrip) {
    engine::testing::Harness h;
    Node* root = Node::Create("canvas");
    root->SetSizeDelta({750, 1334});
    root->SetAnchoredPosition({375, 667});
    root->SetLocalScale(0.5f);
    Node* panel = Node::Create("panel", root);
    panel->SetLocalRotation(30);
    // Uneven scale with a turned leaf below it shears the leaf's transform. The round trip then
    // needs the inverse of the whole chain; undoing one total rotation and one total scale would
    // miss.
    panel->SetLocalScale(Vec3{1.5f, 0.75f, 1});
    panel->SetAnchoredPosition({40, -60});
    Node* leaf = Node::Create("leaf", panel);
    leaf->SetPivot({0, 1});
    leaf->SetLocalRotation(-75);

    for (Vec2 screen : {Vec2{0, 0}, Vec2{375, 667}, Vec2{12.5f, 900}, Vec2{749, 1}}) {
        const Vec2 local = leaf->ScreenToLocal(screen);
        ExpectNear(leaf->LocalToScreen(local), screen, "round trip");
    }
    // The pivot's own point maps to the world position, and the rectangle's centre is inside.
    ExpectNear(leaf->LocalToWorld({0, 0}), leaf->WorldPosition(), "pivot");
    EXPECT_TRUE(leaf->ContainsScreenPoint(leaf->LocalToScreen(leaf->GetRect().Center())));
    // With the pivot at the upper-left corner the rectangle runs right and down from (0, 0), so
    // (-1, 1) is outside on both axes whatever the size.
    EXPECT_FALSE(leaf->ContainsScreenPoint(leaf->LocalToScreen({-1, 1})));
}

TEST(NodeRect, ReparentingKeepsWorldOrLocalValues) {
    engine::testing::Harness h;
    Node* a = Node::Create("a");
    a->SetLocalRotation(30);
    a->SetLocalScale(2);
    a->SetAnchoredPosition({50, 10});
    Node* b = Node::Create("b");
    b->SetAnchoredPosition({-20, 5});
    b->SetLocalRotation(-10);

    Node* kept = Node::Create("kept", a);
    kept->SetAnchoredPosition({7, 3});
    kept->SetLocalRotation(15);
    // Position and corners are copied before the move, as the node can no longer give the old ones
    // afterwards.
    const Vec2 position = kept->WorldPosition();
    const auto corners = kept->WorldCorners();
    // The local values are reworked to hold the world ones: the rotation was 30 + 15 = 45, which
    // under b at -10 takes a local 55, and the scale of 2 moves from a into the node. Since a
    // scales evenly there is no shear, and all four corners can match.
    kept->SetParent(b, KeepWorld::Yes);
    EXPECT_EQ(kept->Parent(), b);
    ExpectNear(kept->WorldPosition(), position, "world position");
    for (int i = 0; i < 4; ++i)
        ExpectNear(kept->WorldCorners()[i], corners[i], "corner");

    Node* local = Node::Create("local", a);
    local->SetAnchoredPosition({7, 3});
    // Here the local values stay and the node may jump in the world; a scale of 2 would show that
    // the world had been kept instead.
    local->SetParent(b, KeepWorld::No);
    EXPECT_EQ(local->AnchoredPosition(), Vec2(7, 3));
    EXPECT_EQ(local->LocalScale(), Vec3::One());

    // A node cannot move under its own subtree.
    a->SetParent(b);
    // a is already a child of b, so this would close a loop. The call is refused with a log entry
    // and b stays a root.
    b->SetParent(a);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_TRUE(h.Log().Contains("cannot move under its own subtree"));
}

TEST(NodeRect, ChildrenFollowParentChangesLazily) {
    engine::testing::Harness h;
    Node* parent = MakeParent();
    Node* child = Node::Create("child", parent);
    child->Stretch();
    EXPECT_EQ(child->GetRect().Size(), Vec2(200, 100));
    // Only equal or different counts for the version; the tests rely on no particular step.
    const unsigned before = child->TransformVersion();

    parent->SetSizeDelta({200, 100}); // no change: nothing is marked
    EXPECT_EQ(child->TransformVersion(), before);

    parent->SetSizeDelta({300, 40});
    EXPECT_NE(child->TransformVersion(), before);
    EXPECT_EQ(child->GetRect().Size(), Vec2(300, 40));

    // SetSize takes the finished size, not a delta: a node stretched over 300 x 40 needs a delta
    // of (-180, -10) to measure 120 x 30.
    child->SetSize({120, 30});
    EXPECT_EQ(child->GetRect().Size(), Vec2(120, 30));
    // Only the parent is touched; the child must work out its new place when it is asked.
    parent->SetAnchoredPosition({5, 6});
    ExpectNear(child->WorldPosition(), {5, 6}, "follows the parent");
}

TEST(NodeTree, FindsByNamePathAndDepthFirstIncludingInactive) {
    engine::testing::Harness h;
    Node* root = Node::Create("root");
    Node* a = Node::Create("a", root);
    Node* b = Node::Create("b", a);
    Node* c = Node::Create("c", b);
    Node* c2 = Node::Create("c", root); // a later, shallower "c": depth-first finds a/b/c first
    // The lookups below must still find b and what hangs under it: being inactive does not hide a
    // node from them.
    b->SetActive(false);

    EXPECT_EQ(root->Find("a"), a);
    // Find looks at direct children only, and b is a grandchild.
    EXPECT_EQ(root->Find("b"), nullptr);
    EXPECT_EQ(root->FindPath("a/b/c"), c);
    // An empty path is the node itself, but an empty part within a path, between two slashes or
    // after the last, matches nothing.
    EXPECT_EQ(root->FindPath(""), root);
    EXPECT_EQ(root->FindPath("a//c"), nullptr);
    EXPECT_EQ(root->FindPath("a/"), nullptr);
    EXPECT_EQ(root->FindPath("a/x"), nullptr);
    EXPECT_EQ(root->FindDescendant("c"), c);
    // The search starts below the node, so it does not find itself.
    EXPECT_EQ(root->FindDescendant("root"), nullptr);
    EXPECT_EQ(c->Path(), "root/a/b/c");
    // A scene's path begins with the root's name, while a node's own FindPath begins with a child.
    EXPECT_EQ(SceneManager::ActiveScene().FindPath("root/c"), c2);
    EXPECT_EQ(c->Root(), root);

    // The path of a node 10,000 deep is built without recursion (it once overflowed the stack).
    Node* deepest = c2;
    for (int i = 0; i < 10000; ++i)
        deepest = Node::Create("n", deepest);
    // Each level adds two characters, "/n", to the six of "root/c": 20,006 in all.
    EXPECT_EQ(deepest->Path().size(), std::string("root/c").size() + 10000 * 2);

    // A destroyed node is not found again while it waits for the end of the frame; a later
    // namesake is.
    Destroy(a);
    EXPECT_EQ(root->Find("a"), nullptr);
    EXPECT_EQ(root->FindPath("a/b/c"), nullptr);
    // With a waiting to be destroyed, its whole subtree is passed over, so the search now reaches
    // the shallower "c".
    EXPECT_EQ(root->FindDescendant("c"), c2);
    Destroy(root);
    EXPECT_EQ(SceneManager::ActiveScene().FindPath("root"), nullptr);
}

TEST(NodeTree, SiblingOrderCanBeChanged) {
    engine::testing::Harness h;
    Node* root = Node::Create("root");
    Node* n0 = Node::Create("0", root);
    Node* n1 = Node::Create("1", root);
    Node* n2 = Node::Create("2", root);
    // The order becomes 2, 0, 1, which moves n0 to index 1.
    n2->SetAsFirstSibling();
    EXPECT_EQ(root->Child(0), n2);
    EXPECT_EQ(n0->SiblingIndex(), 1);
    // An index past the end is held to the last place, giving 0, 1, 2.
    n2->SetSiblingIndex(99);
    EXPECT_EQ(root->Child(2), n2);
    n1->SetSiblingIndex(0);
    EXPECT_EQ(root->Child(0), n1);
    EXPECT_EQ(root->Child(1), n0);
    // Asking for a child past the end gives null.
    EXPECT_EQ(root->Child(3), nullptr);
}

namespace {
struct Marker : Component {};
struct Other : Component {};
} // namespace

TEST(NodeTree, ComponentsInChildrenHonourInactiveNodes) {
    engine::testing::Harness h;
    Node* root = Node::Create("root");
    Node* on = Node::Create("on", root);
    Node* off = Node::Create("off", root);
    Node* deep = Node::Create("deep", off);
    Marker* m0 = root->AddComponent<Marker>();
    Marker* m1 = on->AddComponent<Marker>();
    Marker* m2 = deep->AddComponent<Marker>();
    on->AddComponent<Other>();
    // deep is itself still active, but counts as inactive because its parent is.
    off->SetActive(false);

    // The search includes the node it starts from and lists parents before their children.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{m0, m1}));
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(engine::Inactive::Include),
              (std::vector<Marker*>{m0, m1, m2}));
    EXPECT_EQ(off->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(off->GetComponentInChildren<Marker>(engine::Inactive::Include), m2);
    // The upward search also starts at the node itself, and finds the marker although the node is
    // inactive through its parent.
    EXPECT_EQ(deep->GetComponentInParent<Marker>(), m2);
    // The second call returns the component already there and adds no other.
    EXPECT_EQ(on->GetComponent<Other>(), on->GetOrAddComponent<Other>());
    // The default is the opposite of GetComponentsInChildren's: a search over the scenes includes
    // inactive nodes unless told to skip them.
    EXPECT_EQ(SceneManager::FindObjectsOfType<Marker>().size(), 3u);
    EXPECT_EQ(SceneManager::FindObjectsOfType<Marker>(engine::Inactive::Skip).size(), 2u);
}
