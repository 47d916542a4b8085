// The authored victory screen of the main scene, shown as a win shows it: the unlocked pet, the
// win panel with its time and today's count, the leaderboard's animation and scrolling, and the
// two ways out, each taken once.
#include "AppProbe.h"
#include "BoardTestSupport.h"
#include "GameTestSupport.h"
#include "data/TrelixCollectionData.h"
#include "data/TrelixScenePaths.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "overlays/TrelixVictoryView.h"
#include "ui/TrelixUI.h"

namespace TrelixTest {
namespace {

using TrelixPort::TrelixVictoryView;
namespace Main = TrelixPort::ScenePaths::Main;
namespace Paths = TrelixPort::ScenePaths::Victory;

class VictoryView : public BoardTest {
protected:
    engine::Node* VictoryScreen() const { return Find(Main::VictoryScreen); }
    // A node of the victory screen, by path from it.
    engine::Node* Part(std::string_view path) const { return VictoryScreen()->FindPath(path); }
    void TapPart(std::string_view path) { TapNode(TrelixPort::ScenePaths::Under(Main::VictoryScreen, path)); }
    TrelixVictoryView* View() const { return VictoryScreen()->GetComponent<TrelixVictoryView>(); }
    static bool Shown(const engine::Node* node) { return node && node->ActiveInHierarchy(); }
    engine::Node* Content() const { return Part(Paths::RankingContent); }
    // A seed with which the next leaderboard for `seconds` puts the player at `rank`.
    static std::uint32_t SeedForRank(int seconds, int rank) {
        for (std::uint32_t seed = 1;; ++seed) {
            engine::Random::Seed(seed);
            if (TrelixPort::TrelixVictoryRanking::Create(seconds)[rank - 1].isPlayer) return seed;
        }
    }
};

TEST_F(VictoryView, ShowsTheUnlockedPetThenContinueRevealsTheTimeTodaysWinsAndTheBoard) {
    TrelixPort::TrelixSave::RecordLevelWin();
    TrelixPort::TrelixSave::RecordLevelWin();
    View()->Show(App(), 12, 1, [] {});
    Frames(1);
    const auto& pet = TrelixPort::TrelixCollectionData::Items().at(0);
    EXPECT_TRUE(Shown(Part(Paths::Backdrop)));
    EXPECT_TRUE(Shown(Part(Paths::Unlock)));
    EXPECT_FALSE(Shown(Part(Paths::Win)));
    EXPECT_EQ(TextOf(Part(Paths::PetName)), pet.name);
    EXPECT_EQ(TextOf(Part(Paths::PetDescription)), pet.description);
    EXPECT_EQ(TextOf(Part(Paths::UnlockCloseLabel)), "继续");
    EXPECT_EQ(Part(Paths::Pet)->GetComponent<engine::Image>()->GetSprite(),
              TrelixPort::TrelixUI::LoadSprite(pet.sprite));
    EXPECT_TRUE(Shown(Part(Paths::UnlockFirst)));
    EXPECT_FALSE(Shown(Part(Paths::UnlockAgain)));
    EXPECT_FALSE(Shown(Part(Paths::UnlockShare)));
    // The panel pops in over 0.2 s, then the pet breathes (taller and back, never wider).
    EXPECT_LT(Part(Paths::Unlock)->LocalScale().x, 0.5f);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(Part(Paths::Unlock)->LocalScale().x, 1);
    engine::Node* petNode = Part(Paths::Pet);
    float lowest = 2, highest = 0;
    for (int i = 0; i < 30; ++i, Frames(1)) {
        lowest = std::min(lowest, petNode->LocalScale().y);
        highest = std::max(highest, petNode->LocalScale().y);
        EXPECT_FLOAT_EQ(petNode->LocalScale().x, 1);
    }
    EXPECT_LT(lowest, 1.005f);
    EXPECT_GT(highest, 1.025f);
    EXPECT_LE(highest, 1.03f + 1e-4f);

    TapPart(Paths::UnlockClose);
    EXPECT_TRUE(View()->RankingShown());
    EXPECT_FALSE(Shown(Part(Paths::Unlock)));
    EXPECT_TRUE(Shown(Part(Paths::Win)));
    EXPECT_EQ(TextOf(Part(Paths::WinTime)), "累计用时 00:00:12");
    EXPECT_EQ(TextOf(Part(Paths::WinCount)), "恭喜您今日为战队贡献 2 次");
    EXPECT_FALSE(Shown(Part(Paths::WinShare)));
    EXPECT_TRUE(Shown(Part(Paths::NextButton)));
    EXPECT_TRUE(Shown(Part(Paths::BackButton)));

    // Ten rows cloned from the hidden template, the player's drawn over the others.
    engine::Node* content = Content();
    ASSERT_EQ(content->ChildCount(), 11);
    EXPECT_FALSE(Part(Paths::RowTemplate)->ActiveSelf());
    EXPECT_EQ(content->Child(10)->Name(), "Player");
    const auto& ranking = View()->Ranking();
    for (int i = 0; i < 10; ++i) {
        engine::Node* row = View()->RowNode(i);
        ASSERT_TRUE(row);
        SCOPED_TRACE(row->Name());
        EXPECT_EQ(row->Name(), ranking[i].isPlayer ? "Player" : "Rank_" + std::to_string(i + 1));
        EXPECT_EQ(row->GetComponent<engine::Text>(), nullptr);
        EXPECT_EQ(row->FindPath(Paths::Row::Number)->GetComponent<engine::Text>()->GetText(),
                  std::to_string(i + 1));
        EXPECT_EQ(row->FindPath(Paths::Row::Name)->GetComponent<engine::Text>()->GetText(), ranking[i].name);
        EXPECT_EQ(row->FindPath(Paths::Row::Time)->GetComponent<engine::Text>()->GetText(),
                  TrelixPort::TrelixVictoryRanking::FormatTime(ranking[i].seconds));
        EXPECT_EQ(row->FindPath(Paths::Row::Bar)->GetComponent<engine::Image>()->GetSprite() ==
                      TrelixPort::TrelixUI::LoadSprite("Trelix/UI/Cocos/rank_player_bar"),
                  ranking[i].isPlayer);
    }
    // The board is built once per showing: a second reveal changes nothing.
    engine::Ref<engine::Node> first = View()->RowNode(0);
    View()->RevealRanking();
    Frames(1);
    EXPECT_TRUE(first);
    EXPECT_EQ(View()->RowNode(0), first.Get());
}

TEST_F(VictoryView, TheLeaderboardWaitsThenRaisesThePlayersRowIntoPlaceAndThenScrolls) {
    const std::uint32_t seed = SeedForRank(400, 7);
    engine::Random::Seed(seed);
    View()->Show(App(), 400, 0, [] {});
    ASSERT_EQ(View()->Ranking()[6].name, "我");
    engine::Node* player = Content()->Find("Player");
    engine::Node* eighth = Content()->Find("Rank_8");
    auto* scroll = Part(Paths::Ranking)->GetComponent<engine::ScrollRect>();
    ASSERT_TRUE(player && eighth && scroll);
    // The list starts scrolled to its bottom, where the player waits in the tenth slot.
    EXPECT_FLOAT_EQ(Content()->AnchoredPosition().y, 390);
    EXPECT_EQ(player->AnchoredPosition(), TrelixVictoryView::Slot(9));
    EXPECT_EQ(eighth->AnchoredPosition(), TrelixVictoryView::Slot(6));
    EXPECT_FALSE(scroll->Enabled());
    Seconds(0.75);
    EXPECT_EQ(player->AnchoredPosition(), TrelixVictoryView::Slot(9));

    // Half-way through the motion the row has swollen and is between its two slots.
    Seconds(0.65);
    EXPECT_NEAR(player->LocalScale().x, 1.12f, 0.01f);
    EXPECT_LT(player->AnchoredPosition().y, TrelixVictoryView::Slot(6).y - 20);
    EXPECT_GT(player->AnchoredPosition().y, TrelixVictoryView::Slot(9).y + 20);
    EXPECT_FALSE(scroll->Enabled());

    Seconds(0.7);
    EXPECT_EQ(player->AnchoredPosition(), TrelixVictoryView::Slot(6));
    EXPECT_EQ(eighth->AnchoredPosition(), TrelixVictoryView::Slot(7));
    EXPECT_FLOAT_EQ(player->LocalScale().x, 0.9f);
    EXPECT_FLOAT_EQ(Content()->AnchoredPosition().y, 352); // two rows above the player in view
    EXPECT_TRUE(scroll->Enabled());

    // Now the player can scroll the whole list, up to its top.
    engine::Node* list = Part(Paths::Ranking);
    engine::Vec2 centre = list->LocalToScreen({});
    engine::Input::Press(centre);
    for (int i = 1; i <= 10; ++i) {
        Frames(1);
        engine::Input::Move(centre - engine::Vec2{0, 40.0f * i});
    }
    engine::Input::Release(centre - engine::Vec2{0, 400});
    Seconds(0.5);
    EXPECT_LT(Content()->AnchoredPosition().y, 200);
    EXPECT_GE(Content()->AnchoredPosition().y, -0.01f);
}

TEST_F(VictoryView, WithoutAPetTheBoardComesAtOnceAndEachWayOutIsTakenOnce) {
    int next = 0;
    View()->Show(App(), 30, 0, [&next] { ++next; });
    Frames(1);
    EXPECT_FALSE(Shown(Part(Paths::Unlock)));
    EXPECT_TRUE(Shown(Part(Paths::Win)));
    EXPECT_EQ(Part(Paths::UnlockClose)->GetComponent<engine::Button>()->OnClick().ListenerCount(), 0);
    EXPECT_EQ(TextOf(Part(Paths::WinTime)), "累计用时 00:00:30");

    // Two quick presses on "下一关": one next level.
    engine::Node* button = Part(Paths::NextButton);
    engine::Vec2 point = button->LocalToScreen({});
    engine::Input::Tap(point);
    engine::Input::Tap(point);
    Frames(2);
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(View()->Leaving());
    EXPECT_FALSE(VictoryScreen()->ActiveSelf());
    View()->Leave([&next] { ++next; });
    EXPECT_EQ(next, 1);

    // A new showing starts afresh; its back button leads to the start screen.
    View()->Show(App(), 30, 0, [&next] { ++next; });
    Seconds(2.1);
    EXPECT_EQ(Content()->ChildCount(), 11); // the earlier rows are gone
    TapPart(Paths::BackButton);
    Frames(2);
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(H().Log().Contains("TRELIX_SCENE_FLOW start"));
}

// --- Shown by a won level ----------------------------------------------------------------------

TEST_F(VictoryView, AWonLevelShowsItsPetThenItsTimeAndNextLevelPlaysTheSavedLevel) {
    TrelixPort::TrelixSave::SetLevel(1);
    const int pet = TrelixPort::TrelixSave::CollectedPets() + 1;
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)})}));
    Seconds(2);
    Tap(*game->AnimalAt(0));
    Seconds(0.72 + 0.45);
    ASSERT_TRUE(game->Ended());
    EXPECT_FALSE(Find("ResultOverlay"));
    EXPECT_TRUE(Shown(Part(Paths::Unlock)));
    EXPECT_EQ(TextOf(Part(Paths::PetName)), TrelixPort::TrelixCollectionData::Items().at(pet - 1).name);
    // Over the HUD and the board: the screen is the last child of the canvas, on the popup layer.
    engine::Node* screen = VictoryScreen();
    EXPECT_EQ(screen->SiblingIndex(), screen->Parent()->ChildCount() - 1);
    // The fireworks bloom over the dark backdrop and behind the panels.
    ASSERT_EQ(screen->ChildCount(), 9);
    EXPECT_EQ(screen->Child(0)->Name(), Paths::Backdrop);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(screen->Child(i)->Name().rfind("Firework", 0), 0u) << screen->Child(i)->Name();

    Seconds(0.3);
    TapPart(Paths::UnlockClose);
    const int seconds = static_cast<int>(game->ElapsedSeconds());
    EXPECT_GE(seconds, 3);
    EXPECT_EQ(TextOf(Part(Paths::WinTime)),
              "累计用时 " + TrelixPort::TrelixVictoryRanking::FormatTime(seconds));
    EXPECT_EQ(TextOf(Part(Paths::WinCount)), "恭喜您今日为战队贡献 1 次");
    EXPECT_EQ(View()->Seconds(), seconds);

    Seconds(2.1);
    engine::Ref<TrelixGameController> won = game;
    TapPart(Paths::NextButton);
    Frames(2);
    EXPECT_FALSE(won);
    ASSERT_TRUE(Game());
    EXPECT_EQ(Game()->Level().id, TrelixPort::TrelixAppProbe::CurrentLevel(*App()).id);
    EXPECT_EQ(TextOf(Find(Main::LevelLabel)), "第 2 关");
    EXPECT_FALSE(Shown(VictoryScreen()));
}

TEST_F(VictoryView, AScreenLackingANodeGivesWayToTheResultPanelAndSaysWhich) {
    Part(Paths::RowTemplate)->FindPath(Paths::Row::Time)->SetName("clock");
    engine::Destroy(Part(Paths::PetName)->GetComponent<engine::Text>());
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)})}));
    Tap(*game->AnimalAt(0));
    Seconds(0.72 + 0.45);
    ASSERT_TRUE(game->Ended());
    EXPECT_TRUE(Shown(Find("ResultOverlay/ResultPanel/Primary")));
    EXPECT_FALSE(Shown(VictoryScreen()));
    EXPECT_TRUE(H().Log().Contains("The victory screen " + std::string(Main::VictoryScreen) + " lacks " +
                                   std::string(Paths::PetName) + ", " +
                                   TrelixPort::ScenePaths::Under(Paths::RowTemplate, Paths::Row::Time) +
                                   "; the result panel is shown instead."));
}

} // namespace
} // namespace TrelixTest
