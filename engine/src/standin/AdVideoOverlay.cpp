#include "standin/AdVideoOverlay.h"

#include "engine/assets/Strings.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::detail {

namespace {

// Above the game's highest layer (its toasts), so nothing of the game covers the video.
constexpr int OverlaySortingOrder = 30000;
constexpr Vec2 VideoSize{690, 388};

// Both anchors are the same point, so the size is absolute rather than stretched with the parent,
// and the position places the node's centre relative to that point.
Node* MakeNode(const char* name, Node* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    Node* node = Node::Create(name, parent);
    node->SetAnchors(anchor, anchor);
    node->SetPivot({0.5f, 0.5f});
    node->SetAnchoredPosition(position);
    node->SetSizeDelta(size);
    return node;
}

// Images made here let taps through; one that must react, such as the close button, turns its
// raycast target on again.
Image* MakeImage(const char* name, Node* parent, Vec2 anchor, Vec2 position, Vec2 size, Color color) {
    auto* image = MakeNode(name, parent, anchor, position, size)->AddComponent<Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

Text* MakeText(const char* name, Node* parent, Vec2 anchor, Vec2 position, Vec2 size, float fontSize,
               std::string text) {
    auto* label = MakeNode(name, parent, anchor, position, size)->AddComponent<Text>();
    label->SetFontSize(fontSize);
    label->SetAlignment(TextAlignment::MiddleCenter);
    label->SetColor(Color::White());
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    return label;
}

// A slow drift through the hues, so the rectangle reads as something playing.
Color VideoColor(float progress) {
    // Progress 0 to 1 is one full turn, as 1.0471976 is a sixth of a circle in radians. The
    // channels lie a third of a turn apart and stay between 0.1 and 0.6. At progress 0 the colour
    // is (0.6, 0.225, 0.225), and it comes back to that at 1.
    float h = progress * 6.0f;
    auto channel = [h](float offset) { return 0.35f + 0.25f * std::cos((h + offset) * 1.0471976f); };
    return {channel(0), channel(2), channel(4), 1};
}

class UiAdVideoOverlay final : public AdVideoOverlay {
public:
    void Show(std::function<void()> onClose) override {
        // The overlay is laid out in the game's design units (its video, countdown and close
        // button sized for the portrait design of the screen's scaling canvas), so it scales with
        // the screen as the game does; read before this canvas exists, so the design is the
        // game's. With no such canvas a unit is a pixel, as for every reference unit.
        const Vec2 design = CanvasScaler::DesignResolution().value_or(Vec2{
            float(std::max(Application::ScreenWidth(), 1)), float(std::max(Application::ScreenHeight(), 1))});
        Node* root = Node::Create("AdSdkVideoOverlay");
        root->DontDestroyOnLoad();
        auto* canvas = root->AddComponent<Canvas>();
        canvas->SetSortingOrder(OverlaySortingOrder);
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->SetScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution(design);
        scaler->SetMatchWidthOrHeight(0);
        root->AddComponent<GraphicRaycaster>();
        _root = root;

        // The backdrop takes every tap, so the game underneath cannot be played during the video.
        Node* backdrop = Node::Create("Backdrop", root);
        backdrop->Stretch();
        backdrop->AddComponent<Image>()->SetColor({0, 0, 0, 0.92f});

        Vec2 centre{0.5f, 0.5f};
        _video = MakeImage("Video", root, centre, {0, 40}, VideoSize, VideoColor(0));
        MakeText("Title", &_video->GetNode(), centre, {0, 20}, {640, 80}, 44,
                 Strings::Get("ad.title", "广告视频"));
        MakeText("Subtitle", &_video->GetNode(), centre, {0, -50}, {640, 50}, 26,
                 Strings::Get("ad.subtitle", "桌面模拟"));

        Node* track = &MakeImage("ProgressTrack", root, centre, {0, -180}, {VideoSize.x, 12}, {1, 1, 1, 0.2f})
                           ->GetNode();
        _progress = MakeImage("Progress", track, centre, {0, 0}, {VideoSize.x, 12}, {1, 0.8f, 0.2f, 1});
        _progress->SetType(ImageType::Filled);
        _progress->SetFillMethod(FillMethod::Horizontal);
        _progress->SetFillAmount(0);

        _countdown = MakeText("Countdown", root, centre, {-230, 300}, {200, 70}, 34, "");

        auto* close = MakeImage("Close", root, centre, {250, 300}, {150, 70}, {1, 1, 1, 0.18f});
        close->SetRaycastTarget(true);
        MakeText("Label", &close->GetNode(), centre, {0, 0}, {150, 70}, 30, Strings::Get("ad.close", "关闭"));
        auto* button = close->GetNode().AddComponent<Button>();
        button->OnClick().AddListener(onClose);
        // The video covers the game, so the back key is the video's: it closes it as the close
        // button does, and never reaches the game underneath (which would pause under the video).
        _backCapture = Input::CaptureBack(std::move(onClose));
        canvas->UpdateRoot();
    }

    void SetSecondsLeft(float seconds) override {
        float progress = 1.0f - seconds / AdSdkStandIn::VideoSeconds;
        if (_progress) _progress->SetFillAmount(progress);
        if (_video) _video->SetColor(VideoColor(progress));
        int whole = int(std::ceil(seconds - 1e-3f));
        if (_countdown && whole != _shownSeconds) {
            _shownSeconds = whole;
            _countdown->SetText(Strings::Fill(Strings::Get("ad.countdown", "{seconds} 秒"),
                                              {{"seconds", std::to_string(whole)}}));
        }
    }

    // Can be called repeatedly: the capture handle is zeroed and the root reference reset, so a
    // second call, such as the destructor's, does nothing. This object itself outlives the call,
    // which matters when its own close button started it.
    void Hide() override {
        if (_backCapture) Input::ReleaseBack(_backCapture);
        _backCapture = 0;
        if (_root) Destroy(_root.Get());
        _root.Reset();
    }

    ~UiAdVideoOverlay() override { Hide(); }

private:
    int _backCapture = 0;
    Ref<Node> _root;
    Ref<Image> _video;
    Ref<Image> _progress;
    Ref<Text> _countdown;
    // Differs from any countdown value, so the first SetSecondsLeft after Show writes the text.
    int _shownSeconds{-1};
};

} // namespace

std::unique_ptr<AdVideoOverlay> MakeUiAdVideoOverlay() {
    return std::make_unique<UiAdVideoOverlay>();
}

} // namespace engine::detail
