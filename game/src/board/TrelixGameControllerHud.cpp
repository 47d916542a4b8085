// TrelixGameController — the main scene's HUD: binding its nodes, the pause popup, the toast,
// guidance resets, prop counts and sounds.

#include "board/TrelixAnimal.h"
#include "app/TrelixApp.h"
#include "app/TrelixAudio.h"
#include "ui/TrelixButtonFeedback.h"
#include "ui/TrelixCocosWidgets.h"
#include "board/TrelixGameController.h"
#include "data/TrelixSave.h"
#include "ui/TrelixUI.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace TrelixPort {

using engine::Node;
using engine::Vec2;

namespace {

// Connects the main scene's nodes to the controller and keeps the small pieces of state shown over
// the board. BindCocosInterface runs first and stores the references that later calls use; apart
// from the level area, a node it cannot find is skipped. Buttons bound through BindButton pass
// through ResetGuidance before their own action. The pause popup holds the board by setting
// _transitioning, which also blocks hints and the shuffle prompt. A guide is only a kind, a target
// and a start time, and CurrentGuide works out at each read whether it still counts.
constexpr float ToastSeconds = 1.6f;
constexpr float GuideSeconds = 3.4f;
// Handed to TrelixSave with each read of a count, so that the label and the spending of a prop
// start from the same number.
constexpr int PropInitialCount = 3;
constexpr const char* ShuffleButtonPath = "bottom/xipai_btn";

// Nodes of the converted scene that have no function in this game.
constexpr const char* HiddenNodes[] = {
    "bottom/btn_cy",
    "bottom/btn_zm",
    "bottom/share_xipai_btn",
    "daoju_pop/kuang/share_btn",
    "nonead_pop/kuang/share_btn",
};

struct PropLabelPath {
    const char* prop;
    const char* path;
};
constexpr PropLabelPath PropLabels[] = {
    {"rotate", "bottom/fanzhuan_btn/count/New Label"},
    {"ufo", "bottom/feidie_btn/count/New Label"},
    {"shuffle", "bottom/xipai_btn/count/New Label"},
    {"remove", "bottom/xiaochu_btn/count/New Label"},
};

} // namespace

// ---- Path lookup and binding -------------------------------------------------------------------

