// One animal: its set-up, its facing, its timed motions, its touch area and its skeleton visual.

#include "BoardTestSupport.h"
#include "data/TrelixScenePaths.h"
#include "data/TrelixSpineLibrary.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Image.h"
#include "ui/TrelixUI.h"

#include <cmath>

namespace TrelixTest {
namespace {

namespace Main = TrelixPort::ScenePaths::Main;

using engine::Vec2;

class BoardAnimal : public BoardTest {
protected:
    // An animal built directly under the level area, at visual scale 1 and spacing 1, with the
    // given sprite (the white 1 × 1 sprite by default) and no controller.
    TrelixAnimal* Make(AnimalDefinition definition, std::shared_ptr<engine::Sprite> sprite = nullptr,
                       float visualScale = 1, float touchScale = 1, std::string override = "none") {
        engine::Node* parent = Find(Main::LevelArea);
        engine::Node* node = engine::Node::Create("AnimalHolder", parent);
        auto* animal = node->AddComponent<TrelixAnimal>();
        animal->Initialize(nullptr, parent, definition, sprite ? sprite : TrelixPort::TrelixUI::WhiteSprite(),
                           3, visualScale, 1, touchScale, std::move(override));
        return animal;
    }
};

TEST_F(BoardAnimal, ABlankTypeIsAPigAndTheNodeIsNamedAfterItsPlace) {
    TrelixAnimal* blank = Make(Animal(10, 20, 0, "  "));
    EXPECT_EQ(blank->AnimalType(), "zhu");
    EXPECT_EQ(blank->Rect()->Name(), "Animal_3_zhu");
    EXPECT_EQ(blank->Rect()->SizeDelta(), Vec2(76, 112));
    EXPECT_EQ(blank->Position(), Vec2(10, 20));
    EXPECT_TRUE(blank->IsActive());
    EXPECT_EQ(Make(Animal(0, 0, 0, "niu"))->Rect()->Name(), "Animal_3_niu");
}

TEST_F(BoardAnimal, AnglesAreWholeDegreesInAFullTurnAndFacingsQuarterTurns) {
    TrelixAnimal* animal = Make(Animal(0, 0, 0));
    const std::pair<float, float> angles[] = {{-90, 270}, {450, 90}, {89.5f, 90}, {90.5f, 90}, {360, 0}};
    for (auto [given, held] : angles) {
        animal->SetAngle(given, TrelixAnimal::Turn::AtOnce);
        EXPECT_EQ(animal->Angle(), held) << given;
        EXPECT_FLOAT_EQ(animal->Rect()->LocalRotation(), held) << given;
    }
    const std::pair<float, Vec2> facings[] = {{0, {0, -1}},  {90, {1, 0}},   {45, {0, -1}}, {135, {0, 1}},
                                              {225, {0, 1}}, {270, {-1, 0}}, {315, {0, -1}}};
    for (auto [angle, direction] : facings)
        EXPECT_EQ(TrelixAnimal::Direction(angle), direction) << angle;
}

TEST_F(BoardAnimal, TurnsTakeTheShortWayAndLastARoughQuarterSecond) {
    TrelixAnimal* animal = Make(Animal(0, 0, 0));
    // Exactly half a turn goes counter-clockwise.
    animal->SetAngle(180, TrelixAnimal::Turn::Animated);
    EXPECT_TRUE(animal->IsMoving());
    Seconds(0.14);
    EXPECT_GT(animal->Rect()->LocalRotation(), 60); // eased, on its way the positive way round
    EXPECT_LT(animal->Rect()->LocalRotation(), 120);
    Seconds(0.15);
    EXPECT_FALSE(animal->IsMoving());
    EXPECT_FLOAT_EQ(animal->Rect()->LocalRotation(), 180);

    // From 350 to 10 runs +20 through 0, not -340.
    animal->SetAngle(350, TrelixAnimal::Turn::AtOnce);
    animal->SetAngle(10, TrelixAnimal::Turn::Animated);
    Seconds(0.14);
    float mid = animal->Rect()->LocalRotation();
    EXPECT_NEAR(mid, 360, 2);
    Seconds(0.15);
    EXPECT_FLOAT_EQ(animal->Rect()->LocalRotation(), 10);

    // An escaping animal does not turn.
    animal->MoveTo({0, -1700}, 0.72f, TrelixAnimal::Move::Escape, nullptr);
    animal->SetAngle(90, TrelixAnimal::Turn::AtOnce);
    EXPECT_EQ(animal->Angle(), 10);
}

TEST_F(BoardAnimal, MovesEaseAndAnEscapeFadesInItsLastFortyPercent) {
    TrelixAnimal* animal = Make(Animal(0, 0, 0));
    bool finished = false;
    animal->MoveTo({0, -1000}, 1.0f, TrelixAnimal::Move::Escape, [&] { finished = true; });
    EXPECT_TRUE(animal->IsEscaping());
    EXPECT_FALSE(animal->PressButton()->Interactable());
    // A move already running takes no second one.
    animal->MoveTo({500, 0}, 0.1f, TrelixAnimal::Move::Stop, nullptr);
    Seconds(0.5); // half-way in time is half-way along the eased path, still opaque
    EXPECT_NEAR(animal->Position().y, -500, 20);
    EXPECT_FLOAT_EQ(animal->VisualColor().a, 1);
    Seconds(0.2); // e = smoothstep(0.7) = 0.784: (0.784 - 0.6) / 0.4 faded
    EXPECT_NEAR(animal->VisualColor().a, 1 - (0.784f - 0.6f) / 0.4f, 0.05f);
    Seconds(0.32);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(animal->IsActive());
    EXPECT_FALSE(animal->IsMoving());
    EXPECT_FALSE(animal->Rect()->ActiveSelf());
    EXPECT_EQ(animal->Position(), Vec2(0, -1000));

    // A move shorter than 0.08 s still takes 0.08 s.
    TrelixAnimal* quick = Make(Animal(0, 0, 0));
    quick->MoveTo({0, -10}, 0.01f, TrelixAnimal::Move::Stop, nullptr);
    Frames(3);
    EXPECT_LT(quick->Position().y, 0);
    EXPECT_GT(quick->Position().y, -10);
    Seconds(0.1);
    EXPECT_EQ(quick->Position(), Vec2(0, -10));
}

TEST_F(BoardAnimal, RemovalTakesTheAnimalOffAtOnceAndEndsItsMotion) {
    TrelixAnimal* animal = Make(Animal(0, 0, 0));
    bool finished = false;
    animal->MoveTo({0, -500}, 0.5f, TrelixAnimal::Move::Stop, [&] { finished = true; });
    Seconds(0.1);
    animal->RemoveImmediately();
    EXPECT_FALSE(animal->IsActive());
    EXPECT_FALSE(animal->IsMoving());
    EXPECT_FALSE(animal->Rect()->ActiveSelf());
    Seconds(1);
    EXPECT_FALSE(finished);
    animal->MoveTo({0, 0}, 0.1f, TrelixAnimal::Move::Stop, nullptr); // ignored: not on the board
    EXPECT_FALSE(animal->IsMoving());
}

TEST_F(BoardAnimal, VisualBoundsFollowTheSpriteAndTheTouchAreaKeepsAMargin) {
    // A square sprite in the 76 × 112 node at visual scale 1: 76 × 76, centred.
    auto texture = std::make_shared<engine::Texture>("square", 64, 64);
    auto square = std::make_shared<engine::Sprite>(texture, engine::Rect{0, 0, 64, 64});
    TrelixAnimal* animal = Make(Animal(0, 0, 0), square, 1, 1, "none");
    ASSERT_EQ(animal->Spine(), nullptr); // "none" is no skeleton key: the sprite shows
    EXPECT_EQ(animal->VisualBounds(), (engine::Rect{-38, -38, 76, 76}));
    // One local unit is one screen pixel on the 750-wide headless screen: 76 + 2 × 12.
    Frames(1);
    EXPECT_NEAR(animal->HitArea()->GetNode().SizeDelta().x, 100, 0.01f);
    EXPECT_NEAR(animal->HitArea()->GetNode().SizeDelta().y, 100, 0.01f);
    // A larger touch scale wins over the margin.
    TrelixAnimal* big = Make(Animal(0, 0, 0), square, 1, 1.5f, "none");
    Frames(1);
    EXPECT_NEAR(big->HitArea()->GetNode().SizeDelta().x, 114, 0.01f);

    std::array<Vec2, 4> corners;
    animal->GetVisualWorldCorners(corners);
    Vec2 centre = animal->Rect()->LocalToWorld({0, 0});
    EXPECT_EQ(corners[0], centre + Vec2(-38, -38));
    EXPECT_EQ(corners[2], centre + Vec2(38, 38));
}

TEST_F(BoardAnimal, ASkeletonVisualReplacesTheSpriteAndSetsTheBounds) {
    TrelixAnimal* pig = Make(Animal(0, 0, 0, "tu"), nullptr, 0.8f, 1, "");
    ASSERT_NE(pig->Spine(), nullptr);
    EXPECT_EQ(pig->SpineBinding()->key, "zhu_red");
    EXPECT_FALSE(pig->Visual()->Enabled());
    EXPECT_EQ(pig->Spine()->GetNode().Name(), "SpineVisual");
    EXPECT_NEAR(pig->Spine()->GetNode().LocalScale().x, 0.8f * 0.77f, 1e-6f);
    EXPECT_FALSE(pig->Spine()->RaycastTarget());
    engine::Rect b = pig->VisualBounds();
    EXPECT_GT(b.width, 10);
    EXPECT_GT(b.height, b.width); // an animal is longer than it is wide
    EXPECT_NE(b, (engine::Rect{-38, -56, 76, 112}));

    // The run animation plays while it moves, the idle one when it rests again.
    pig->MoveTo({0, -50}, 0.2f, TrelixAnimal::Move::Stop, nullptr);
    EXPECT_EQ(pig->Spine()->CurrentEntry()->Animation().name, "pao2");
    Seconds(0.4);
    EXPECT_EQ(pig->Spine()->CurrentEntry()->Animation().name, "daiji");

    // An unknown type is a pig; an override picks another skeleton.
    EXPECT_EQ(Make(Animal(0, 0, 0, "dragon"), nullptr, 1, 1, "")->SpineBinding()->key, "zhu");
    EXPECT_EQ(Make(Animal(0, 0, 0, "zhu"), nullptr, 1, 1, "niu")->SpineBinding()->key, "niu");
    EXPECT_EQ(TrelixAnimal::ResolveCocosAnimalSkin(" Yang "), "cangshu");
    EXPECT_EQ(TrelixAnimal::ResolveCocosAnimalSkin("gou"), "gou");
}

TEST_F(BoardAnimal, LowAnimationModeRebuildsAnIdleMeshEveryThirdFrame) {
    TrelixAnimal* pig = Make(Animal(0, 0, 0), nullptr, 1, 1, "");
    ASSERT_NE(pig->Spine(), nullptr);
    pig->SetLowAnimationMode(true);
    int before = pig->Spine()->MeshBuildCount();
    Frames(9);
    EXPECT_EQ(pig->Spine()->MeshBuildCount() - before, 3);

    // A move runs with full updates and returns to the reduced mode at its end.
    pig->MoveTo({0, -20}, 0.1f, TrelixAnimal::Move::Stop, nullptr);
    before = pig->Spine()->MeshBuildCount();
    Frames(3);
    EXPECT_GE(pig->Spine()->MeshBuildCount() - before, 3);
    Seconds(0.3);
    before = pig->Spine()->MeshBuildCount();
    Frames(9);
    EXPECT_EQ(pig->Spine()->MeshBuildCount() - before, 3);
}

// With 方向提示 on, the arrow on the animal's back points where it runs (on the screen), sits on
// the tail side of its middle, drawn over the skeleton, and turns, runs and fades with the animal.
TEST_F(BoardAnimal, TheDirectionCuePointsWhereTheAnimalRunsAndFollowsItsMotions) {
    EXPECT_EQ(Make(Animal(0, 0, 0), nullptr, 1, 1, "")->DirectionCue(), nullptr); // off at first
    TrelixPort::TrelixSave::Set(TrelixPort::Setting::DirectionCues, true);

    // The screen direction the cue's picture points (its picture's up), and where it sits from
    // the animal's centre.
    auto pointing = [](TrelixAnimal* animal) {
        const engine::Node& cue = animal->DirectionCue()->GetNode();
        return (cue.LocalToScreen({0, 1}) - cue.LocalToScreen({0, 0})).Normalized();
    };
    auto offset = [](TrelixAnimal* animal) {
        return animal->DirectionCue()->GetNode().LocalToScreen({0, 0}) -
               animal->Rect()->LocalToScreen({0, 0});
    };
    auto expectFacing = [&](TrelixAnimal* animal, const char* when) {
        const Vec2 run = TrelixAnimal::Direction(animal->Angle());
        EXPECT_NEAR(pointing(animal).Dot(run), 1, 1e-3f) << when << " at " << animal->Angle();
        EXPECT_LT(offset(animal).Dot(run), -5) << when; // towards the tail, clear of the face
    };

    for (float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
        TrelixAnimal* animal = Make(Animal(0, 0, angle, "niu"), nullptr, 0.74f, 1, "");
        ASSERT_NE(animal->DirectionCue(), nullptr);
        ASSERT_NE(animal->Spine(), nullptr);
        EXPECT_GT(animal->DirectionCue()->GetNode().SiblingIndex(),
                  animal->Spine()->GetNode().SiblingIndex());
        EXPECT_FALSE(animal->DirectionCue()->RaycastTarget());
        Frames(1);
        expectFacing(animal, "placed");
    }

    TrelixAnimal* animal = Make(Animal(0, 0, 0), nullptr, 1, 1, "");
    animal->SetAngle(90, TrelixAnimal::Turn::Animated); // the flip tool's and the shuffle's turn
    Seconds(0.14);
    EXPECT_GT(pointing(animal).Dot(TrelixAnimal::Direction(0)), 0.3f); // on its way round with the animal
    EXPECT_GT(pointing(animal).Dot(TrelixAnimal::Direction(90)), 0.3f);
    Seconds(0.2);
    expectFacing(animal, "turned");

    // A held animal's ghost at its stop point wears the arrow too, as translucent as the ghost.
    engine::Node* ghost = animal->CreateGhost(Find(Main::LevelArea), "Ghost", {0, 300}, 0.4f);
    engine::Node* ghostCue = ghost->Find("DirectionCue");
    ASSERT_NE(ghostCue, nullptr);
    EXPECT_FLOAT_EQ(ghostCue->GetComponent<engine::Image>()->GetColor().a, 0.4f);
    EXPECT_NEAR((ghostCue->LocalToScreen({0, 1}) - ghostCue->LocalToScreen({0, 0}))
                    .Normalized()
                    .Dot(pointing(animal)),
                1, 1e-3f);

    const Vec2 before = offset(animal);
    animal->MoveTo({-200, 0}, 0.2f, TrelixAnimal::Move::Stop, nullptr); // a bump, squashed at its end
    Seconds(0.25);
    expectFacing(animal, "bumped");
    Seconds(0.2);
    EXPECT_NEAR((offset(animal) - before).Length(), 0, 0.01f);

    animal->MoveTo({-1500, 0}, 1.0f, TrelixAnimal::Move::Escape,
                   nullptr); // an escape fades the cue with the animal
    Seconds(0.8);
    EXPECT_LT(animal->DirectionCue()->GetColor().a, 0.9f);
    EXPECT_FLOAT_EQ(animal->DirectionCue()->GetColor().a, animal->VisualColor().a);
    Seconds(0.3);
    animal->GlideBack({-200, 0}, 0.4f, nullptr); // a rewind brings it back, fading in
    Seconds(0.2);
    EXPECT_FLOAT_EQ(animal->DirectionCue()->GetColor().a, animal->VisualColor().a);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(animal->DirectionCue()->GetColor().a, 1);
    expectFacing(animal, "rewound");
}

} // namespace
} // namespace TrelixTest
