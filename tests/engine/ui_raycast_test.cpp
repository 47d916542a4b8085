// Which graphics a press at a screen point reaches, front-most first: sorting orders, hierarchy
// order, ray targets, canvas groups, raycast filters, masks, nested canvases and their hit testers.

#include "engine/core/Application.h"
#include "engine/render/DrawList.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"
#include "ui_test_support.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace uitest;

namespace {

// Builds small UI scenes and checks the exact list of graphics that a press at one screen point
// reaches. A scene is built under a live Harness, EventSystem::RaycastAll is asked about a point,
// and HitNames reduces the hits to node names, so both membership and front-to-back order are
// compared. The filter components refuse points from a graphic's own node or from an ancestor. The
// table varies one rule per scene; the tests after it cover canvas scaling and the difference
// between being drawn and being hit.
struct Refuse : Component, IRaycastFilter {
    bool IsRaycastLocationValid(Vec2) const override { return false; }
};

// Accepts only the left half of the screen.
struct LeftHalf : Component, IRaycastFilter {
    // 375 is half of the harness's 750-pixel width. The comparison is strict, so x = 375 is
    // already refused.
    bool IsRaycastLocationValid(Vec2 p) const override { return p.x < 375; }
};

// Keeps the order RaycastAll reports, front-most first. A press that reaches nothing gives an
// empty vector, which the miss cases compare with Names{}.
std::vector<std::string> HitNames(Vec2 point) {
    std::vector<std::string> names;
    for (const auto& hit : EventSystem::RaycastAll(point))
        names.push_back(hit.node->Name());
    return names;
}

using Names = std::vector<std::string>;

} // namespace

TEST(UiRaycast, TableOfScenes) {
    struct Case {
        const char* name;
        // A function rather than ready-made nodes, because the table is filled before any harness
        // exists; the loop calls it once the case's harness is up.
        std::function<void()> build;
        Vec2 point;
        Names hits;
    };
    const Case cases[] = {
        {"higher sorting order is in front",
         [] {
             MakeImage("a", &MakeCanvas("A", 0)->GetNode(), 0, 0, 200, 200);
             MakeImage("b", &MakeCanvas("B", 10)->GetNode(), 0, 0, 200, 200);
         },
         {100, 100},
         Names{"b", "a"}},
        {"negative order goes behind",
         [] {
             MakeImage("a", &MakeCanvas("A", 0)->GetNode(), 0, 0, 200, 200);
             // B is again created after A, so only the order differs from the case above: -5 sorts
             // below 0 and creation order does not rescue it.
             MakeImage("b", &MakeCanvas("B", -5)->GetNode(), 0, 0, 200, 200);
         },
         {100, 100},
         Names{"a", "b"}},
        {"later siblings and children are in front",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             Image* first = MakeImage("first", root, 0, 0, 200, 200);
             // The child sits in the lower-left 50 x 50 of its parent, so (20, 20) lies in all
             // three images. Hierarchy order is first, child, second, and the hits are its
             // reverse.
             MakeImage("child", &first->GetNode(), 0, 0, 50, 50);
             MakeImage("second", root, 0, 0, 200, 200);
         },
         {20, 20},
         Names{"second", "child", "first"}},
        {"graphics that are not ray targets are passed over",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             MakeImage("bottom", root, 0, 0, 200, 200);
             MakeImage("top", root, 0, 0, 200, 200)->SetRaycastTarget(false);
         },
         {100, 100},
         Names{"bottom"}},
        {"a canvas group that does not block lets presses through its subtree",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             MakeImage("bottom", root, 0, 0, 200, 200);
             Node* group = MakeRect("group", root, 0, 0, 300, 300);
             // The group's node carries no graphic of its own; the setting works on the image
             // below it. "bottom" is a sibling outside the group and stays hittable.
             group->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
             MakeImage("top", group, 0, 0, 200, 200);
         },
         {100, 100},
         Names{"bottom"}},
        {"a group that ignores its parents blocks again",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             Node* outer = MakeRect("outer", root, 0, 0, 300, 300);
             outer->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
             Node* inner = MakeRect("inner", outer, 0, 0, 300, 300);
             auto* g = inner->AddComponent<CanvasGroup>();
             // Without this the outer group's setting would reach "top" as in the case above, and
             // the list would be empty. The inner group relies on blocking by default.
             g->SetIgnoreParentGroups(true);
             MakeImage("top", inner, 0, 0, 200, 200);
         },
         {100, 100},
         Names{"top"}},
        {"a refusing filter on the graphic lets the one behind take the press",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             MakeImage("behind", root, 0, 0, 200, 200);
             MakeImage("front", root, 0, 0, 200, 200)->GetNode().AddComponent<Refuse>();
         },
         {100, 100},
         Names{"behind"}},
        {"filters on ancestors count too, and may depend on the point",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             MakeImage("behind", root, 0, 0, 750, 200);
             Node* holder = MakeRect("holder", root, 0, 0, 750, 200);
             // The filter is on a node without a graphic, above the image it affects. At x = 600
             // it refuses, while "behind" is outside the holder and spans the full 750.
             holder->AddComponent<LeftHalf>();
             MakeImage("front", holder, 0, 0, 750, 200);
         },
         {600, 100},
         Names{"behind"}},
        {"a nested canvas without a hit tester is never hit",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             MakeImage("bottom", root, 0, 0, 200, 200);
             Node* layer = MakeRect("layer", root, 0, 0, 200, 200);
             // Added directly, since MakeCanvas would also attach a GraphicRaycaster by default.
             // The hit tester on the root canvas does not cover this one's graphics, even with
             // order 50 putting them in front.
             auto* nested = layer->AddComponent<Canvas>();
             nested->SetOverrideSorting(true);
             nested->SetSortingOrder(50);
             MakeImage("inLayer", layer, 0, 0, 200, 200);
         },
         {100, 100},
         Names{"bottom"}},
        {"a nested canvas with a hit tester is hit at its order",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             Node* layer = MakeRect("layer", root, 0, 0, 200, 200);
             auto* nested = layer->AddComponent<Canvas>();
             nested->SetOverrideSorting(true);
             nested->SetSortingOrder(50);
             layer->AddComponent<GraphicRaycaster>();
             MakeImage("inLayer", layer, 0, 0, 200, 200);
             MakeImage("later", root, 0, 0, 200, 200); // after it in hierarchy, below it in order
         },
         {100, 100},
         Names{"inLayer", "later"}},
        {"content clipped by a mask cannot be hit outside it",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             Image* viewport = MakeImage("viewport", root, 0, 0, 100, 100);
             viewport->GetNode().AddComponent<Mask>();
             // The item spans 400 x 400, so (200, 200) is inside its rectangle but outside the 100
             // x 100 viewport. The viewport is missed as well, hence no hits at all.
             MakeImage("item", &viewport->GetNode(), 0, 0, 400, 400);
         },
         {200, 200},
         Names{}},
        {"inactive nodes and disabled graphics are not hit",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             MakeImage("bottom", root, 0, 0, 200, 200);
             MakeImage("hidden", root, 0, 0, 200, 200)->GetNode().SetActive(false);
             MakeImage("disabled", root, 0, 0, 200, 200)->SetEnabled(false);
         },
         {100, 100},
         Names{"bottom"}},
        {"a rotated graphic is hit by its shape, not its bounding box",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             Image* diamond = MakeImage("diamond", root, 300, 300, 100, 100);
             diamond->GetNode().SetPivot({0.5f, 0.5f});
             // With the pivot at the centre, the position must move to (350, 350) to keep the
             // square over 300..400. The rotation then turns it about its middle, and its corners
             // reach 50 * sqrt(2), about 70.7, from there. A point 65 to the left is inside the
             // diamond, though outside the unrotated square.
             diamond->GetNode().SetAnchoredPosition({350, 350});
             diamond->GetNode().SetLocalRotation(45);
         },
         {350 - 65, 350},
         Names{"diamond"}},
        {"corner of the rotated graphic's bounding box misses",
         [] {
             Node* root = &MakeCanvas("C")->GetNode();
             Image* diamond = MakeImage("diamond", root, 300, 300, 100, 100);
             diamond->GetNode().SetPivot({0.5f, 0.5f});
             diamond->GetNode().SetAnchoredPosition({350, 350});
             // At 60 left and 60 down, each offset is below 70.7, so the point is in the bounding
             // box. Their sum, 120, exceeds 70.7, so it is outside the diamond.
             diamond->GetNode().SetLocalRotation(45);
         },
         {350 - 60, 350 - 60},
         Names{}},
    };
    for (const auto& c : cases) {
        // One harness per case, made before build() and destroyed before the next. The scenes
        // overlap on screen, so images left from an earlier case would spoil the exact lists.
        engine::testing::Harness h;
        c.build();
        EXPECT_EQ(HitNames(c.point), c.hits) << c.name;
    }
}

