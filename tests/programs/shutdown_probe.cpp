// shutdown_probe: a scene with a popup open over it, drawn, then the quit a player makes, with
// GPU textures held where a game holds them: in components, in a game-side cache released through
// the engine's shutdown hook, and in a static that outlives the engine. Run headless (a
// screenshot draws the frame) or in a window (every frame draws); the run must end with exit
// code 0 and, under the sanitizers, no report. core_shutdown_test.cpp runs it.

#include "engine/app/FrameLoop.h"
#include "engine/app/UiSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <map>
#include <memory>
#include <string>

using namespace engine;

namespace {

// What a game keeps across scenes: pictures by name (released by the shutdown hook) and one that
// only static destruction lets go of, after the engine has shut down.
std::map<std::string, std::shared_ptr<Sprite>> s_cache;
std::shared_ptr<Sprite> s_outlivesTheEngine;

std::shared_ptr<Sprite> Picture(const std::string& name, Color colour) {
    auto& sprite = s_cache[name];
    if (!sprite) {
        auto texture = std::make_shared<Texture>(name, 32, 32, TextureFormat::Rgba8);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                texture->SetPixel(x, y, colour);
        texture->Apply();
        sprite = Sprite::Create(texture, 100, name);
    }
    return sprite;
}

Image* AddImage(Node* parent, const char* name, const std::shared_ptr<Sprite>& sprite, Vec2 size) {
    Node* node = Node::Create(name, parent);
    node->SetSizeDelta(size);
    auto* image = node->AddComponent<Image>();
    image->SetSprite(sprite);
    return image;
}

// Quits after a few frames, as a player's close does: from inside a frame.
struct QuitLater final : Component {
    int frames{12};
    void Update() override {
        if (--frames == 0) Application::Get().Quit();
    }
};

void BuildScene() {
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    AddImage(canvas, "Board", Picture("board", {0.4f, 0.7f, 0.3f, 1}), {700, 1200});
    for (int i = 0; i < 6; ++i)
        AddImage(canvas, "Animal", Picture("animal", {1, 0.6f, 0.7f, 1}), {90, 120})
            ->GetNode()
            .SetAnchoredPosition({120.0f * i - 300, -200});

    // The popup: a canvas of its own sorting above the board, a panel, a title and a button.
    Node* popup = Node::Create("Popup", canvas);
    popup->SetSizeDelta({560, 600});
    auto* layer = popup->AddComponent<Canvas>();
    layer->SetOverrideSorting(true);
    layer->SetSortingOrder(300);
    AddImage(popup, "Panel", Picture("panel", {1, 0.95f, 0.85f, 1}), {560, 600});
    Node* title = Node::Create("Title", popup);
    title->SetSizeDelta({400, 80});
    title->SetAnchoredPosition({0, 200});
    auto* text = title->AddComponent<Text>();
    text->SetText("Paused 暂停");
    text->SetFontSize(48);
    text->SetColor(Color::Black());
    AddImage(popup, "Resume", Picture("button", {0.3f, 0.8f, 0.4f, 1}), {360, 100})
        ->GetNode()
        .SetAnchoredPosition({0, -180});

    s_outlivesTheEngine = Picture("late", {0.2f, 0.3f, 0.9f, 1});
    AddImage(canvas, "Late", s_outlivesTheEngine, {40, 40});
    canvas->AddComponent<QuitLater>();
}

} // namespace

int main(int argc, char** argv) {
    UiSystem::Install();
    Application::AddStartupHook(StartupStage::AfterFirstScene, BuildScene);
    Application::AddShutdownHook([] { s_cache.clear(); });
    LaunchSettings settings;
    settings.firstScene.clear();
    settings.applicationName = "TrelixShutdownProbe";
    return FrameLoop::Run(argc, argv, settings);
}
