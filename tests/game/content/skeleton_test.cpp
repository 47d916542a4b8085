// The shipped skeletons load, carry the animations the game plays, and have the size and facing
// the board expects: an animal fits the 76 x 112 animal node at its binding's uiScale and faces
// down the screen; the difficulty banner spans the screen and is gone when its one-shot ends.

#include "app/TrelixGame.h"
#include "content_scan.h"
#include "engine/app/UiSystem.h"
#include "engine/assets/Resources.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenDrawing.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace TrelixContent;

struct Binding {
    std::string key, skeletonData, idle, run;
    float uiScale{};
};

class ContentSkeletons : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SkeletonData::RegisterLoader();
        engine::Resources::SetRoot(ResourceRoot().string());
        engine::Resources::ClearCache();
        auto doc = nlohmann::json::parse(ReadFile(ResourceRoot() / "Trelix/Spine/SpineLibrary.json"), nullptr,
                                         false);
        ASSERT_TRUE(doc.is_object());
        EXPECT_FALSE(doc.value("skeletonGraphicMaterial", "").empty());
        for (const auto& b : doc["bindings"])
            _bindings[b["key"]] = {b["key"], b["skeletonData"], b.value("idleAnimation", "daiji"),
                                   b.value("runAnimation", "pao2"), b.value("uiScale", 0.77f)};
    }

    std::shared_ptr<engine::SkeletonData> Data(const std::string& key) {
        return engine::Resources::Load<engine::SkeletonData>(_bindings.at(key).skeletonData);
    }

    // The visible bounds of a skeleton posed by `animation` at `time`, in skeleton units.
    static std::optional<engine::Rect> Bounds(const std::shared_ptr<engine::SkeletonData>& data,
                                              const std::string& animation, float time,
                                              engine::SkeletonLoop loop) {
        engine::Skeleton skeleton(data);
        engine::AnimationState state(data);
        state.SetAnimation(0, animation, loop);
        state.Update(time);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransforms();
        engine::SkeletonMesh mesh;
        skeleton.BuildMesh(mesh);
        return mesh.VisibleBounds();
    }

    std::map<std::string, Binding> _bindings;
};

const char* const Animals[] = {"zhu", "zhu_red", "niu", "yang", "gou"};

TEST_F(ContentSkeletons, EveryAnimalFitsItsNodeFacesDownAndPlaysIdleAndRun) {
    for (const char* key : Animals) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(_bindings.count(key));
        const Binding& b = _bindings[key];
        auto data = Data(key);
        ASSERT_TRUE(data) << b.skeletonData << " does not load";
        for (const auto& name : {b.idle, b.run}) {
            const auto* anim = data->FindAnimation(name);
            ASSERT_TRUE(anim) << "no animation " << name;
            EXPECT_GT(anim->duration, 0.2f);
        }
        // Over a whole run cycle the animal fills most of the 76 x 112 node and hardly leaves it:
        // its visible bounds become the animal's touch area and its rectangle for tap choice.
        for (float t : {0.0f, 0.1f, 0.2f, 0.3f}) {
            auto box = Bounds(data, b.run, t, engine::SkeletonLoop::Yes);
            ASSERT_TRUE(box);
            EXPECT_GE(box->height * b.uiScale, 95.0f) << "t=" << t;
            EXPECT_LE(box->height * b.uiScale, 118.0f) << "t=" << t;
            EXPECT_GE(box->width * b.uiScale, 55.0f) << "t=" << t;
            EXPECT_LE(box->width * b.uiScale, 88.0f) << "t=" << t;
            EXPECT_NEAR(box->x + box->width / 2, 0.0f, 4.0f) << "the animal is centred across its node";
        }
        // It faces down the screen: the head is toward -y.
        engine::Skeleton skeleton(data);
        skeleton.UpdateWorldTransforms();
        auto* head = skeleton.FindBone("head");
        ASSERT_TRUE(head);
        EXPECT_LT(head->world.TransformPoint({0, 0}).y, -20.0f);
    }
}

TEST_F(ContentSkeletons, DifficultyBannerSpansTheScreenAndEndsHidden) {
    ASSERT_TRUE(_bindings.count("difficulty"));
    const Binding& b = _bindings["difficulty"];
    auto data = Data("difficulty");
    ASSERT_TRUE(data);
    const auto* anim = data->FindAnimation(b.idle);
    ASSERT_TRUE(anim);
    EXPECT_NEAR(anim->duration, 1.2f, 0.15f);
    auto middle = Bounds(data, b.idle, anim->duration / 2, engine::SkeletonLoop::No);
    ASSERT_TRUE(middle);
    EXPECT_GT(middle->width * b.uiScale, 650.0f) << "the banner should span most of the 750-unit screen";
    EXPECT_LE(middle->width * b.uiScale, 947.0f) << "the transition's node is 947 units wide";
    // When the one-shot completes nothing of it stays on screen for the frame before it is removed.
    EXPECT_FALSE(Bounds(data, b.idle, anim->duration, engine::SkeletonLoop::No));
}

} // namespace

