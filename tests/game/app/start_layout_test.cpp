// The authored start screen on screens of every height: on one shorter than the design (a 4:3
// tablet is 1000 units high, a foldable's inner screen 900) the level plate and start button sit
// between the logo and the bottom row's bobbing guide hand instead of under the hand; on the design
// screen and taller ones they stay where they were authored.
#include "BoardTestSupport.h"
#include "data/TrelixScenePaths.h"

#include <algorithm>

namespace TrelixTest {
namespace {

namespace Start = TrelixPort::ScenePaths::Start;

class StartLayout : public BoardTest {
protected:
    void SetUp() override {}
};

float Bottom(engine::Node* node) {
    return node->WorldCorners()[0].y;
}
float Top(engine::Node* node) {
    return node->WorldCorners()[2].y;
}

TEST_F(StartLayout, ThePlateAndStartButtonClearTheLogoAndTheGuideHandOnEveryScreenHeight) {
    struct Shape {
        const char* size;
        bool asAuthored;
    };
    for (const Shape shape : {Shape{"750x1334", true}, Shape{"1080x2400", true}, Shape{"1536x2048", false},
                              Shape{"1812x2176", false}}) {
        SCOPED_TRACE(shape.size);
        Start({"--screen-size", shape.size}, "start");
        engine::Node* logo = Find(Start::Logo);
        engine::Node* plate = Find(Start::LevelPlate);
        engine::Node* start = Find(Start::StartButton);
        engine::Node* hand = Find(Start::GuideHand);
        ASSERT_TRUE(logo && plate && start && hand);
        if (shape.asAuthored) {
            EXPECT_FLOAT_EQ(start->LocalScale().x, 1);
            EXPECT_FLOAT_EQ(start->AnchoredPosition().y, -130);
            EXPECT_FLOAT_EQ(plate->AnchoredPosition().y, -10);
        }
        // Over one whole bob of the hand.
        float handTop = 0;
        for (int frame = 0; frame < 70; ++frame) {
            Frames(1);
            handTop = std::max(handTop, Top(hand));
        }
        EXPECT_GT(Bottom(start), handTop) << "the start button lies on the guide hand";
        EXPECT_LT(Top(plate), Bottom(logo)) << "the level plate lies on the logo";
        EXPECT_GT(Bottom(plate), Top(start) - 1) << "the plate and the button overlap";
    }
}

} // namespace
} // namespace TrelixTest
