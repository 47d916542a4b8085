// The canvas scaler's factor for screens of several shapes against the game's 750 x 1334
// reference, and the root rectangle a scaled canvas gets.

#include "engine/core/Application.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

TEST(CanvasScaler, FactorForThreeScreens) {
    struct Case {
        Vec2 screen;
        ScreenMatchMode mode;
        float match;
        float factor;
    };
    const Case cases[] = {
        // Width decides (the game's setting): a phone, a tall phone, a tablet.
        {{1080, 1920}, ScreenMatchMode::MatchWidthOrHeight, 0, 1080.0f / 750},
        {{1080, 2400}, ScreenMatchMode::MatchWidthOrHeight, 0, 1080.0f / 750},
        {{1536, 2048}, ScreenMatchMode::MatchWidthOrHeight, 0, 1536.0f / 750},
        // Height decides.
        {{1080, 1920}, ScreenMatchMode::MatchWidthOrHeight, 1, 1920.0f / 1334},
        {{1536, 2048}, ScreenMatchMode::MatchWidthOrHeight, 1, 2048.0f / 1334},
        // Halfway blends geometrically.
        {{1080, 2400}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(1080.0f / 750 * 2400.0f / 1334)},
        // Expand fits the whole reference, Shrink fills the screen.
        {{1536, 2048}, ScreenMatchMode::Expand, 0, 2048.0f / 1334},
        {{1536, 2048}, ScreenMatchMode::Shrink, 0, 1536.0f / 750},
    };
    engine::testing::Harness h;
    Node* node = Node::Create("Canvas");
    auto* canvas = node->AddComponent<Canvas>();
    auto* scaler = node->AddComponent<CanvasScaler>();
    scaler->SetScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({750, 1334});
    for (const auto& c : cases) {
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler->ScaleFactorFor(c.screen), c.factor, 1e-4f) << c.screen.x << "x" << c.screen.y;
        // The root canvas then covers the screen exactly.
        Application::SetScreenSize(int(c.screen.x), int(c.screen.y));
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->ScaleFactor(), c.factor, 1e-4f);
        auto corners = node->WorldCorners();
        EXPECT_NEAR(corners[0].x, 0, 0.01f);
        EXPECT_NEAR(corners[0].y, 0, 0.01f);
        EXPECT_NEAR(corners[2].x, c.screen.x, 0.05f);
        EXPECT_NEAR(corners[2].y, c.screen.y, 0.05f);
        EXPECT_NEAR(node->GetRect().width, c.screen.x / c.factor, 0.01f);
    }
}

TEST(CanvasScaler, RootCanvasUnderAScaledParentStillCoversTheScreen) {
    engine::testing::Harness h;
    Node* app = Node::Create("App");
    app->SetLocalScale(3);
    app->SetAnchoredPosition({40, -70});
    Node* node = Node::Create("Overlay", app);
    auto* canvas = node->AddComponent<Canvas>();
    node->AddComponent<CanvasScaler>()->SetScaleMode(ScaleMode::ScaleWithScreenSize);
    node->GetComponent<CanvasScaler>()->SetReferenceResolution({750, 1334});
    Application::SetScreenSize(375, 667);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->ScaleFactor(), 0.5f, 1e-5f);
    auto corners = node->WorldCorners();
    EXPECT_NEAR(corners[0].x, 0, 0.01f);
    EXPECT_NEAR(corners[0].y, 0, 0.01f);
    EXPECT_NEAR(corners[2].x, 375, 0.05f);
    EXPECT_NEAR(corners[2].y, 667, 0.05f);
    // A nested canvas reports its root's factor.
    Node* child = Node::Create("Layer", node);
    auto* nested = child->AddComponent<Canvas>();
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(nested->RootCanvas(), canvas);
    EXPECT_NEAR(nested->ScaleFactor(), 0.5f, 1e-5f);
}
