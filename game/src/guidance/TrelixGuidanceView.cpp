// TrelixGuidanceView — building the three guides, their per-frame placement, the HUD they hide
// and its exact restore.

#include "guidance/TrelixGuidanceView.h"

#include "data/TrelixScenePaths.h"
#include "engine/assets/Strings.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/TrelixAmbientMotion.h"
#include "ui/TrelixUI.h"

#include <algorithm>
#include <cmath>

namespace TrelixPort {

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace {

// Lifetime of the target and shuffle guides. The hand's fade takes the last 0.4 s of it, so the
// hand reaches zero alpha as DismissAfter clears the guide.
constexpr float GuideSeconds = 3.4f;
constexpr float HandFadeStart = 3.0f;
constexpr int SelectionShadeOrder = 100; // over the board's background, under the animals (101)
constexpr float Pi = 3.14159265f;

constexpr Vec2 HandSize{115, 117};
constexpr Vec2 HandLead{38, -2.421001f}; // the hand's centre from what it points at, at rest
// Fully dipped, the hand's centre is 2.421 + 37.579 = 40 units below the focus.
constexpr float HandBob = 37.578999f;    // and how far it dips on each tap
constexpr Vec2 BubbleSize{280, 88};
constexpr Vec2 BubbleLead{-45, 115};  // its usual place: above, its tail toward the hand
// Half the bubble is 140 by 44, so these margins leave at least 5 units at the sides and 11 at the
// top and bottom.
constexpr Vec2 BubbleMargin{145, 55}; // the nearest its centre comes to the screen's edges

constexpr const char* HandPath = "Trelix/UI/Cocos/guide_hand";
constexpr const char* BubblePath = "Trelix/UI/Guidance/bubble";
constexpr const char* ArrowPath = "Trelix/UI/Guidance/arrow";
constexpr const char* ChooseTargetPath = "Trelix/UI/Guidance/choose_target";

// The HUD parts the selection guide hides: the main scene's bars and progress bar, and the bars
// of a code-built HUD.
constexpr std::array<std::string_view, 5> HudPaths{ScenePaths::Main::TopBar, ScenePaths::Main::BottomBar,
                                                   ScenePaths::Main::ProgressBar, "Top", "Toolbar"};

// Unscaled time, so the guide keeps running when the game's time scale is changed or zero.
float Now() {
    return static_cast<float>(engine::Time::UnscaledTime());
}

// 0 at t = 0, 1 at 0.4 s, 0 at 0.8 s, and so on; a tap every BobPeriod / 2.
float Bob(float t) {
    // Folds time into one 1.6 s period holding two taps.
    float u = std::clamp(t - 1.6f * std::floor(t / 1.6f), 0.0f, 1.6f);
    // A triangle around 0.8 s that rises to 2, with the part above 1 folded back down. At t = 0.6,
    // k = (0.8 - 0.2) / 0.4 = 1.5, which returns 0.5; at t = 0.8, k = 2 returns 0.
    float k = (0.8f - std::fabs(u - 0.8f)) / 0.4f;
    return k > 1 ? 2 - k : k;
}

// What the hand covers over its whole bob when it points at `focus`.
engine::Rect HandReach(Vec2 focus) {
    // Joins the raised and the dipped position. For a focus at (0, 0) the box runs from (-19.5,
    // -98.5) to about (95.5, 56.1).
    const Vec2 top = focus + HandLead, bottom = top - Vec2{0, HandBob};
    return engine::Rect::MinMax(bottom - HandSize / 2, top + HandSize / 2);
}

float OverlapArea(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both sides must be positive; otherwise two boxes apart on both axes would multiply two
    // negatives into an area. Boxes that only touch count as 0.
    return w > 0 && h > 0 ? w * h : 0;
}

// The bubble's usual place for `focus`, kept on the screen `area`.
Vec2 UsualBubblePlace(Vec2 focus, const engine::Rect& area) {
    // The area must be at least 290 by 110 units, or the clamp's lower bound would exceed its
    // upper one. On a screen from x = -375 to 375, a focus at x = -300 asks for -345 and gets
    // -230.
    return {
        std::clamp(focus.x + BubbleLead.x, area.x + BubbleMargin.x, area.x + area.width - BubbleMargin.x),
        std::clamp(focus.y + BubbleLead.y, area.y + BubbleMargin.y, area.y + area.height - BubbleMargin.y)};
}

} // namespace

// ---- Showing -----------------------------------------------------------------------------------

void TrelixGuidanceView::ShowTarget(Node* screen, GuideTarget target,
                                    const std::vector<engine::Rect>& keepClear, std::string_view messageId) {
    // Needs a target with a live node and a bounds function, because ClearBubblePlace measures it
    // before PlaceParts checks whether it is in place.
    Create(screen, "IdleTargetGuide", Guide::Target);
    // Stored after Create, whose Clear empties _target.
    _target = std::move(target);
    std::array<engine::Ref<Node>, 4> shades;
    for (int i = 0; i < 4; ++i) {
        // Four translucent panels surround the target and leave a hole over it; they get their
        // size and position in PlaceParts.
        engine::Image* shade = TrelixUI::Image("SpotlightShade" + std::to_string(i), _root.Get(),
                                               {.color = Color{0, 0, 0, 80.0f / 255},
                                                .preserveAspect = false,
                                                .input = TrelixUI::Input::PassesThrough});
        shades[i] = &shade->GetNode();
    }
    _shades = shades;
    CreateBubble(engine::Strings::Get(messageId));
    CreateHand();
    // Chosen once per showing, so the bubble stays still even if the target moves. The keepClear
    // boxes are in world coordinates.
    _bubblePlace = ClearBubblePlace(keepClear);
    PlaceParts();
    StartRoutine(DismissAfter(GuideSeconds));
}

void TrelixGuidanceView::ShowShuffle(Node* screen, Node* button) {
    // Tested before Create, because Create clears the current guide.
    if (!button || !button->ActiveInHierarchy()) return; // a guide already showing stays
    Create(screen, "IdleShuffleGuide", Guide::Shuffle);
    // No fixed bubble place is set here, so PlaceParts recomputes the bubble's place from the
    // button's position on every frame.
    _button = button;
    CreateBubble(engine::Strings::Get("guide.try_shuffle"));
    CreateHand();
    PlaceParts();
    StartRoutine(DismissAfter(GuideSeconds));
}

// Starts no dismiss timer: this guide stays until Clear runs, through another guide being created
// or the view being disabled, for example. The cancel callback may be empty, and the button calls
// nothing besides it, so closing the guide is up to the callback.
void TrelixGuidanceView::ShowSelection(Node* screen, GuideTarget target, std::function<void()> cancel) {
    Create(screen, "TargetSelectionGuide", Guide::Selection);
    _target = std::move(target);
    Node* root = _root.Get();

    engine::Image* shade = TrelixUI::StretchImage(
        "SelectionShade", root,
        {.color = Color{0, 0, 0, 150.0f / 255}, .input = TrelixUI::Input::PassesThrough});
    TrelixUI::SetLayer(&shade->GetNode(), SelectionShadeOrder, TrelixUI::Input::PassesThrough);
    // Must follow Create, which restores any HUD hidden by the previous guide and sets the _screen
    // that the paths are searched from.
    HideHud();

    engine::Image* banner = TrelixUI::Image(
        "ChooseTarget", root,
        {.resourcePath = ChooseTargetPath, .size = {299, 46}, .input = TrelixUI::Input::PassesThrough});
    banner->GetNode().SetAnchors({0.5f, 0}, {0.5f, 0});
    banner->GetNode().SetAnchoredPosition({0, 65});
    TrelixUI::Caption(&banner->GetNode(), {.value = engine::Strings::Get("guide.choose_target"),
                                           .fontSize = 20,
                                           .size = {276, 32},
                                           .position = {0, 1.7f},
                                           .rim = 1.7f});

    engine::Image* arrow = TrelixUI::Image(
        "Arrow", root,
        {.resourcePath = ArrowPath, .size = {56, 48}, .input = TrelixUI::Input::PassesThrough});
    arrow->GetNode().SetAnchors({0.5f, 0}, {0.5f, 0});
    arrow->GetNode().SetAnchoredPosition({0, 120});
    // Kept so that PlaceParts can bounce it around the same height of 120.
    _arrow = &arrow->GetNode();

    engine::Button* button = TrelixUI::Button("Cancel", root,
                                              {.caption = engine::Strings::Get("common.cancel"),
                                               .fontSize = 27,
                                               .color = Color{0.35f, 0.3f, 0.25f, 1},
                                               .size = {125, 58},
                                               .onClick = [cancel = std::move(cancel)] {
                                                   if (cancel) cancel();
                                               }});
    Node& cancelNode = button->GetNode();
    cancelNode.SetAnchors({1, 1}, {1, 1});
    cancelNode.SetAnchoredPosition({-85, -65});
    cancelNode.SetAsLastSibling();

    CreateHand();
    PlaceParts();
}

// Common start of the three guides. Clearing first means one guide at a time and returns the HUD
// to its own state before it can be hidden again. Callers set their target or button only
// afterwards.
void TrelixGuidanceView::Create(Node* screen, const char* name, Guide guide) {
    Clear();
    _screen = screen;
    _guide = guide;
    Node* root = TrelixUI::Rect(name, screen, {});
    // Anchored to all four corners with no size delta, the root always matches the screen's
    // rectangle, which PlaceParts uses as its limits.
    root->SetAnchors({0, 0}, {1, 1});
    root->SetSizeDelta({0, 0});
    root->SetAnchoredPosition({0, 0});
    TrelixUI::SetLayer(root, TrelixUI::BannerSortingOrder, TrelixUI::Input::Takes);
    _root = root;
    // Positions read by the first placement must be current.
    engine::Canvas::ForceUpdateCanvases();
    // The hand's fade is measured from here, while the three motions use their own clocks,
    // restarted so that the hand begins raised.
    _started = Now();
    for (AmbientClock* clock : {&_bob, &_spotlight, &_arrowBounce})
        clock->Restart();
    TrelixAmbientMotion::Wake();
}

void TrelixGuidanceView::CreateBubble(const std::string& message) {
    engine::Image* bubble = TrelixUI::Image(
        "Bubble", _root.Get(),
        {.resourcePath = BubblePath, .size = BubbleSize, .input = TrelixUI::Input::PassesThrough});
    _bubble = &bubble->GetNode();
    engine::Text* text = TrelixUI::Text("Message", _bubble.Get(),
                                        {.value = message,
                                         .fontSize = 25,
                                         .color = Color{0.35f, 0.16f, 0.05f, 1},
                                         .size = {250, 58},
                                         .position = {0, 7},
                                         .bold = true});
    // One line that shrinks to fit (the shuffle line is one character wider than the bubble at 25).
    text->SetWordWrapping(false);
}

void TrelixGuidanceView::CreateHand() {
    engine::Image* hand = TrelixUI::Image(
        "Hand", _root.Get(),
        {.resourcePath = HandPath, .size = HandSize, .input = TrelixUI::Input::PassesThrough});
    // Held as the image, not its node, because PlaceParts fades it through its colour.
    _hand = hand;
}

// ---- The HUD under the selection guide ---------------------------------------------------------

void TrelixGuidanceView::HideHud() {
    // Slots follow the order of HudPaths, so HudCount must not exceed its five entries. A path not
    // found leaves its slot empty, and RestoreHud skips it.
    std::array<engine::Ref<engine::CanvasGroup>, HudCount> groups;
    for (int i = 0; i < HudCount; ++i) {
        Node* node = _screen ? _screen->FindPath(HudPaths[i]) : nullptr;
        if (!node) continue;
        auto* group = node->GetComponent<engine::CanvasGroup>();
        // Remembers which groups were added here, so that RestoreHud removes those and leaves the
        // ones the HUD already had.
        _hudAdded[i] = !group;
        if (!group) group = node->AddComponent<engine::CanvasGroup>();
        groups[i] = group;
        // Saved before the group is changed. Hiding twice without a restore would save the hidden
        // values as the originals; Create's Clear prevents that.
        _hudAlpha[i] = group->Alpha();
        _hudInput[i] = group->BlocksRaycasts();
        _hudInteraction[i] = group->Interactable();
        group->SetAlpha(0);
        group->SetBlocksRaycasts(false);
        group->SetInteractable(false);
    }
    _hud = groups;
}

void TrelixGuidanceView::RestoreHud() {
    // Nothing is hidden when _hud is empty, which lets Clear call this for every kind of guide.
    if (!_hud) return;
    for (int i = 0; i < HudCount; ++i) {
        engine::CanvasGroup* group = (*_hud)[i].Get();
        if (!group) continue;
        // Values go back before an added group is destroyed, so the bar shows and takes input
        // again even if the destruction takes effect later.
        group->SetAlpha(_hudAlpha[i]);
        group->SetBlocksRaycasts(_hudInput[i]);
        group->SetInteractable(_hudInteraction[i]);
        if (_hudAdded[i]) engine::Destroy(group);
    }
    // Makes a second call do nothing, so it cannot overwrite changes the HUD has made since.
    _hud.reset();
}

// ---- Clearing ----------------------------------------------------------------------------------

void TrelixGuidanceView::Clear() {
    // Stops a pending DismissAfter; left running, the old guide's timer would dismiss the next
    // guide early.
    StopAllRoutines();
    RestoreHud();
    if (_root) {
        // Deactivated first, so the guide disappears at once whenever the destruction itself takes
        // effect.
        _root->SetActive(false);
        engine::Destroy(_root.Get());
    }
    _root.Reset();
    _hand.Reset();
    _arrow.Reset();
    _bubble.Reset();
    // A place left from a target guide would otherwise fix the bubble of a following shuffle guide
    // at the wrong spot.
    _bubblePlace.reset();
    _shades.reset();
    _target = {};
    _button.Reset();
    _guide = Guide::None;
}

engine::Routine TrelixGuidanceView::DismissAfter(float seconds) {
    // Waits in real time, in step with the unscaled clock behind the fade.
    co_await engine::WaitRealtime(seconds);
    Clear();
}

void TrelixGuidanceView::OnDisable() {
    // Disabling the view must also give the HUD back, not only stop the timer.
    Clear();
}

// ---- Placement ---------------------------------------------------------------------------------

void TrelixGuidanceView::Place(Node* rect, engine::Rect area) {
    rect->SetSizeDelta(area.Size());
    rect->SetAnchoredPosition(area.Center());
}

void TrelixGuidanceView::Update() {
    // The clocks advance only here and PlaceParts just reads them, so the extra call made when a
    // guide is shown does not move the animation on.
    _bob.Step();
    _spotlight.Step();
    _arrowBounce.Step();
    PlaceParts();
}

void TrelixGuidanceView::PlaceParts() {
    if (!_root) return;
    Node* root = _root.Get();
    // A target that has left its place ends a target guide. The selection guide stays open so the
    // player can still choose or cancel; it only forgets the target and hides the hand.
    if (_target.node && !_target.inPlace()) {
        if (_guide != Guide::Selection) {
            Clear();
            // Clear has dropped the root and the parts, so nothing below may run.
            return;
        }
        _target = {};
        if (_hand) _hand->GetNode().SetActive(false);
    }
    float t = Now() - _started;
    engine::Rect r = root->GetRect();
    float xMin = r.x, yMin = r.y, xMax = r.x + r.width, yMax = r.y + r.height;

    Vec2 focus{0, 0};
    Vec2 low{0, 0}, high{0, 0};
    if (_target.node) {
        // Measured again on every frame, so the spotlight and the hand follow a moving target.
        const engine::Rect box = TargetBox();
        low = {box.x, box.y};
        high = box.Max();
        focus = box.Center();
    } else if (_button) {
        focus = root->WorldToLocal(_button->WorldPosition());
    }

    if (_target.node && _shades) {
        // The gap around the target breathes between 7 and 13 units.
        float m = 10 + 3 * std::sin(2 * Pi * _spotlight.Time() / SpotlightPeriod);
        float bottom = std::clamp(low.y - m, yMin, yMax);
        // Using bottom as the lower limit keeps the hole from getting a negative height. A target
        // wholly below the screen gives bottom = top = yMin, and the shade above covers
        // everything. Left and right work the same way.
        float top = std::clamp(high.y + m, bottom, yMax);
        float left = std::clamp(low.x - m, xMin, xMax);
        float right = std::clamp(high.x + m, left, xMax);
        auto& s = *_shades;
        // The upper and lower panels span the full width, and the side panels fill only the height
        // between them. The panels therefore do not overlap, which would show as darker bands.
        if (s[0]) Place(s[0].Get(), engine::Rect::MinMax({xMin, top}, {xMax, yMax}));
        if (s[1]) Place(s[1].Get(), engine::Rect::MinMax({xMin, yMin}, {xMax, bottom}));
        if (s[2]) Place(s[2].Get(), engine::Rect::MinMax({xMin, bottom}, {left, top}));
        if (s[3]) Place(s[3].Get(), engine::Rect::MinMax({right, bottom}, {xMax, top}));
    }

    if (_hand) {
        float k = Bob(_bob.Time());
        // Half the hand is 57.5 by 58.5, so limits of 58 and 60 keep the whole picture on the
        // screen, at the cost of pointing less exactly near an edge.
        float x = std::clamp(focus.x + HandLead.x, xMin + 58, xMax - 58);
        float y = std::clamp(focus.y + HandLead.y - HandBob * k, yMin + 60, yMax - 60);
        _hand->GetNode().SetAnchoredPosition({x, y});
        // Only the timed guides fade: at t = 3.2 alpha is (3.4 - 3.2) / 0.4 = 0.5.
        float alpha = _guide == Guide::Selection || t < HandFadeStart
                          ? 1.0f
                          : std::clamp((GuideSeconds - t) / (GuideSeconds - HandFadeStart), 0.0f, 1.0f);
        _hand->SetColor(Color{1, 1, 1, alpha});
    }
    if (_arrow)
        _arrow->SetAnchoredPosition({0, 120 + 8 * std::sin(2 * Pi * _arrowBounce.Time() / ArrowPeriod)});
    // The fixed place of a target guide, or the usual place beside the current focus for a shuffle
    // guide.
    if (_bubble) _bubble->SetAnchoredPosition(_bubblePlace ? *_bubblePlace : UsualBubblePlace(focus, r));
}

engine::Rect TrelixGuidanceView::TargetBox() {
    Node* root = _root.Get();
    Node* target = _target.node.Get();
    const engine::Rect b = _target.bounds();
    // All four corners go through world space because the target may be rotated or scaled relative
    // to the root. The result is the upright box around them: a 100-unit square turned by 45
    // degrees gives about 141 by 141.
    _corners = {target->LocalToWorld({b.x, b.y}), target->LocalToWorld({b.x, b.y + b.height}),
                target->LocalToWorld({b.x + b.width, b.y + b.height}),
                target->LocalToWorld({b.x + b.width, b.y})};
    for (Vec2& corner : _corners)
        corner = root->WorldToLocal(corner);
    return engine::Rect::Bounds(_corners);
}

Vec2 TrelixGuidanceView::ClearBubblePlace(const std::vector<engine::Rect>& keepClear) {
    Node* root = _root.Get();
    const engine::Rect target = TargetBox();
    // The target and the hand's whole bob count as things to keep visible, next to the caller's
    // boxes.
    std::vector<engine::Rect> covered{target, HandReach(target.Center())};
    for (const engine::Rect& box : keepClear)
        covered.push_back(engine::Rect::Bounds(
            std::array<Vec2, 2>{root->WorldToLocal({box.x, box.y}), root->WorldToLocal(box.Max())}));
    auto cover = [&covered](Vec2 centre) {
        const engine::Rect bubble{centre.x - BubbleSize.x / 2, centre.y - BubbleSize.y / 2, BubbleSize.x,
                                  BubbleSize.y};
        // Overlaps are summed per box, so an area shared by two boxes counts twice and is avoided
        // more strongly.
        float area = 0;
        for (const engine::Rect& box : covered)
            area += OverlapArea(bubble, box);
        return area;
    };
    // Every place on the screen, on a grid of a few units; the nearest to the usual one of those
    // that cover least (nothing, on any board with room left).
    const engine::Rect area = root->GetRect();
    const Vec2 usual = UsualBubblePlace(target.Center(), area);
    Vec2 best = usual;
    // The usual place is the first candidate, at distance 0. If it covers nothing, the test at the
    // top of the loop skips the whole grid and it is returned.
    float bestCover = cover(usual), bestDistance = 0;
    constexpr float Step = 8;
    // The grid starts and ends at the margins, so each candidate keeps the whole bubble on the
    // screen.
    for (float y = area.y + BubbleMargin.y; y <= area.y + area.height - BubbleMargin.y; y += Step)
        for (float x = area.x + BubbleMargin.x; x <= area.x + area.width - BubbleMargin.x; x += Step) {
            const Vec2 place{x, y};
            const float distance = (place - usual).Length();
            // Once a place covering nothing is known, only a nearer one can beat it, so the
            // overlap sum is skipped for the rest.
            if (bestCover == 0 && distance >= bestDistance) continue;
            const float c = cover(place);
            // Less cover wins at any distance, and equal cover goes to the nearer place. If the
            // usual place covers 500, one covering 300 at distance 90 replaces it, and another
            // covering 300 at distance 40 replaces that.
            if (c < bestCover || (c == bestCover && distance < bestDistance)) {
                best = place;
                bestCover = c;
                bestDistance = distance;
            }
        }
    return best;
}

} // namespace TrelixPort