TEST(UiRaycast, CanvasRootFollowsTheScreenAndScale) {
    engine::testing::Harness h;
    Canvas* canvas = MakeCanvas("C");
    auto* scaler = canvas->GetNode().AddComponent<CanvasScaler>();
    scaler->SetScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({375, 667});
    Application::SetScreenSize(750, 1334);
    // The scaler was added after MakeCanvas had updated the root, so the canvas needs another
    // update before its scale and rectangle are read. 750 / 375 and 1334 / 667 are both 2, so
    // width and height agree.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    EXPECT_EQ(canvas->GetNode().GetRect().Size(), (Vec2{375, 667}));
    // Units of the canvas are two pixels: an image at (10, 20) of size 30 covers pixels 20..80, 40..100.
    MakeImage("img", &canvas->GetNode(), 10, 20, 30, 30);
    EXPECT_EQ(HitNames({21, 41}), Names{"img"});
    // This point depends on the scale: without it the image would end at (40, 50). (81, 99) below
    // is one pixel past the right edge at 80.
    EXPECT_EQ(HitNames({79, 99}), Names{"img"});
    EXPECT_EQ(HitNames({81, 99}), Names{});
}

// A hit area drawn at an alpha that is 0 in 8-bit colour (0.001) puts nothing in the draw list and
// still takes the press; one just visible (1/255) is drawn.
TEST(UiRaycast, AnInvisibleHitAreaIsNotDrawnButTakesHits) {
    engine::testing::Harness h;
    Canvas* canvas = MakeCanvas("C");
    // 0.001 * 255 is 0.255, which rounds to 0 in 8 bits; the alpha of the next image gives exactly
    // 1.
    MakeImage("hit", &canvas->GetNode(), 10, 10, 100, 100, {1, 1, 1, 0.001f});
    MakeImage("faint", &canvas->GetNode(), 200, 10, 100, 100, {1, 1, 1, 1.0f / 255});
    DrawList list;
    CanvasRenderer::BuildDrawList(list, {750, 1334});
    // An assertion that stops the test, because the first item is read next. Its left edge at 200
    // identifies it as "faint".
    ASSERT_EQ(list.Items().size(), 1u);
    EXPECT_EQ(list.Items()[0].bounds.x, 200);
    EXPECT_EQ(HitNames({50, 50}), Names{"hit"});
    EXPECT_EQ(HitNames({250, 50}), Names{"faint"});
}
