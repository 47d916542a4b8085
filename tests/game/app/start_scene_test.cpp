// The start screen: every button of the shipped scene through the real pointer path, the menu built
// from code when a start scene lacks its menu (with the daily reward, once per local date), and the
// regional ranking's scores.
#include "AppProbe.h"
#include "BoardTestSupport.h"
#include "GameTestSupport.h"
#include "app/TrelixRegionalRanking.h"
#include "data/TrelixScenePaths.h"
#include "engine/platform/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/TrelixUI.h"

#include <climits>

namespace {

namespace Start = TrelixPort::ScenePaths::Start;

using TrelixPort::TrelixSave;
using TrelixTest::TextOf;

class StartSceneTest : public TrelixTest::BoardTest {
protected:
    void SetUp() override { Start({}, "start"); }
    void TearDown() override {
        engine::Calendar::SetToday("");
        BoardTest::TearDown();
    }

    // Enters the start scene again, as the pause popup's back button does.
    void Reenter() {
        Host()->ShowMenu();
        Frames(2);
    }
    bool Shown(std::string_view path) const {
        auto* node = Find(path);
        return node && node->ActiveInHierarchy();
    }
    std::string ModalText(std::string_view child) const {
        return TextOf(Find("Modal/Window/" + std::string(child)));
    }
};

TEST_F(StartSceneTest, ShowsTheLevelToPlayAndTheHandbookButton) {
    TrelixSave::SetLevel(7);
    Reenter();
    EXPECT_EQ(TextOf(Find(Start::LevelLabel)), "第 7 关");
    EXPECT_TRUE(Shown(Start::HandbookButton));
    // Neither of the popups that only their own buttons close is up.
    EXPECT_FALSE(Shown(Start::LoginRewardPopup));
    EXPECT_FALSE(Shown(Start::RankPopup));
}

TEST_F(StartSceneTest, EachPopupOpensOverTheMenuHoldsTapsAndClosesWithItsButtonOrBackdrop) {
    struct Case {
        std::string_view opener, popup, closer, mask;
    };
    for (const Case& c :
         {Case{Start::RegionButton, Start::RegionPopup, Start::RegionClose, Start::RegionMask},
          Case{Start::LimitButton, Start::LimitPopup, Start::LimitClose, Start::LimitMask}}) {
        SCOPED_TRACE(c.popup);
        TapNode(c.opener);
        ASSERT_TRUE(Shown(c.popup));
        engine::Node* popup = Find(c.popup);
        EXPECT_EQ(popup->SiblingIndex(), Screen()->ChildCount() - 1);
        auto* canvas = popup->GetComponent<engine::Canvas>();
        ASSERT_TRUE(canvas);
        EXPECT_EQ(canvas->SortingOrder(), TrelixPort::TrelixUI::PopupSortingOrder);

        // The popup's frame takes a tap aimed at the start button below it.
        TapNode(Start::StartButton);
        Frames(2);
        EXPECT_FALSE(H().Log().Contains("TRELIX_SCENE_FLOW main"));
        EXPECT_TRUE(Shown(c.popup));

        TapNode(c.closer);
        EXPECT_FALSE(Shown(c.popup));

        // Its dimmed backdrop closes it, as every popup's does.
        TapNode(c.opener);
        ASSERT_TRUE(Shown(c.popup));
        auto corners = Find(c.mask)->WorldCorners(); // off the frame
        TapAt(corners[0] * 0.97f + corners[2] * 0.03f);
        EXPECT_FALSE(Shown(c.popup));
    }

    // The handbook and the skin picker open from their buttons and close from their cross and
    // from their mask.
    struct Closer {
        std::string_view opener, popup, closer;
    };
    for (const Closer& c : {Closer{Start::HandbookButton, Start::HandbookPopup, Start::HandbookClose},
                            Closer{Start::HandbookButton, Start::HandbookPopup, Start::HandbookMask},
                            Closer{Start::SkinButton, Start::SkinPopup, Start::SkinClose},
                            Closer{Start::SkinButton, Start::SkinPopup, Start::SkinMask}}) {
        SCOPED_TRACE(c.closer);
        TapNode(c.opener);
        ASSERT_TRUE(Shown(c.popup));
        auto corners = Find(c.closer)->WorldCorners(); // near the lower left, off the window
        TapAt(corners[0] * 0.97f + corners[2] * 0.03f);
        EXPECT_FALSE(Shown(c.popup));
    }

    // The ranking is shown as authored only; its back button hides it.
    Find(Start::RankPopup)->SetActive(true);
    TapNode(Start::RankBack);
    EXPECT_FALSE(Shown(Start::RankPopup));
}

TEST_F(StartSceneTest, ContactAndShareAnswerWithAMessage) {
    struct Case {
        std::string_view button;
        const char* title;
        const char* message;
    };
    for (const Case& c : {Case{Start::ServiceButton, "联系客服", "客服功能将在平台接口接入后开放"},
                          Case{Start::ShareButton, "分享", "分享功能将在平台接口接入后开放"}}) {
        SCOPED_TRACE(c.button);
        TapNode(c.button);
        EXPECT_EQ(ModalText("Title"), c.title);
        EXPECT_EQ(ModalText("Message"), c.message);
        TapNode("Modal/Window/Close");
        Frames(1);
        EXPECT_FALSE(Shown("Modal"));
    }
}

TEST_F(StartSceneTest, TheVideoButtonsAskForTheirPlacements) {
    TapNode(Start::LimitButton);
    TapNode(Start::LimitReward);
    EXPECT_TRUE(H().Log().Contains("TRELIX_REWARDED_CLICK start_reward"));

    // The videos themselves play through the desktop SDK stand-in in the end-to-end run.
    TapNode(Start::LimitClose);
    Find(Start::LoginRewardPopup)->SetActive(true);
    TapNode(Start::LoginRewardVideo);
    EXPECT_TRUE(H().Log().Contains("TRELIX_REWARDED_CLICK daily_reward"));
}

TEST_F(StartSceneTest, TheStartButtonOpensTheBoard) {
    TapNode(Start::StartButton);
    Frames(2);
    EXPECT_TRUE(H().Log().Contains("TRELIX_SCENE_FLOW main"));
}

// --- The menu built from code ------------------------------------------------------------------------

// A start scene without its authored menu: only the canvas.
constexpr const char* BareStart = R"({"nodes": [{"name": "Canvas", "components": [
    {"type": "Canvas"},
    {"type": "CanvasScaler", "fields": {"scaleMode": "ScaleWithScreenSize", "referenceResolution": [750, 1334]}},
    {"type": "GraphicRaycaster"}]}]})";

