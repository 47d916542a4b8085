// SkeletonGraphic in a running engine: skeleton data loaded by path, the two update modes, scaled
// and unscaled time, the one-shot's complete flag and the visible bounds of the generated mesh.

#include "engine/app/UiSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenDrawing.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

using namespace engine;

namespace {

class SkeletonGraphicTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::HarnessOptions options;
        options.resourceRoot = TRELIX_TEST_DATA_DIR;
        harness.emplace(options);
        data = Resources::Load<SkeletonData>("skeleton/probe/probe");
        ASSERT_TRUE(data);
    }
    void TearDown() override { harness.reset(); }

    SkeletonGraphic* Make(const std::string& name, const char* animation, SkeletonLoop loop) {
        Node* node = Node::Create(name);
        auto* g = node->AddComponent<SkeletonGraphic>();
        g->SetSkeletonData(data);
        g->SetMaterialName("skeleton");
        g->SetStartingAnimation(animation, loop);
        g->Initialize();
        return g;
    }

    std::optional<engine::testing::Harness> harness;
    std::shared_ptr<SkeletonData> data;
};

std::vector<Vec2> Positions(SkeletonGraphic& g) {
    return g.GeneratedMesh().positions;
}

} // namespace

TEST_F(SkeletonGraphicTest, LoadsByPathAndAnInvalidFileIsMissingWithOneLineNamingIt) {
    ASSERT_EQ(data->Pages().size(), 1u);
    EXPECT_EQ(data->Pages()[0].width, 128) << "sized from the PNG header";
    EXPECT_EQ(data->Pages()[0].height, 64);
    EXPECT_EQ(Resources::Load<SkeletonData>("skeleton/probe/probe"), data) << "cached";

    EXPECT_EQ(Resources::Load<SkeletonData>("skeleton/broken/broken"), nullptr);
    EXPECT_EQ(harness->Log().Count("broken.json: slot 'tail': bone 'tail' does not exist"), 1);
    EXPECT_EQ(Resources::Load<SkeletonData>("skeleton/none"), nullptr);
}

TEST_F(SkeletonGraphicTest, FullModeAnimatesEveryFrameAndCarriesItsSettings) {
    auto* g = Make("Probe", "wave", SkeletonLoop::Yes);
    EXPECT_EQ(g->MaterialName(), "skeleton");
    ASSERT_TRUE(g->CurrentEntry());
    EXPECT_EQ(g->CurrentEntry()->Animation().name, "wave");
    EXPECT_TRUE(g->CurrentEntry()->Loop());
    EXPECT_EQ(g->GeneratedMesh().positions.size(), 7u * 4) << "Initialize builds the mesh";

    auto before = Positions(*g);
    int builds = g->MeshBuildCount();
    harness->Frames(3);
    EXPECT_EQ(g->MeshBuildCount(), builds + 3);
    EXPECT_NE(Positions(*g), before);
    EXPECT_NEAR(g->CurrentEntry()->TrackTime(), 3 / 60.0f, 1e-5);

    g->SetTimeScale(2);
    harness->Frames(6);
    EXPECT_NEAR(g->CurrentEntry()->TrackTime(), 15 / 60.0f, 1e-5);
}

TEST_F(SkeletonGraphicTest, ReducedModeAdvancesEveryFrameButRebuildsOnlyOnRequest) {
    auto* reduced = Make("Reduced", "wave", SkeletonLoop::Yes);
    auto* full = Make("Full", "wave", SkeletonLoop::Yes);
    reduced->SetUpdateMode(SkeletonUpdateMode::AnimationOnly);
    auto frozen = Positions(*reduced);
    int builds = reduced->MeshBuildCount();

    harness->Frames(10);
    EXPECT_EQ(reduced->MeshBuildCount(), builds) << "no rebuild while only the animation advances";
    EXPECT_EQ(Positions(*reduced), frozen);
    EXPECT_FLOAT_EQ(reduced->CurrentEntry()->TrackTime(), full->CurrentEntry()->TrackTime());

    reduced->RebuildMesh();
    EXPECT_EQ(reduced->MeshBuildCount(), builds + 1);
    EXPECT_EQ(Positions(*reduced), Positions(*full))
        << "the rebuilt pose is the current one, not a stale one";

    reduced->SetUpdateMode(SkeletonUpdateMode::Full);
    harness->Frames(1);
    EXPECT_EQ(reduced->MeshBuildCount(), builds + 2);
}

