// The tutorial clips replayed from scene data: the keyframe lookup, each clip's pose over a run,
// looping and restarting on every showing, the callout of "zhiyin1", and a looping clip whose node
// is missing, which must give the frame back instead of restarting itself for ever.
#include "GameTestSupport.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "guidance/TrelixCocosAnimationPlayer.h"

#include <array>
#include <string>
#include <vector>

using TrelixPort::TrelixCocosAnimationPlayer;
namespace Paths = TrelixPort::ScenePaths::GuideClips;

namespace {

class AnimationPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
        _h->LoadSceneJson("ui", TrelixTest::UiScene);
        _canvas = _h->Find("Canvas");
    }
    // An inactive node with the given children (paths), then the player; the caller shows it.
    TrelixCocosAnimationPlayer* Player(const std::string& clip, bool loop,
                                       std::vector<std::string_view> children = {}) {
        engine::Node* node = engine::Node::Create("Clip", _canvas);
        node->SetActive(false);
        for (std::string_view path : children) {
            engine::Node* parent = node;
            std::size_t start = 0;
            for (;;) {
                const std::size_t slash = path.find('/', start);
                const std::string name(path.substr(start, slash - start));
                engine::Node* child = parent->Find(name);
                parent = child ? child : engine::Node::Create(name, parent);
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
        }
        auto* player = node->AddComponent<TrelixCocosAnimationPlayer>();
        player->Configure(clip, loop);
        return player;
    }
    std::unique_ptr<engine::testing::Harness> _h;
    engine::Node* _canvas{};
};

TEST(AnimationPlayerEvaluate, LooksUpBetweenKeysAndHoldsTheEnds) {
    constexpr std::array<float, 5> times{0, 0.2f, 0.6f, 0.8f, 1.4f};
    constexpr std::array<float, 5> angles{0, 10, -10, 0, 0};
    struct Case {
        float time, value;
    };
    for (Case c : {Case{-1, 0}, Case{0.1f, 5}, Case{0.4f, 0}, Case{0.7f, -5}, Case{1.4f, 0}, Case{3, 0}})
        EXPECT_NEAR(TrelixCocosAnimationPlayer::Evaluate(times, angles, c.time), c.value, 1e-4f) << c.time;
    constexpr std::array<float, 1> one{2};
    EXPECT_EQ(TrelixCocosAnimationPlayer::Evaluate(one, std::array<float, 1>{7}, 0), 7); // a single key
    constexpr std::array<float, 2> step{1, 1};
    EXPECT_EQ(TrelixCocosAnimationPlayer::Evaluate(step, std::array<float, 2>{3, 9}, 1), 3); // equal times
}

TEST_F(AnimationPlayerTest, NothingPlaysWhileHiddenAndEachShowingStartsAtTheFirstKey) {
    auto* player = Player("tanhao", true);
    engine::Node& node = player->GetNode();
    _h->Frames(10);
    EXPECT_EQ(node.LocalRotation(), 0);
    node.SetActive(true);
    _h->Frames(6); // 0.1 s: half way to the first key's 10 degrees
    EXPECT_NEAR(node.LocalRotation(), 5, 0.01f);
    node.SetActive(false);
    _h->Frames(3);
    EXPECT_NEAR(node.LocalRotation(), 5, 0.01f); // keeps its last pose
    node.SetActive(true);
    EXPECT_EQ(node.LocalRotation(), 0);
    _h->Frames(3);
    EXPECT_NEAR(node.LocalRotation(), 2.5f, 0.01f);
}

TEST_F(AnimationPlayerTest, AnUnknownClipLeavesTheNodeAlone) {
    auto* player = Player("wobble", true, {Paths::Hand});
    engine::Node& node = player->GetNode();
    node.SetLocalRotation(7);
    node.SetActive(true);
    _h->Frames(30);
    EXPECT_EQ(node.LocalRotation(), 7);
    EXPECT_EQ(node.FindPath(Paths::Hand)->AnchoredPosition(), (engine::Vec2{0, 0}));
    EXPECT_EQ(player->RunningRoutineCount(), 0);
}

TEST_F(AnimationPlayerTest, TheTappingHandFadesAtTheEndAndTheNextRunStartsOpaque) {
    auto* player = Player("hand", true, {Paths::Hand});
    engine::Node* hand = player->GetNode().FindPath(Paths::Hand);
    player->GetNode().SetActive(true);
    auto* group = hand->GetComponent<engine::CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_NEAR(hand->AnchoredPosition().y, 66.024f, 1e-3f);
    _h->Frames(24); // 0.4 s: the hand is down
    EXPECT_NEAR(hand->AnchoredPosition().y, 28.445f, 1e-2f);
    float lowest = 1, previous = 1;
    bool restarted = false;
    for (int frame = 0; frame < 200 && !restarted; ++frame) {
        _h->Frames(1);
        if (previous < 0.1f && group->Alpha() == 1) {
            restarted = true;
            EXPECT_NEAR(hand->AnchoredPosition().y, 66.024f, 1e-3f);
        }
        previous = group->Alpha();
        lowest = std::min(lowest, previous);
    }
    EXPECT_TRUE(restarted);
    EXPECT_LT(lowest, 0.05f);
}

