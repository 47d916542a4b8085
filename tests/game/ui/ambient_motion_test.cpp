// The ambient loops' rest: a loop's clock runs on to the end of its cycle once the screen rests
// and holds at its first pose until something wakes it; an idle skeleton does the same with its
// looping idle animation and leaves any other animation alone.

#include "GameTestSupport.h"
#include "data/TrelixSpineLibrary.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Input.h"
#include "ui/TrelixAmbientMotion.h"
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
    std::unique_ptr<engine::testing::Harness> _h;
    engine::Node* _canvas{};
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
    auto library = TrelixPort::TrelixSpineLibrary::Load();
    ASSERT_TRUE(library);
    const TrelixPort::TrelixSpineBinding* binding = library->Find("zhu");
    ASSERT_TRUE(binding && binding->skeletonData);
    auto* graphic = TrelixPort::TrelixUI::Rect("Pig", _canvas, {.size = {76, 112}})
                        ->AddComponent<engine::SkeletonGraphic>();
    graphic->SetSkeletonData(binding->skeletonData);
    graphic->SetStartingAnimation(binding->idleAnimation, engine::SkeletonLoop::Yes);
    graphic->Initialize();
    TrelixPort::TrelixIdleSkeleton::Attach(graphic, binding->idleAnimation);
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
    graphic->GetAnimationState()->SetAnimation(0, binding->runAnimation, true);
    _h->Seconds(TrelixAmbientMotion::RestDelay + 1);
    ASSERT_TRUE(TrelixAmbientMotion::Resting());
    const std::vector<engine::Vec2> running = posed();
    _h->Frames(6);
    EXPECT_NE(posed(), running);
}

} // namespace