Node* TrelixGameController::FindPath(Node* root, std::string_view path) {
    // A null root gives null, which lets callers chain lookups below a node that may be absent. An
    // empty path returns the root itself.
    if (!root) return nullptr;
    Node* node = root;
    while (node && !path.empty()) {
        size_t slash = path.find('/');
        node = node->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

void TrelixGameController::BindButton(Node* root, std::string_view path, std::function<void()> action) {
    Node* node = FindPath(root, path);
    auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    // ResetGuidance(true) runs before the action, so a press on a bound button clears the guide
    // and drops a selected tool even when the action is empty.
    TrelixButtonFeedback::Bind(button, [this, action = std::move(action)] {
        ResetGuidance(true);
        if (action) action();
    });
}

// A label that is not found gets no entry, and RefreshProp then skips that prop. One that is found
// shows its count at once.
void TrelixGameController::BindPropLabel(Node* root, const std::string& prop, std::string_view path) {
    Node* node = FindPath(root, path);
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    if (!text) return;
    _propLabels[prop] = text;
    RefreshProp(prop);
}

void TrelixGameController::BindCocosInterface(Node* canvas) {
    TrelixUI::SetSceneLayers(canvas);
    for (const char* path : HiddenNodes)
        if (Node* node = FindPath(canvas, path)) node->SetActive(false);

    Node* levelArea = FindPath(canvas, "main/levelParent");
    // The one node the game cannot do without here, as the board is built inside it. The lookups
    // below accept null.
    if (!levelArea) throw engine::InvalidOperation("Cocos main scene is missing main/levelParent.");

    Node* progressBar = levelArea->Find("进度条");
    _easyProgressLight = FindPath(progressBar, "square1/light");
    _difficultProgressLight = FindPath(progressBar, "square2/light");

    _comboNode = FindPath(canvas, "top/combonode");
    if (_comboNode) _comboNode->SetActive(false);
    Node* comboText = FindPath(_comboNode.Get(), "num");
    _comboText = comboText ? comboText->GetComponent<engine::Text>() : nullptr;
    _comboMask = FindPath(_comboNode.Get(), "mask");
    if (_comboMask) _comboMask->SetActive(false);
    if (_comboText) {
        _comboText->SetText("");
        Node& node = _comboText->GetNode();
        node.SetActive(true);
        // Wrapping goes off before the measurement, so that the four digits are measured as a
        // single line.
        _comboText->SetWordWrapping(false);
        // Room for four digits, whatever the authored label's width was.
        Vec2 preferred = _comboText->GetPreferredValues("9999");
        Vec2 size = node.GetRect().Size();
        Vec2 wanted{std::max(size.x, preferred.x + 1), std::max(size.y, preferred.y + 1)};
        // Adds the difference instead of setting the size, because the size delta is relative to
        // the anchors. A label of 40 by 30 with a preferred 60 by 28 wants 61 by 30 and grows by
        // 21 and 0; it never shrinks.
        node.SetSizeDelta(node.SizeDelta() + (wanted - size));
    }

    BindLevelBadge(canvas);
    if (Node* testButtons = FindPath(canvas, "test_buttom")) testButtons->SetActive(false);

    BindButton(canvas, "top/btn_stop", [this] { ShowCocosPause(); });
    BindButton(canvas, "top/btn_again", [this] { Restart(); });
    // The four tool buttons ("bottom/fanzhuan_btn", "bottom/feidie_btn", ShuffleButtonPath,
    // "bottom/xiaochu_btn") are bound by the tools.

    for (const PropLabelPath& label : PropLabels)
        BindPropLabel(canvas, label.prop, label.path);
}

void TrelixGameController::BindLevelBadge(Node* canvas) {
    Node* badge = FindPath(canvas, "top/levelBg");
    if (!badge) return;
    badge->SetActive(true);
    badge->SetLocalScale(1);
    // Anchored to the middle of the parent's right edge. With the pivot in the centre, a width of
    // 168 and x at -94, the badge's right side ends 10 units inside that edge.
    badge->SetAnchors({1, 0.5f}, {1, 0.5f});
    badge->SetPivot({0.5f, 0.5f});
    badge->SetSizeDelta({168, 60});
    badge->SetAnchoredPosition({-94, 10});
    if (auto* image = badge->GetComponent<engine::Image>()) {
        image->SetColor(engine::Color::White());
        // Keeps the badge from catching presses meant for what lies beneath it.
        image->SetRaycastTarget(false);
    }
    std::string caption = "第 " + std::to_string(TrelixSave::Level()) + " 关";
    engine::Text* label = TrelixCocosWidgets::Label(badge, "levellabel", caption, {144, 44}, 24,
                                                    engine::TextAlignment::MiddleCenter);
    label->GetNode().SetAnchoredPosition({0, 0});
    label->SetColor({0.4f, 0.16f, 0.05f, 1});
    label->SetAutoSize(true);
    label->SetAutoSizeRange(18, 24);
}

// ---- Pause popup -------------------------------------------------------------------------------

void TrelixGameController::ShowCocosPause() {
    ResetGuidance(true);
    // After the first pause the popup hangs under its own canvas and the scene path no longer
    // leads to it, so the stored reference is tried first.
    Node* popup = _pausePopup ? _pausePopup.Get() : FindPath(_cocosCanvas.Get(), "stopnode");
    if (!popup) {
        if (_app) _app->ShowMenu();
        return;
    }
    EnsurePauseCanvas(popup);
    // Holds the board while the popup is open; CloseCocosPause releases it.
    _transitioning = true;
    popup->SetActive(true);
    popup->SetAsLastSibling();

    // The handlers keep a reference instead of the raw pointer, so they pass null to
    // CloseCocosPause if the popup is gone by then.
    engine::Ref<Node> popupRef = popup;
    BindButton(popup, "gameover_bg", [this, popupRef] { CloseCocosPause(popupRef.Get()); });
    BindButton(popup, "kuang/btn_jixu", [this, popupRef] { CloseCocosPause(popupRef.Get()); });
    BindButton(popup, "kuang/btn_back", [this] {
        if (_app) _app->ShowMenu();
    });
    // "kuang/btn_skin" skips the level for a rewarded video; it is bound by the tools.
}

// Does its two halves once each: it creates the overlay canvas, then moves the popup under it.
// Later calls find both references set and change nothing.
void TrelixGameController::EnsurePauseCanvas(Node* popup) {
    if (!_pauseCanvas) {
        Node* sceneCanvas = _cocosCanvas.Get();
        // The new canvas becomes a sibling of the scene's canvas, not a child, so it has its own
        // sorting order and scaling.
        Node* host = sceneCanvas ? sceneCanvas->Parent() : nullptr;
        Node* node = Node::Create("TrelixPauseCanvas", host);
        auto* canvas = node->AddComponent<engine::Canvas>();
        auto* scaler = node->AddComponent<engine::CanvasScaler>();
        node->AddComponent<engine::GraphicRaycaster>();
        canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
        TrelixUI::SetLayer(node, TrelixUI::PopupSortingOrder, true);
        scaler->SetScaleMode(engine::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({720, 1280});
        scaler->SetScreenMatchMode(engine::ScreenMatchMode::MatchWidthOrHeight);
        scaler->SetMatchWidthOrHeight(0);
        _pauseCanvas = canvas;
    }
    if (!_pausePopup) {
        // Drops the world placement so that the popup keeps its authored local layout under the
        // new canvas.
        popup->SetParent(&_pauseCanvas->GetNode(), engine::KeepWorld::No);
        _pausePopup = popup;
    }
}

// A null popup is accepted and still releases the board. The check on _phaseTotal at the end keeps
// a controller with no level loaded, where _remaining is 0 too, from completing a phase.
void TrelixGameController::CloseCocosPause(Node* popup) {
    if (popup) popup->SetActive(false);
    _transitioning = false;
    // Starts the idle period anew, so time spent in the popup does not count as the player being
    // idle.
    _lastInteractionTime = Now();
    // The last animal may have left while the popup held the board: the completion routine
    // refused to run then, so it runs now (unless it already owns the board).
    if (_remaining == 0 && !_ended && !_completing && _phaseTotal > 0) StartRoutine(CompletePhaseRoutine());
}

engine::Canvas* TrelixGameController::PauseCanvas() const {
    return _pauseCanvas.Get();
}

// ---- Toast -------------------------------------------------------------------------------------

void TrelixGameController::Toast(const std::string& message) {
    if (_toastObject) engine::Destroy(_toastObject.Get());
    // Without this the previous toast's routine would wake during the new one and destroy it
    // early, since HideToast acts on whatever _toastObject holds.
    StopRoutine(_toastRoutine);
    Node* screen = _app ? _app->ScreenRoot() : _cocosCanvas.Get();
    engine::Image* toast =
        TrelixUI::Image("Toast", screen, "", {520, 70}, {0, -430}, engine::Color{0, 0, 0, 0.68f}, false);
    toast->SetRaycastTarget(false);
    TrelixUI::SetLayer(&toast->GetNode(), TrelixUI::ToastSortingOrder, false);
    _toastObject = &toast->GetNode();
    TrelixUI::Text("Message", &toast->GetNode(), message, 25, engine::Color::White(), {500, 60}, {0, 0}, 4);
    _toastRoutine = StartRoutine(HideToast());
}

engine::Routine TrelixGameController::HideToast() {
    // Waits in real time, so the toast also goes away while game time is slowed or stopped.
    co_await engine::WaitRealtime(ToastSeconds);
    if (_toastObject) engine::Destroy(_toastObject.Get());
    _toastObject.Reset();
    _toastRoutine = {};
}

// ---- Guidance ----------------------------------------------------------------------------------

void TrelixGameController::ResetGuidance(bool cancelSelection) {
    ClearGuidanceView();
    if (cancelSelection) _toolMode = ToolMode::None;
    _lastInteractionTime = Now();
    _idleBubbleShown = false;
}

Node* TrelixGameController::ShuffleButton() const {
    return FindPath(_cocosCanvas.Get(), ShuffleButtonPath);
}

// Takes the first animal with nothing in its way, and falls back to the shuffle button when each
// one is blocked. A selected tool suppresses the hint, because the player is already choosing an
// animal.
void TrelixGameController::ShowHint() {
    if (_ended || _transitioning || _rewardAdPlaying || _toolMode != ToolMode::None) return;
    for (TrelixAnimal* animal : ActiveAnimals()) {
        float hitDistance = 0;
        if (!FindNearestObstacle(animal, hitDistance)) {
            ShowTargetGuide(animal);
            return;
        }
    }
    ShowShuffleGuide();
}

void TrelixGameController::ShowTargetGuide(TrelixAnimal* target) {
    _guide = GuideKind::Target;
    _guideTarget = target;
    _guideStarted = Now();
}

void TrelixGameController::ShowShuffleGuide() {
    Node* button = ShuffleButton();
    if (!button || !button->ActiveInHierarchy()) return; // a guide already showing stays
    _guide = GuideKind::Shuffle;
    _guideTarget.Reset();
    _guideStarted = Now();
}

// Asks CurrentGuide and not _guide, so a guide that has run out does not keep the new one away.
void TrelixGameController::ShowIdleShuffleGuide() {
    if (CurrentGuide() == GuideKind::None) ShowShuffleGuide();
}

void TrelixGameController::ClearGuidanceView() {
    _guide = GuideKind::None;
    _guideTarget.Reset();
}

// Nothing clears _guide when its time is up; expiry is judged here. A guide started at second 10
// still shows at 12 and reads as None at 14. A target guide also reads as None while its animal is
// moving, inactive or gone, so readers should come through here instead of using _guide.
TrelixGameController::GuideKind TrelixGameController::CurrentGuide() const {
    if (_guide == GuideKind::None || Now() - _guideStarted >= GuideSeconds) return GuideKind::None;
    if (_guide == GuideKind::Target &&
        (!_guideTarget || !_guideTarget->IsActive() || _guideTarget->IsMoving()))
        return GuideKind::None;
    return _guide;
}

TrelixAnimal* TrelixGameController::GuideTarget() const {
    return CurrentGuide() == GuideKind::Target ? _guideTarget.Get() : nullptr;
}

void TrelixGameController::PromptShuffleProp() {
    if (_ended || _transitioning || _rewardAdPlaying) return;
    // Unlike ShowHint, this goes ahead with a tool selected and cancels the selection. The old
    // guide is cleared first, so none remains if the shuffle button is hidden.
    ResetGuidance(true);
    ShowShuffleGuide();
}

// ---- Props -------------------------------------------------------------------------------------

void TrelixGameController::RefreshProp(const std::string& prop) {
    auto it = _propLabels.find(prop);
    if (it == _propLabels.end() || !it->second) return;
    it->second->SetText("×" + std::to_string(TrelixSave::GetProp(prop, PropInitialCount)));
}

// Returns false and writes nothing at zero or below. Otherwise the lower count is saved before the
// label is refreshed, because RefreshProp reads it back from the save: 3 becomes 2 and the label
// shows ×2.
bool TrelixGameController::ConsumeProp(const std::string& prop) {
    int count = TrelixSave::GetProp(prop, PropInitialCount);
    if (count <= 0) return false;
    TrelixSave::SetProp(prop, count - 1);
    RefreshProp(prop);
    return true;
}

engine::Text* TrelixGameController::PropLabel(const std::string& prop) const {
    auto it = _propLabels.find(prop);
    return it == _propLabels.end() ? nullptr : it->second.Get();
}

// ---- Sounds ------------------------------------------------------------------------------------

void TrelixGameController::PlaySound(std::string_view name, float volume) const {
    // With no app or no audio the sound is dropped silently, so callers need no check of their
    // own.
    if (TrelixAudio* audio = _app ? _app->Audio() : nullptr) audio->Play(name, volume);
}

} // namespace TrelixPort