TEST_F(SkeletonGraphicTest, OneShotOnUnscaledTimeCompletesWhileGameTimeStands) {
    auto* unscaled = Make("Transition", "pop", SkeletonLoop::No); // 0.5 s
    unscaled->SetUnscaledTime(true);
    auto* scaled = Make("Scaled", "pop", SkeletonLoop::No);
    Time::SetTimeScale(0);

    harness->Seconds(0.45);
    EXPECT_FALSE(unscaled->CurrentEntry()->IsComplete());
    harness->Seconds(0.1);
    EXPECT_TRUE(unscaled->CurrentEntry()->IsComplete());
    EXPECT_EQ(scaled->CurrentEntry()->TrackTime(), 0.0f) << "scaled time stood still";

    Time::SetTimeScale(1);
    harness->Seconds(0.55);
    EXPECT_TRUE(scaled->CurrentEntry()->IsComplete());
    EXPECT_FALSE(Make("Looping", "pop", SkeletonLoop::Yes)->CurrentEntry()->IsComplete());
}

TEST_F(SkeletonGraphicTest, VisibleBoundsCountOnlyVerticesWithAlpha) {
    // The badge (30 x 30 turned 45°, about 21 units either side of (0, -60)) starts transparent
    // and fades in over the first quarter second of "pop".
    auto* g = Make("Bounds", "pop", SkeletonLoop::No);
    auto hidden = g->VisibleBounds();
    ASSERT_TRUE(hidden);
    EXPECT_NEAR(hidden->y, -55, 1e-3) << "the body's lower edge, not the transparent badge";

    harness->Seconds(0.5);
    auto shown = g->VisibleBounds();
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->y, -60 - 15 * std::sqrt(2.0f), 1e-3);
    EXPECT_FLOAT_EQ(shown->Max().y, hidden->Max().y);

    g->SetColor(Color(1, 1, 1, 0));
    EXPECT_FALSE(g->VisibleBounds()) << "a fully transparent graphic has no visible bounds";
    EXPECT_EQ(g->GeneratedMesh().positions.size(), 7u * 4);
}

// The probe drawn by the real renderer, 0.4 s into "wave" and scaled up twice: the picture is
// written to the build folder (skeleton_probe.png) for a person to look at, and checked by colour
// at points that only the right pose puts there.
TEST(SkeletonScreenshot, DrawsInTheUiTreeMidAnimation) {
    UiSystem::Install();
    engine::testing::HarnessOptions options;
    options.resourceRoot = TRELIX_TEST_DATA_DIR;
    engine::testing::Harness h(options);
    Node* canvasNode = Node::Create("Canvas");
    canvasNode->AddComponent<Canvas>()->UpdateRoot();
    Node* node = Node::Create("Probe", canvasNode);
    node->SetSizeDelta({300, 300});
    node->SetLocalScale(2);
    auto* g = node->AddComponent<SkeletonGraphic>();
    g->SetSkeletonData(Resources::Load<SkeletonData>("skeleton/probe/probe"));
    g->SetStartingAnimation("wave", SkeletonLoop::Yes);
    g->SetRaycastTarget(false);
    g->Initialize();
    h.Seconds(0.4);

    int width = 0, height = 0;
    std::string error;
    auto pixels = ScreenDrawing::Get()->CaptureFrame(width, height, &error);
    ASSERT_FALSE(pixels.empty()) << error;
    std::string file = std::string(TRELIX_BINARY_DIR) + "/skeleton_probe.png";
    ASSERT_TRUE(ScreenDrawing::Get()->SaveScreenshot(file, &error)) << error;

    // Skeleton units to pixels: the pivot is the screen centre and the node doubles everything.
    auto at = [&](Vec2 units) {
        int x = static_cast<int>(std::lround(width / 2.0f + units.x * 2));
        int y = static_cast<int>(std::lround(height / 2.0f + units.y * 2));
        const std::uint8_t* p = &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return Color32{p[0], p[1], p[2], p[3]};
    };
    auto near = [](Color32 c, unsigned rgb) {
        Color want = Color::FromHex(rgb);
        return std::abs(c.r - want.r * 255) < 24 && std::abs(c.g - want.g * 255) < 24 &&
               std::abs(c.b - want.b * 255) < 24;
    };
    // At 0.4 s the body is scaled (1.048, 0.952), so the head (a disc of radius 35 × 28/32 in its
    // picture) sits at 0.952 × (70 + 9.6) with its top at about 105; unraised it would end at 96.
    // armL has turned to +18 degrees, which lowers the far end of the arm.
    EXPECT_TRUE(near(at({0, -20}), 0x3b7dd8)) << "body";
    EXPECT_TRUE(near(at({0, 101}), 0xf2a93b)) << "head, raised";
    EXPECT_TRUE(near(at({-40 - 45 * std::cos(0.314f), 20 - 45 * std::sin(0.314f)}), 0x45b36b))
        << "left arm, turned";
    EXPECT_TRUE(near(at({0, -75}), 0x000000)) << "the transparent badge draws nothing";
}
