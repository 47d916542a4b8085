// The small animations and the font binder: pulse phases (their clocks start there), the entrance's first and
// last frames, and which texts get the game font.
#include "GameTestSupport.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/text/Font.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui/TrelixAnimations.h"
#include "ui/TrelixTmpFontBinder.h"
#include "ui/TrelixUI.h"

#include <cmath>

using TrelixPort::TrelixUI;

namespace {

// Steps the pulse and entrance animations by hand, frame by frame, and compares each node's scale
// and alpha with values worked out from the amounts and times passed in. The fixture gives each
// animation test a fresh engine and a bare canvas to put nodes on. The font test starts an engine
// of its own, because it needs the real resource directory and a scene with binders already on its
// texts.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        _h = TrelixTest::StartEngine();
        _h->LoadSceneJson("ui", TrelixTest::UiScene);
        _canvas = _h->Find("Canvas");
    }
    std::unique_ptr<engine::testing::Harness> _h;
    engine::Node* _canvas{};
};

TEST_F(AnimationTest, PulsesBreatheAroundTheirRestingSizeOutOfStep) {
    auto* a = TrelixUI::Rect("A", _canvas, {.size = {10, 10}});
    auto* b = TrelixUI::Rect("B", _canvas, {.size = {10, 10}});
    b->SetLocalScale(2);
    auto* pa = TrelixUI::AnimatePulse(a, 0.035f, 2.5f);
    auto* pb = TrelixUI::AnimatePulse(b);
    // Different phases keep two pulses on one screen from swelling together.
    EXPECT_NE(pa->Phase(), pb->Phase());
    EXPECT_FLOAT_EQ(pb->Amount, 0.045f);
    EXPECT_FLOAT_EQ(pb->Speed, 2.2f);
    for (int i = 0; i < 40; ++i) {
        _h->Frames(1);
        // The expected size is computed from the pulse's own clock, so the check holds whatever
        // phase the pulse was given.
        EXPECT_NEAR(a->LocalScale().x, 1 + 0.035f * std::sin(pa->Clock().Time() * 2.5f), 1e-4f);
        // The pulse multiplies the resting scale and does not replace it: at rest 2 with amount
        // 0.045 the size stays between 1.91 and 2.09.
        EXPECT_NEAR(b->LocalScale().y, 2 * (1 + 0.045f * std::sin(pb->Clock().Time() * 2.2f)), 1e-4f);
        EXPECT_GE(b->LocalScale().x, 2 * 0.955f - 1e-4f);
        EXPECT_LE(b->LocalScale().x, 2 * 1.045f + 1e-4f);
    }
}

TEST_F(AnimationTest, AnEntranceStartsInvisibleAtSeventyTwoPercentAndEndsExactly) {
    auto* panel = TrelixUI::Rect("Panel", _canvas, {.size = {600, 400}});
    panel->SetLocalScale(engine::Vec3{1.5f, 1.5f, 1});
    auto* entrance = TrelixUI::AnimateEntrance(panel);
    auto* group = panel->GetComponent<engine::CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    // The start size is a share of the panel's own scale, 1.5 * 0.72 = 1.08, and it is set at
    // once, before a frame could show the panel at full size.
    EXPECT_FLOAT_EQ(panel->LocalScale().x, 1.5f * 0.72f);
    _h->Frames(1); // the frame it appears in
    // The first frame leaves the entrance at its start, so the frames counted below begin from
    // zero elapsed time.
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FLOAT_EQ(panel->LocalScale().x, 1.5f * 0.72f);

    float peak = 0;
    for (int i = 0; i < 15; ++i) { // 0.24 s is 14.4 frames of 1/60 s
        // Checked before each step, so the entrance must still run after 14 frames (0.233 s) and
        // be finished after the 15th (0.25 s).
        EXPECT_TRUE(entrance->Enabled());
        _h->Frames(1);
        peak = std::max(peak, panel->LocalScale().x / 1.5f);
    }
    EXPECT_GT(peak, 1.0f); // it overshoots a little before settling
    EXPECT_LT(peak, 1.08f);
    EXPECT_FLOAT_EQ(panel->LocalScale().x, 1.5f);
    EXPECT_FLOAT_EQ(panel->LocalScale().z, 1.0f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_FALSE(entrance->Enabled());
}

TEST_F(AnimationTest, ALongFrameStillEndsTheEntranceAtItsSize) {
    auto* panel = TrelixUI::Rect("Panel", _canvas, {.size = {600, 400}});
    TrelixUI::AnimateEntrance(panel);
    auto* zero = TrelixUI::Rect("Zero", _canvas, {.size = {600, 400}});
    zero->SetLocalScale(0);
    TrelixUI::AnimateEntrance(zero);
    _h->Frames(1);
    // One step of 0.5 s jumps over the whole 0.24 s, so the end values must come from clamping the
    // progress and not from landing near the end.
    engine::Time::SetFixedStep(0.5f);
    _h->Frames(1);
    engine::Time::SetFixedStep(1.0f / 60);
    EXPECT_EQ(panel->LocalScale(), engine::Vec3::One());
    // A node whose resting scale is zero stays at zero, while its alpha still runs to 1.
    EXPECT_EQ(zero->LocalScale(), (engine::Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(zero->GetComponent<engine::CanvasGroup>()->Alpha(), 1);
}

TEST(FontBinder, EveryBoundTextButTheComboCounterGetsTheGameFont) {
    auto h = TrelixTest::StartEngine({.resourceRoot = TRELIX_RESOURCE_DIR});
    h->LoadSceneJson("main",
                     R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "top", "children": [{"name": "combonode", "children": [
            {"name": "num", "components": [{"type": "Text", "fields": {"text": "12"}}, {"type": "TrelixTmpFontBinder"}]}]}]},
        {"name": "label", "components": [{"type": "Text", "fields": {"text": "第 1 关"}}, {"type": "TrelixTmpFontBinder"}]},
        {"name": "num", "components": [{"type": "Text", "fields": {"text": "3"}}, {"type": "TrelixTmpFontBinder"}]}]}]})");
    const auto& game = TrelixUI::Font();
    auto font = [&](const char* path) { return h->Find(path)->GetComponent<engine::Text>()->GetFont(); };
    EXPECT_NE(font("Canvas/top/combonode/num"), game);
    EXPECT_EQ(font("Canvas/label"), game);
    EXPECT_EQ(font("Canvas/num"), game); // a "num" elsewhere is an ordinary text

    // Changed while hidden, the font comes back when the text is shown again.
    auto* label = h->Find("Canvas/label");
    label->SetActive(false);
    label->GetComponent<engine::Text>()->SetFont(engine::FontAsset::Default());
    label->SetActive(true);
    EXPECT_EQ(font("Canvas/label"), game);
}

} // namespace
