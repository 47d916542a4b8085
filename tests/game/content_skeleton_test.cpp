// The shipped skeletons load, carry the animations the game plays, and have the size and facing
// the board expects: an animal fits the 76 x 112 animal node at its binding's uiScale and faces
// down the screen; the difficulty banner spans the screen and is gone when its one-shot ends.

#include "content_scan.h"
#include "engine/assets/Resources.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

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
                                              const std::string& animation, float time, bool loop) {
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
            auto box = Bounds(data, b.run, t, true);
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
    auto middle = Bounds(data, b.idle, anim->duration / 2, false);
    ASSERT_TRUE(middle);
    EXPECT_GT(middle->width * b.uiScale, 650.0f) << "the banner should span most of the 750-unit screen";
    EXPECT_LE(middle->width * b.uiScale, 947.0f) << "the transition's node is 947 units wide";
    // When the one-shot completes nothing of it stays on screen for the frame before it is removed.
    EXPECT_FALSE(Bounds(data, b.idle, anim->duration, false));
}

} // namespace
