// TrelixGameHud — binding the main scene's HUD, the combo display, the pause popup's canvas, the
// toast and the prop count labels.

#include "board/TrelixGameHud.h"

#include "board/TrelixGameController.h"
#include "data/TrelixSave.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Errors.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/TrelixButtonFeedback.h"
#include "ui/TrelixCocosWidgets.h"
#include "ui/TrelixHost.h"
#include "ui/TrelixUI.h"

#include <algorithm>

namespace TrelixPort {

using engine::Node;
using engine::Vec2;
namespace Paths = ScenePaths::Main;
// Looks up the scene's HUD nodes by path and drives them while the level runs. Bind comes first
// and stores the references the other methods read; apart from the level area a node may be
// missing, so later calls test a reference before using it. The combo display and the toast each
// keep one timer handle: showing again stops the old timer and starts a new one, and a timer that
// runs out clears its own handle. The pause popup is moved once into a canvas built on demand and
// is reused from there.
static_assert(Paths::PropLabels.size() == AllProps.size(), "every prop has its count label");

namespace {

constexpr float ToastSeconds = 1.6f;
constexpr float ComboDisplaySeconds = 3;

// Accepts a null root, so a search below a node that was itself not found (the combo's children)
// yields null instead of failing.
Node* FindPath(Node* root, std::string_view path) {
    return root ? root->FindPath(path) : nullptr;
}

} // namespace

// ---- Binding -----------------------------------------------------------------------------------

void TrelixGameHud::Bind(TrelixGameController* game, Node* canvas) {
    // Stored before the BindButton calls below, because BindButton copies _game into each click
    // handler.
    _game = game;
    _canvas = canvas;
    TrelixUI::SetSceneLayers(canvas);
    for (std::string_view path : Paths::Unused)
        if (Node* node = FindPath(canvas, path)) node->SetActive(false);

    // The one node the HUD cannot do without: board room and toast position are measured from it.
    // A missing one stops the binding here, before the other references are stored.
    Node* levelArea = FindPath(canvas, Paths::LevelArea);
    if (!levelArea)
        throw engine::InvalidOperation("Cocos main scene is missing " + std::string(Paths::LevelArea) + ".");

    // Any of these may come back null: the layout methods skip a missing bar, and ShowPhase a
    // missing lamp.
    _topBar = FindPath(canvas, Paths::TopBar);
    _bottomBar = FindPath(canvas, Paths::BottomBar);
    _levelArea = levelArea;
    _easyProgressLight = FindPath(canvas, Paths::EasyLight);
    _difficultProgressLight = FindPath(canvas, Paths::DifficultLight);

    BindCombo(canvas);
    BindLevelBadge(canvas);
    if (Node* testButtons = FindPath(canvas, "test_buttom")) testButtons->SetActive(false);

    BindButton(canvas, Paths::PauseButton, [game] { game->ShowCocosPause(); });
    BindButton(canvas, Paths::RestartButton, [game] { game->Restart(); });
    // The four tool buttons are bound by the tools.

    for (Prop prop : AllProps) {
        Node* node = FindPath(canvas, Paths::PropLabel(prop));
        auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
        if (!text) continue;
        // Indexed by the enum's value, so the values of Prop must run from 0 to AllProps.size() -
        // 1. A prop without a label keeps an empty entry, which RefreshProp skips.
        _propLabels[static_cast<int>(prop)] = text;
        StylePropBadge(text);
        RefreshProp(prop);
    }
}

// The authored badge draws "×" as large as the digit and the digit against the ring: the "×"
// becomes a small sign of its own before the count, and the count keeps inside the ring (two
// digits shrink to fit).
void TrelixGameHud::StylePropBadge(engine::Text* label) {
    Node& node = label->GetNode();
    node.SetSizeDelta({20, 28});
    node.SetAnchoredPosition({5, 0});
    label->SetWordWrapping(false);
    label->SetAutoSize(true);
    // The authored font size becomes the upper limit: a short count keeps it, a longer one
    // shrinks, but not below 12.
    label->SetAutoSizeRange(12, label->FontSize());
    // The sign is added only while the parent has no "Times" child, so styling a badge again does
    // not stack a second one.
    if (Node* parent = node.Parent(); parent && !parent->Find("Times")) {
        engine::Text* times = TrelixUI::Text("Times", parent,
                                             {.value = "×",
                                              .fontSize = 14,
                                              .color = label->GetColor(),
                                              .size = {18, 22},
                                              .position = {-9, -1},
                                              .bold = true});
        times->SetWordWrapping(false);
        times->GetNode().SetSiblingIndex(node.SiblingIndex());
    }
}

void TrelixGameHud::BindButton(Node* root, std::string_view path, std::function<void()> action) {
    Node* node = FindPath(root, path);
    auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    // The handler outlives this call, so it holds a reference it can test at click time.
    engine::Ref<TrelixGameController> game = _game;
    TrelixButtonFeedback::Bind(button, [game, action = std::move(action)] {
        // The reset must precede the action: done afterwards, it would cancel the tool selection
        // that the action has just begun.
        if (game) game->ResetGuidance(ToolSelection::Cancel);
        if (action) action();
    });
}

void TrelixGameHud::BindCombo(Node* canvas) {
    _comboNode = FindPath(canvas, Paths::Combo);
    if (_comboNode) _comboNode->SetActive(false);
    // Looked up below the combo node, not the canvas; without that node the text and the mask stay
    // null too.
    Node* comboText = FindPath(_comboNode.Get(), "num");
    _comboText = comboText ? comboText->GetComponent<engine::Text>() : nullptr;
    _comboMask = FindPath(_comboNode.Get(), "mask");
    if (_comboMask) _comboMask->SetActive(false);
    if (!_comboText) return;
    _comboText->SetText("");
    Node& node = _comboText->GetNode();
    node.SetActive(true);
    _comboText->SetWordWrapping(false);
    // Room for four digits, whatever the authored label's width was.
    Vec2 preferred = _comboText->GetPreferredValues("9999");
    Vec2 size = node.GetRect().Size();
    Vec2 wanted{std::max(size.x, preferred.x + 1), std::max(size.y, preferred.y + 1)};
    // Adds the missing room to the size delta instead of setting the size outright, since the
    // delta differs from the rect's size under stretched anchors. A rect 60 wide with a preferred
    // width of 79 wants 80 and grows by 20; one already 100 wide grows by 0.
    node.SetSizeDelta(node.SizeDelta() + (wanted - size));
}

void TrelixGameHud::BindLevelBadge(Node* canvas) {
    Node* badge = FindPath(canvas, Paths::LevelBadge);
    if (!badge) return;
    badge->SetActive(true);
    badge->SetLocalScale(1);
    // Anchored to the middle of the parent's right edge. With a centred pivot, a width of 168 and
    // an x of -94, the badge spans from 178 to 10 units left of that edge.
    badge->SetAnchors({1, 0.5f}, {1, 0.5f});
    badge->SetPivot({0.5f, 0.5f});
    badge->SetSizeDelta({168, 60});
    badge->SetAnchoredPosition({-94, 10});
    if (auto* image = badge->GetComponent<engine::Image>()) {
        image->SetColor(engine::Color::White());
        image->SetRaycastTarget(false);
    }
    // The caption is read from the save during binding; nothing else in this class refreshes it.
    engine::Text* label =
        TrelixCocosWidgets::Label(badge, "levellabel", TrelixUI::LevelCaption(TrelixSave::Level()), {144, 44},
                                  24, engine::TextAlignment::MiddleCenter);
    label->GetNode().SetAnchoredPosition({0, 0});
    label->SetColor({0.4f, 0.16f, 0.05f, 1});
    label->SetAutoSize(true);
    label->SetAutoSizeRange(18, 24);
}

// ---- Phase lamps and combo ---------------------------------------------------------------------

void TrelixGameHud::ShowPhase(int phaseIndex) {
    StopRoutine(_comboClearRoutine);
    _comboClearRoutine = {};
    HideCombo();
    // Phase 0 lights the easy lamp and every later phase the difficult one; a negative index would
    // light neither.
    if (_easyProgressLight) _easyProgressLight->SetActive(phaseIndex == 0);
    if (_difficultProgressLight) _difficultProgressLight->SetActive(phaseIndex > 0);
}

void TrelixGameHud::ShowCombo(int combo) {
    if (_comboNode) _comboNode->SetActive(true);
    if (_comboMask) _comboMask->SetActive(true);
    if (_comboText) {
        _comboText->SetText(std::to_string(combo));
        _comboText->GetNode().SetActive(true);
    }
    // Each combo restarts the wait: combos at 0 s and 2 s keep the display up until 5 s, not 3 s.
    StopRoutine(_comboClearRoutine);
    _comboClearRoutine = StartRoutine(ClearCombo());
}

// Leaves the timer alone, because ClearCombo calls this from inside that very routine; ShowPhase
// stops the timer itself beforehand.
void TrelixGameHud::HideCombo() {
    if (_comboText) _comboText->SetText("");
    if (_comboNode) _comboNode->SetActive(false);
    if (_comboMask) _comboMask->SetActive(false);
}

engine::Routine TrelixGameHud::ClearCombo() {
    co_await engine::WaitRealtime(ComboDisplaySeconds);
    HideCombo();
    _comboClearRoutine = {};
}

// ---- Pause popup -------------------------------------------------------------------------------

Node* TrelixGameHud::OpenPausePopup() {
    // Once moved, the popup no longer lies under the scene canvas, so the stored reference is
    // tried before the path.
    Node* popup = _pausePopup ? _pausePopup.Get() : FindPath(_canvas.Get(), Paths::PausePopup);
    if (!popup) return nullptr;
    if (!_pauseCanvas) {
        Node* sceneCanvas = _canvas.Get();
        // The new canvas becomes a sibling of the scene canvas, not its child, and so has a scaler
        // and sorting order of its own.
        Node* host = sceneCanvas ? sceneCanvas->Parent() : nullptr;
        Node* node = Node::Create("TrelixPauseCanvas", host);
        auto* canvas = node->AddComponent<engine::Canvas>();
        auto* scaler = node->AddComponent<engine::CanvasScaler>();
        node->AddComponent<engine::GraphicRaycaster>();
        canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
        TrelixUI::SetLayer(node, TrelixUI::PopupSortingOrder, TrelixUI::Input::Takes);
        scaler->SetScaleMode(engine::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({720, 1280});
        scaler->SetScreenMatchMode(engine::ScreenMatchMode::MatchWidthOrHeight);
        // A match of 0 scales by width alone: a screen 1080 pixels wide gives 1080 / 720 = 1.5,
        // whatever its height.
        scaler->SetMatchWidthOrHeight(0);
        _pauseCanvas = canvas;
    }
    if (!_pausePopup) {
        // The popup keeps its local placement, now read against the new canvas, rather than its
        // place in the world.
        popup->SetParent(&_pauseCanvas->GetNode(), engine::KeepWorld::No);
        _pausePopup = popup;
    }
    popup->SetActive(true);
    popup->SetAsLastSibling();
    return popup;
}

// ---- Toast -------------------------------------------------------------------------------------

void TrelixGameHud::Toast(const std::string& message) {
    ClearToast();
    TrelixHost* host = _game ? _game->Host() : nullptr;
    Node* screen = host ? host->ScreenRoot() : _canvas.Get();
    // Just above the bottom bar on every screen, as at (0, -430) on the design screen.
    Vec2 at{0, -430};
    if (_levelArea && screen) {
        // The toast's height above the board room's lower edge on the design screen, carried over
        // to the room's real lower edge. If the design edge were -480, the toast would sit 50
        // above it; with a real edge at -600 it lands at -550 in the level area's units, then
        // converted to the screen's.
        const float aboveBar = at.y - TrelixBoardRules::BoardRoom.y;
        at = screen->WorldToLocal(_levelArea->LocalToWorld({0, BoardRoom(*_levelArea).y + aboveBar}));
    }
    engine::Image* toast = TrelixUI::Image("Toast", screen,
                                           {.color = engine::Color{0, 0, 0, 0.68f},
                                            .size = {520, 70},
                                            .position = at,
                                            .preserveAspect = false,
                                            .input = TrelixUI::Input::PassesThrough});
    TrelixUI::SetLayer(&toast->GetNode(), TrelixUI::ToastSortingOrder, TrelixUI::Input::PassesThrough);
    _toastObject = &toast->GetNode();
    TrelixUI::Text("Message", &toast->GetNode(), {.value = message, .fontSize = 25, .size = {500, 60}});
    _toastRoutine = StartRoutine(HideToast());
}

void TrelixGameHud::ClearToast() {
    // The old timer has to stop with its toast. Left running, a timer from 0 s would remove a
    // toast shown at 1 s after only 0.6 s.
    StopRoutine(_toastRoutine);
    _toastRoutine = {};
    if (_toastObject) engine::Destroy(_toastObject.Get());
    _toastObject.Reset();
}

engine::Routine TrelixGameHud::HideToast() {
    co_await engine::WaitRealtime(ToastSeconds);
    // Repeats ClearToast's steps instead of calling it, as that would stop the routine running
    // here.
    if (_toastObject) engine::Destroy(_toastObject.Get());
    _toastObject.Reset();
    _toastRoutine = {};
}

// ---- Prop labels -------------------------------------------------------------------------------

void TrelixGameHud::RefreshProp(Prop prop) {
    if (engine::Text* label = PropLabel(prop)) label->SetText(std::to_string(TrelixSave::PropCount(prop)));
}

} // namespace TrelixPort
