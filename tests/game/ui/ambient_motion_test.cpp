// The ambient loops' rest: a loop's clock runs on to the end of its cycle once the screen rests
// and holds at its first pose until something wakes it; an idle skeleton does the same with its
// looping idle animation and leaves any other animation alone. With reduced motion the loops hold
// their rest pose from the start and a popup only fades in.

#include "GameTestSupport.h"
#include "data/TrelixSave.h"
#include "data/TrelixSpineLibrary.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"
#include "ui/TrelixAmbientMotion.h"
#include "ui/TrelixAnimations.h"
#include "ui/TrelixUI.h"

#include <vector>

namespace {

using TrelixPort::AmbientClock;
using TrelixPort::AmbientMotion;
using TrelixPort::TrelixAmbientMotion;

class AmbientMotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        _h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
        _h->LoadSceneJson("ui", TrelixTest::UiScene);
        _canvas = _h->Find("Canvas");
        TrelixAmbientMotion::Wake();
    }
    // Frames until `done` holds, at most `seconds`; false when it never did.
    bool Until(double seconds, const std::function<bool()>& done) {
        return _h->RunUntil(done, static_cast<int>(seconds * 60));
    }
    // A pig skeleton breathing its idle loop, kept to the ambient rules.
    engine::SkeletonGraphic* IdlePig() {
        auto library = TrelixPort::TrelixSpineLibrary::Load();
        const TrelixPort::TrelixSpineBinding* binding = library ? library->Find("zhu") : nullptr;
        if (!binding || !binding->skeletonData) return nullptr;
        _binding = *binding;
        auto* graphic = TrelixPort::TrelixUI::Rect("Pig", _canvas, {.size = {76, 112}})
                            ->AddComponent<engine::SkeletonGraphic>();
        graphic->SetSkeletonData(binding->skeletonData);
        graphic->SetStartingAnimation(binding->idleAnimation, engine::SkeletonLoop::Yes);
        graphic->Initialize();
        TrelixPort::TrelixIdleSkeleton::Attach(graphic, binding->idleAnimation);
        return graphic;
    }
    std::unique_ptr<engine::testing::Harness> _h;
    engine::Node* _canvas{};
    TrelixPort::TrelixSpineBinding _binding;
};

TEST_F(AmbientMotionTest, AClockEndsItsCycleAtRestAndHoldsUntilWoken) {
    AmbientClock clock{AmbientMotion::Pulse, 1.0f, 0.25f};
    auto step = [&] {
        _h->Frames(1);
        return clock.Step();
    };
    float last = 0;
    while (!TrelixAmbientMotion::Resting())
        last = step();
    EXPECT_NEAR(engine::Time::UnscaledTime(), TrelixAmbientMotion::RestDelay, 0.02);
    EXPECT_GT(last, 0);
    // The cycle it was in plays on to its end, never into the next one.
    for (float t = step(); t != 0; t = step()) {
        EXPECT_GT(t, last);
        last = t;
    }
    EXPECT_TRUE(clock.Holding());
    for (int frame = 0; frame < 120; ++frame)
        EXPECT_EQ(step(), 0);

    engine::Input::Move({5, 5});
    EXPECT_GT(step(), 0) << "input wakes it";
    EXPECT_FALSE(clock.Holding());
}

TEST_F(AmbientMotionTest, AnIdleSkeletonComesToItsRestPoseAndLoopsAgainWhenWoken) {
    engine::SkeletonGraphic* graphic = IdlePig();
    ASSERT_TRUE(graphic);
    const std::vector<engine::Vec2> restPose = graphic->GeneratedMesh().positions;
    auto posed = [&] { return graphic->GeneratedMesh().positions; };

    _h->Frames(30);
    EXPECT_NE(posed(), restPose) << "it breathes";
    ASSERT_TRUE(Until(TrelixAmbientMotion::RestDelay + 2, [&] { return posed() == restPose; }));
    EXPECT_GE(engine::Time::UnscaledTime(), TrelixAmbientMotion::RestDelay);
    _h->Seconds(3);
    EXPECT_EQ(posed(), restPose) << "held";

    TrelixAmbientMotion::Wake();
    _h->Frames(30);
    EXPECT_NE(posed(), restPose) << "breathing again";

    // Another animation (an animal's run) is not the idle one: it goes on at rest.
    graphic->GetAnimationState()->SetAnimation(0, _binding.runAnimation, engine::SkeletonLoop::Yes);
    _h->Seconds(TrelixAmbientMotion::RestDelay + 1);
    ASSERT_TRUE(TrelixAmbientMotion::Resting());
    const std::vector<engine::Vec2> running = posed();
    _h->Frames(6);
    EXPECT_NE(posed(), running);
}

TEST_F(AmbientMotionTest, ReducedMotionHoldsTheLoopsStillFromTheStartAndAPopupOnlyFades) {
    TrelixPort::TrelixSave::Set(TrelixPort::Setting::ReducedMotion, 1);
    TrelixAmbientMotion::Wake();
    AmbientClock clock{AmbientMotion::GuideHand, 1.6f, 0.5f};
    engine::SkeletonGraphic* pig = IdlePig();
    ASSERT_TRUE(pig);
    const std::vector<engine::Vec2> restPose = pig->GeneratedMesh().positions;
    engine::Node* panel = TrelixPort::TrelixUI::Rect("Panel", _canvas, {.size = {600, 400}});
    TrelixPort::TrelixUI::AnimateEntrance(panel);
    auto* group = panel->GetComponent<engine::CanvasGroup>();
    for (int frame = 0; frame < 90; ++frame) {
        _h->Frames(1);
        EXPECT_EQ(clock.Step(), 0);
        EXPECT_EQ(pig->GeneratedMesh().positions, restPose);
        EXPECT_EQ(panel->LocalScale().x, 1);
    }
    EXPECT_EQ(group->Alpha(), 1) << "faded in";

    // Turned off (its switch is a tap, which wakes the screen): the loops play again.
    TrelixPort::TrelixSave::Set(TrelixPort::Setting::ReducedMotion, 0);
    engine::Input::Tap({5, 5});
    _h->Frames(30);
    EXPECT_GT(clock.Step(), 0);
    EXPECT_NE(pig->GeneratedMesh().positions, restPose);
}

} // namespace