TEST_F(AnimationPlayerTest, TheDraggingHandSwingsAndItsLabelBreathes) {
    auto* player = Player("hand2", false, {Paths::Hand, Paths::HandLabel});
    engine::Node* hand = player->GetNode().FindPath(Paths::Hand);
    engine::Node* label = player->GetNode().FindPath(Paths::HandLabel);
    player->GetNode().SetActive(true);
    _h->Frames(30); // 0.5 s
    EXPECT_NEAR(hand->AnchoredPosition().x, -50, 0.01f);
    EXPECT_EQ(hand->AnchoredPosition().y, 200);
    EXPECT_NEAR(label->LocalScale().x, 1.025f, 1e-4f);
    _h->Frames(120); // 2.5 s
    EXPECT_NEAR(hand->AnchoredPosition().x, 50, 0.01f);
    _h->Frames(150); // past the run's end, not looping: nothing runs any more
    EXPECT_EQ(player->RunningRoutineCount(), 0);
}

TEST_F(AnimationPlayerTest, TheGuideHandsPulseAndTheCircleHandBobs) {
    auto* pulse = Player("zhiyin1", true, {Paths::SecondStepHand}); // no first step: no callout
    auto* bob = Player("newzhiyin", true, {Paths::RingHand});
    pulse->GetNode().SetActive(true);
    bob->GetNode().SetActive(true);
    _h->Frames(12); // 0.2 s
    EXPECT_NEAR(pulse->GetNode().FindPath(Paths::SecondStepHand)->LocalScale().x, 1.1f, 1e-4f);
    EXPECT_EQ(pulse->GetNode().FindDescendant(TrelixPort::ScenePaths::NameOf(Paths::CalloutBubble)), nullptr);
    EXPECT_NEAR(bob->GetNode().FindPath(Paths::RingHand)->AnchoredPosition().y, 113.12f, 1e-2f);
    _h->Frames(30); // 0.7 s: on the way back up
    EXPECT_NEAR(bob->GetNode().FindPath(Paths::RingHand)->AnchoredPosition().y, 107.12f, 1e-2f);
    EXPECT_FLOAT_EQ(bob->GetNode().FindPath(Paths::RingHand)->AnchoredPosition().x, -14.91f);
}

TEST_F(AnimationPlayerTest, TheCalloutIsMadeOnceAndDrawnAboveTheHands) {
    auto* player = Player("zhiyin1", true, {Paths::FirstStepHand, Paths::SecondStepHand});
    engine::Node& node = player->GetNode();
    for (int showing = 0; showing < 3; ++showing) {
        node.SetActive(true);
        _h->Frames(2);
        node.SetActive(false);
    }
    engine::Node* step = node.FindPath(Paths::FirstStep);
    ASSERT_EQ(step->ChildCount(), 3); // hand, bubble, text: nothing new on later showings
    engine::Node* bubble = step->Child(1);
    engine::Node* text = step->Child(2);
    EXPECT_EQ(bubble->Name(), TrelixPort::ScenePaths::NameOf(Paths::CalloutBubble));
    EXPECT_EQ(bubble->LocalScale().y, -1);
    EXPECT_EQ(bubble->SizeDelta(), (engine::Vec2{350, 112}));
    EXPECT_FALSE(bubble->GetComponent<engine::Image>()->RaycastTarget());
    EXPECT_EQ(text->Name(), "GuideText");
    EXPECT_EQ(text->GetComponent<engine::Text>()->GetText(), "点击小动物");
    EXPECT_EQ(text->AnchoredPosition(), (engine::Vec2{0, -202}));
}

// The shipped scene authors the callout: its bubble and label are dressed, and no second is built.
TEST_F(AnimationPlayerTest, TheCalloutASceneAuthorsIsDressedInsteadOfBuiltAgain) {
    auto* player =
        Player("zhiyin1", true,
               {Paths::FirstStepHand, Paths::SecondStepHand, Paths::CalloutBubble, Paths::CalloutLabel});
    engine::Node& node = player->GetNode();
    node.FindPath(Paths::CalloutLabel)->AddComponent<engine::Text>();
    node.SetActive(true);
    _h->Frames(2);
    EXPECT_EQ(node.FindPath(Paths::FirstStep)->ChildCount(), 3);
    EXPECT_TRUE(node.FindPath(Paths::CalloutBubble)->GetComponent<engine::Image>()->GetSprite());
    EXPECT_EQ(node.FindPath(Paths::CalloutLabel)->GetComponent<engine::Text>()->GetText(), "点击小动物");
}

// Before the mend, a looping run that found no hand ended at once and began again in the same
// call: the game froze when the node was shown.
TEST_F(AnimationPlayerTest, ALoopingClipWithoutItsNodeStopsAndSaysSoOnce) {
    auto* player = Player("hand", true);
    player->GetNode().SetActive(true);
    _h->Frames(2);
    EXPECT_EQ(player->RunningRoutineCount(), 0);
    player->GetNode().SetActive(false);
    player->GetNode().SetActive(true);
    _h->Frames(2);
    EXPECT_EQ(_h->Log().Count("has nothing to animate"), 1);
}

} // namespace