namespace {

using namespace TrelixContent;

// Every shipped skeleton drawn by the engine's own renderer: the five animals idle (top row) and
// running (middle row) at the board's size times 1.5, and the difficulty banner half-way through.
// The frame is written to the build folder (content_skeletons.png) for a person to look at, and
// checked by colour: ink where each animal's body is, grass between them, the ribbon's red in the
// banner's middle.
TEST(ContentSkeletonScreenshot, AnimalsAndBannerDrawThroughTheEngine) {
    engine::UiSystem::Install(TrelixPort::UiSettings());
    engine::testing::Harness h({.resourceRoot = TRELIX_RESOURCE_DIR});
    auto library = nlohmann::json::parse(ReadFile(ResourceRoot() / "Trelix/Spine/SpineLibrary.json"));
    auto dataFor = [&](const std::string& key) {
        for (const auto& b : library["bindings"])
            if (b["key"] == key)
                return engine::Resources::Load<engine::SkeletonData>(b["skeletonData"].get<std::string>());
        return std::shared_ptr<engine::SkeletonData>();
    };

    engine::Node* canvas = engine::Node::Create("Canvas");
    canvas->AddComponent<engine::Canvas>()->UpdateRoot();
    engine::Node* grass = engine::Node::Create("Grass", canvas);
    grass->SetSizeDelta({2000, 2000});
    auto* fill = grass->AddComponent<engine::Image>();
    const engine::Color grassColor = engine::Color::FromHex(0xa8dc78);
    fill->SetColor(grassColor);
    fill->SetRaycastTarget(false);

    struct Pose {
        engine::SkeletonGraphic* graphic;
        engine::Vec2 at;
    };
    std::vector<Pose> poses;
    auto place = [&](const std::string& key, const char* animation, bool loop, float time, engine::Vec2 at,
                     float scale) {
        auto data = dataFor(key);
        EXPECT_TRUE(data) << key;
        if (!data) return;
        engine::Node* node = engine::Node::Create(key + "_" + animation, canvas);
        node->SetSizeDelta({76, 112});
        node->SetAnchoredPosition(at);
        node->SetLocalScale(scale);
        auto* g = node->AddComponent<engine::SkeletonGraphic>();
        g->SetSkeletonData(data);
        g->SetStartingAnimation(animation, loop ? engine::SkeletonLoop::Yes : engine::SkeletonLoop::No);
        g->SetRaycastTarget(false);
        g->Initialize();
        g->CurrentEntry()->SetTrackTime(time);
        g->SetTimeScale(0); // hold the chosen pose while the frames run
        g->RebuildMesh();
        poses.push_back({g, at});
    };
    const char* const keys[] = {"zhu", "zhu_red", "niu", "yang", "gou"};
    for (int i = 0; i < 5; ++i) {
        float x = -300.0f + 150.0f * i;
        place(keys[i], "daiji", true, 1.0f, {x, 420}, 0.77f * 1.5f);
        place(keys[i], "pao2", true, 0.2f, {x, 120}, 0.77f * 1.5f);
    }
    place("difficulty", "daiji", false, 0.6f, {0, -300}, 0.77f);
    ASSERT_EQ(poses.size(), 11u);
    h.Frames(2);

    int width = 0, height = 0;
    std::string error;
    auto pixels = engine::ScreenDrawing::Get()->CaptureFrame(width, height, &error);
    ASSERT_FALSE(pixels.empty()) << error;
    std::string file = std::string(TRELIX_BINARY_DIR) + "/content_skeletons.png";
    ASSERT_TRUE(engine::ScreenDrawing::Get()->SaveScreenshot(file, &error)) << error;

    // Canvas units are pixels here, with the origin at the screen centre.
    auto at = [&](engine::Vec2 p) {
        int x = static_cast<int>(std::lround(width / 2.0f + p.x));
        int y = static_cast<int>(std::lround(height / 2.0f + p.y));
        const std::uint8_t* c = &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        return engine::Color{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1};
    };
    auto isGrass = [&](engine::Color c) {
        return std::abs(c.r - grassColor.r) < 0.05f && std::abs(c.g - grassColor.g) < 0.05f &&
               std::abs(c.b - grassColor.b) < 0.05f;
    };
    for (size_t i = 0; i + 1 < poses.size(); ++i) {
        SCOPED_TRACE(poses[i].graphic->GetNode().Name());
        // The body sits a little behind the centre (toward +y); between the columns is grass.
        EXPECT_FALSE(isGrass(at(poses[i].at + engine::Vec2{0, 15}))) << "nothing drawn where the body is";
        EXPECT_TRUE(isGrass(at(poses[i].at + engine::Vec2{75, 0}))) << "something drawn between two animals";
    }
    engine::Color ribbon = at({-300, -300}); // the ribbon's face, left of the title
    EXPECT_GT(ribbon.r, 0.7f);
    EXPECT_LT(ribbon.g, 0.6f) << "the banner's ribbon is red-orange";
}

} // namespace