class ProceduralMenuTest : public StartSceneTest {
protected:
    void EnterBare() {
        H().LoadSceneJson("start", BareStart);
        Frames(1);
    }
    static int Count(TrelixPort::Prop prop) { return TrelixSave::PropCount(prop); }
};

TEST_F(ProceduralMenuTest, GrantsTheDailyRewardOncePerLocalDate) {
    engine::Calendar::SetToday("20270301");
    EnterBare();
    ASSERT_TRUE(Find("Start"));
    EXPECT_TRUE(Shown("Modal")); // one frame after the menu
    EXPECT_EQ(ModalText("Title"), "每日奖励");
    EXPECT_EQ(ModalText("Message"), "今日登录奖励\n洗牌 ×1\u3000飞碟 ×1");
    EXPECT_EQ(Count(TrelixPort::Prop::Shuffle), 4);
    EXPECT_EQ(Count(TrelixPort::Prop::Ufo), 4);
    EXPECT_EQ(Count(TrelixPort::Prop::Rotate), 3);
    TapNode("Modal/Window/Claim");
    Frames(1);
    EXPECT_FALSE(Shown("Modal"));
    EXPECT_EQ(Count(TrelixPort::Prop::Shuffle), 4); // "收下" only closes it

    // The same day again: nothing.
    EnterBare();
    Frames(2);
    EXPECT_FALSE(Shown("Modal"));
    EXPECT_EQ(Count(TrelixPort::Prop::Shuffle), 4);

    // The next day grants again.
    engine::Calendar::SetToday("20270302");
    EnterBare();
    Frames(2);
    EXPECT_EQ(ModalText("Title"), "每日奖励");
    EXPECT_EQ(Count(TrelixPort::Prop::Shuffle), 5);
    EXPECT_EQ(Count(TrelixPort::Prop::Ufo), 5);
}

TEST_F(ProceduralMenuTest, ItsButtonsPlayAndOpenTheRanking) {
    EnterBare();
    Host()->CloseModal();
    Seconds(1.6); // building the menu at scene entry leaves the native loading screen's wait running
    EXPECT_TRUE(TrelixPort::TrelixAppProbe::NativeLoadingHidden(*App()));
    EXPECT_EQ(TextOf(Find("Level")), "第 1 关");
    TapNode("Rank");
    EXPECT_EQ(ModalText("Title"), "地区排行榜");
    Host()->CloseModal();
    Frames(1);
    TapNode("Start");
    Frames(2);
    EXPECT_TRUE(H().Log().Contains("TRELIX_SCENE_FLOW main"));
}

// --- Ranking -----------------------------------------------------------------------------------------

TEST_F(ProceduralMenuTest, RankingScoresGrowWithTheLevelAndNeverWrap) {
    struct Case {
        int level;
        int team;
        const char* score;
    };
    const Case cases[] = {
        {1, 0, "2,108"},
        {1, 6, "1,002"},
        {100, 0, "2,900"},
        {100, 1, "2,400"},
        {100, 6, "1,200"},
        // 8 x 2^28 no longer fits 32 bits: the top team is shown at the largest count, the next
        // one exactly.
        {1 << 28, 0, "214748.4万"},
        {1 << 28, 1, "187905.0万"},
        {INT_MAX, 6, "214748.4万"},
    };
    EnterBare();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " / " + std::to_string(c.team));
        TrelixSave::SetLevel(c.level);
        Host()->CloseModal(); // the day's reward, or the ranking before
        Frames(1);
        TapNode("Rank");
        EXPECT_EQ(ModalText("Score" + std::to_string(c.team)), c.score);
    }
    EXPECT_EQ(ModalText("Rank0"), "1\u3000广东队");
    EXPECT_EQ(ModalText("Rank6"), "7\u3000安徽队");
    EXPECT_EQ(ModalText("Mine"), "我的进度：第 2147483647 关");
    EXPECT_EQ(TrelixPort::RegionalRanking::Score(0, INT_MAX), 2100 + 8LL * INT_MAX);
}

} // namespace
