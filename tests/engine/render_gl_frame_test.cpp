// Drawn frames of a board at rest allocate nothing: the canvas walk, the geometry, the batching and
// the GL draw reuse what the first frames grew. A board of 60 animals, each a tile, a picture, a
// badge, a label and an invisible hit area, drawn every frame on the offscreen GL driver.

#include "engine/app/UiSystem.h"
#include "engine/render/Texture.h"
#include "engine/testing/AllocationCounter.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenDrawing.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

std::shared_ptr<Sprite> Solid(const char* name, Color colour) {
    auto texture = std::make_shared<Texture>(name, 16, 16, TextureFormat::Rgba8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texture->SetPixel(x, y, colour);
    texture->Apply();
    return Sprite::Create(texture, 100, name);
}

void Add(Node* parent, const char* name, const std::shared_ptr<Sprite>& sprite, Vec2 size, Color colour) {
    Node* node = Node::Create(name, parent);
    node->SetSizeDelta(size);
    auto* image = node->AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetColor(colour);
}

} // namespace

TEST(RenderGlFrame, ABoardAtRestDrawsFramesWithoutAllocating) {
    UiSystem::Install();
    ScreenDrawing::Get()->SetAlwaysDraw(true);
    engine::testing::Harness h;
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto tile = Solid("tile", {0.9f, 0.8f, 0.6f, 1}), animal = Solid("animal", {1, 0.6f, 0.7f, 1});
    for (int i = 0; i < 60; ++i) {
        Node* a = Node::Create("Animal_" + std::to_string(i), canvas);
        a->SetSizeDelta({90, 120});
        a->SetAnchoredPosition({float(i % 6) * 110 - 275, float(i / 6) * 125 - 560});
        Add(a, "Hit", tile, {100, 130}, {1, 1, 1, 0.001f});
        Add(a, "Tile", tile, {90, 120}, Color::White());
        Add(a, "Picture", animal, {70, 100}, Color::White());
        Node* label = Node::Create("Label", a);
        label->SetSizeDelta({80, 30});
        label->AddComponent<Text>()->SetText(std::to_string(i));
    }
    h.Frames(5); // the first frames grow the buffers and upload the textures
    ASSERT_GT(ScreenDrawing::Get()->LastDrawCalls(), 0);
    const long before = engine::testing::AllocationCount();
    h.Frames(30);
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0);
}
