// Escapes turning into the flow of a level: the combo and its sounds, a phase completing into the
// next one and the last one into the win, the result panel of a scene without the victory screen,
// and the stuck board.

#include "AppProbe.h"
#include "BoardTestSupport.h"
#include "data/TrelixScenePaths.h"
#include "engine/platform/Prefs.h"
#include "engine/testing/FailingWrites.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/TrelixUI.h"

namespace TrelixTest {
namespace {

namespace Main = TrelixPort::ScenePaths::Main;

using engine::Vec2;

class BoardProgress : public BoardTest {};

// A column of animals facing up, tapped from the top down: each one's way is free once the one
// above it is on its way out.
std::vector<AnimalDefinition> Column(int count, float x = 0, float top = 400) {
    std::vector<AnimalDefinition> animals;
    for (int i = 0; i < count; ++i)
        animals.push_back(Animal(x, top - 180 * i, 180));
    return animals;
}

std::vector<AnimalDefinition> Grid(int columns, int rows) {
    std::vector<AnimalDefinition> animals;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            animals.push_back(Animal(100 * c - 50 * (columns - 1), 450 - 180 * r, 180));
    return animals;
}

std::string ComboText(TrelixGameController& game) {
    engine::Node* num = game.CocosCanvas()->FindPath(Main::ComboNumber);
    auto* text = num ? num->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<no combo text>";
}

bool ComboShown(TrelixGameController& game) {
    engine::Node* node = game.CocosCanvas()->FindPath(Main::Combo);
    return node && node->ActiveSelf();
}

TEST_F(BoardProgress, CombosCountEscapesWithinSixSecondsAndShowFromThree) {
    TrelixGameController* game = Play(Level({Phase(Column(5))}));
    auto tapAndRun = [&](int index) {
        Tap(*game->AnimalAt(index));
        Seconds(0.75); // the escape ends and is counted
    };
    tapAndRun(0);
    EXPECT_EQ(game->Combo(), 1);
    Seconds(5 - 0.75);
    tapAndRun(1);
    EXPECT_EQ(game->Combo(), 2);
    EXPECT_FALSE(ComboShown(*game));
    Seconds(5 - 0.75);
    tapAndRun(2);
    EXPECT_EQ(game->Combo(), 3);
    EXPECT_TRUE(ComboShown(*game));
    EXPECT_EQ(ComboText(*game), "3");
    Seconds(2.8);
    EXPECT_TRUE(ComboShown(*game));
    Seconds(0.3); // 3 s after the third escape
    EXPECT_FALSE(ComboShown(*game));
    EXPECT_EQ(ComboText(*game), "");
    EXPECT_EQ(game->Combo(), 3); // hiding does not reset the count

    Seconds(6.5 - 3.1 - 0.75);
    tapAndRun(3); // 6.5 s after the third escape
    EXPECT_EQ(game->Combo(), 1);
}

TEST_F(BoardProgress, ComboSoundsPlayAtTenTwentyAndThirtyOnly) {
    TrelixGameController* game = Play(Level({Phase(Grid(7, 6))})); // 42 animals
    for (int i = 0; i < 42; ++i) {
        Tap(*game->AnimalAt(i));
        Frames(5);
    }
    Seconds(1);
    EXPECT_EQ(game->Combo(), 42);
    EXPECT_EQ(Played("good"), 1);
    EXPECT_EQ(Played("great"), 1);
    EXPECT_EQ(Played("excellent"), 1);
    EXPECT_FLOAT_EQ(PlaysOf("good").at(0).volumeScale, 0.8f);
    EXPECT_EQ(Played("click"), 42);
}

TEST_F(BoardProgress, APhaseCompletesIntoTheNextAndTheLastIntoTheWin) {
    EnterMainWithoutVictoryScreen();
    TrelixPort::TrelixSave::SetLevel(1);
    int collected = TrelixPort::TrelixSave::CollectedPets();
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)}), Phase(Column(2), "Difficult")}));
    EXPECT_EQ(game->PhaseIndex(), 0);
    EXPECT_TRUE(Find(Main::EasyLight)->ActiveSelf());
    EXPECT_FALSE(Find(Main::DifficultLight)->ActiveSelf());

    Tap(*game->AnimalAt(0));
    Seconds(0.72);
    EXPECT_EQ(game->Remaining(), 0);
    EXPECT_TRUE(game->Transitioning());
    EXPECT_EQ(Played("right"), 1);
    Seconds(0.3);
    EXPECT_EQ(game->PhaseIndex(), 0); // the completion pause of 0.35 s
    Seconds(0.1);
    EXPECT_EQ(game->PhaseIndex(), 0); // then the difficulty banner, 1.2 s
    EXPECT_NE(Find("DifficultyTransition"), nullptr);
    Seconds(1.25);
    EXPECT_EQ(game->PhaseIndex(), 1);
    EXPECT_EQ(Find("DifficultyTransition"), nullptr);
    EXPECT_EQ(game->Remaining(), 2);
    EXPECT_FALSE(Find(Main::EasyLight)->ActiveSelf());
    EXPECT_TRUE(Find(Main::DifficultLight)->ActiveSelf());
    EXPECT_EQ(game->Board().PhaseRoot()->Name(), "Phase_Difficult");
    EXPECT_EQ(TrelixPort::TrelixSave::Level(), 1);

    Seconds(0.4);
    Tap(*game->AnimalAt(0));
    Frames(2);
    Tap(*game->AnimalAt(1));
    Seconds(0.75);
    EXPECT_FALSE(game->Ended());
    Seconds(0.4);
    ASSERT_TRUE(game->Ended());
    EXPECT_EQ(Played("win"), 1);
    EXPECT_EQ(TrelixPort::TrelixSave::Level(), 2);
    EXPECT_EQ(TrelixPort::TrelixSave::CollectedPets(), collected + 1);
    EXPECT_EQ(game->UnlockedPet(), collected + 1);

    // On a scene without the victory screen the result panel says so, drawn with the content's
    // button pictures, and its primary button starts the next level.
    engine::Node* message = Find("ResultOverlay/ResultPanel/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(Find("ResultOverlay/ResultPanel/Primary")->GetComponent<engine::Image>()->GetSprite(),
              TrelixPort::TrelixUI::LoadSprite("Trelix/UI/Common/btn_orange"));
    EXPECT_EQ(Find("ResultOverlay/ResultPanel/Menu")->GetComponent<engine::Image>()->GetSprite(),
              TrelixPort::TrelixUI::LoadSprite("Trelix/UI/Common/btn_blue"));
    // Fireworks bloom on the dark overlay, behind the panel.
    engine::Node* overlay = Find("ResultOverlay");
    EXPECT_TRUE(overlay->Find("Firework0"));
    EXPECT_LT(overlay->Find("Firework5")->SiblingIndex(), overlay->Find("ResultPanel")->SiblingIndex());
    EXPECT_EQ(message->GetComponent<engine::Text>()->GetText(), "通关成功！\n解锁了新藏品");
    EXPECT_EQ(Find("ResultOverlay/ResultPanel/ResultTitle")->GetComponent<engine::Text>()->GetText(),
              "恭喜获胜");
    Seconds(0.5); // the panel's entrance
    engine::Ref<TrelixGameController> won = game;
    TapNode("ResultOverlay/ResultPanel/Primary");
    Frames(2);
    EXPECT_FALSE(won);
    TrelixGameController* next = Game();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Level().id, TrelixPort::TrelixAppProbe::CurrentLevel(*App()).id);
    EXPECT_FALSE(next->Ended());
}

TEST_F(BoardProgress, AWinWithEveryPetCollectedSaysSoPlainlyAndTheMenuButtonLeadsHome) {
    EnterMainWithoutVictoryScreen();
    TrelixPort::TrelixSave::SetLevel(4);
    engine::Prefs::SetInt("TrelixStage.CollectedPets", 1000); // read as every pet of the catalog
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)})}));
    Tap(*game->AnimalAt(0));
    Seconds(0.72 + 0.45);
    ASSERT_TRUE(game->Ended());
    EXPECT_EQ(game->UnlockedPet(), 0);
    EXPECT_EQ(TrelixPort::TrelixSave::Level(), 5);
    EXPECT_EQ(Find("ResultOverlay/ResultPanel/Message")->GetComponent<engine::Text>()->GetText(),
              "通关成功！");
    Seconds(0.5);
    TapNode("ResultOverlay/ResultPanel/Menu");
    Frames(2);
    EXPECT_TRUE(H().Log().Contains("TRELIX_SCENE_FLOW start"));
}

TEST_F(BoardProgress, ALevelWithoutAnimalsIsWonAtOnceAndEmptyPhasesAreSkippedWherever) {
    TrelixPort::TrelixSave::SetLevel(3);
    TrelixGameController* game = Play(Level({Phase({}), Phase({})}), Entrance::Stay);
    EXPECT_TRUE(game->Ended());
    EXPECT_EQ(TrelixPort::TrelixSave::Level(), 4);

    // Empty phases between two that hold animals lead to the next one that does; empty phases
    // after the last such phase end the level with it.
    game = Play(Level({Phase({Animal(0, 0, 180)}), Phase({}), Phase({}), Phase(Column(2)), Phase({})}));
    Tap(*game->AnimalAt(0));
    Seconds(0.72 + 0.45);
    ASSERT_FALSE(game->Ended());
    Seconds(1.25); // the difficulty banner
    EXPECT_EQ(game->PhaseIndex(), 3);
    EXPECT_EQ(game->Remaining(), 2);
    Seconds(0.4);
    Tap(*game->AnimalAt(0));
    Frames(2);
    Tap(*game->AnimalAt(1));
    Seconds(0.72 + 0.45);
    EXPECT_TRUE(game->Ended());
    EXPECT_EQ(TrelixPort::TrelixSave::Level(), 5);

    // Leading empty phases are skipped without recursion, however many (100,000 once overflowed the stack).
    std::vector<TrelixPort::PhaseDefinition> phases(100000, Phase({}));
    phases.push_back(Phase({Animal(0, 0, 180)}));
    game = Play(Level(std::move(phases)));
    EXPECT_FALSE(game->Ended());
    EXPECT_EQ(game->PhaseIndex(), 100000);
}

TEST_F(BoardProgress, AWinTheStoreCannotWriteIsLoggedAsNotSaved) {
    TrelixPort::TrelixSave::SetLevel(6);
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)})}, "7"));
    Tap(*game->AnimalAt(0));
    Seconds(0.72);
    {
        engine::testing::FailingWrites full; // while the win is saved
        Seconds(0.45);
    }
    ASSERT_TRUE(game->Ended());
    EXPECT_FALSE(H().Log().Contains("saved level 7"));
    EXPECT_EQ(H().Log().Count("; level 7 is not saved yet: the store could not be written"), 1);
    EXPECT_EQ(TrelixPort::TrelixSave::Level(), 7); // held in memory for the next save
}

TEST_F(BoardProgress, ALaterEscapeAfterTheLastStartsNoSecondCompletion) {
    TrelixGameController* game = Play(Level({Phase({Animal(0, 0, 180)}), Phase(Column(1))}));
    Tap(*game->AnimalAt(0));
    Seconds(0.72);
    ASSERT_EQ(game->Remaining(), 0);
    game->OnEscaped(nullptr);
    EXPECT_EQ(game->Remaining(), 0);
    Seconds(0.4 + 1.25); // the completion pause, then the difficulty banner
    EXPECT_EQ(game->PhaseIndex(), 1);
    EXPECT_EQ(Played("right"), 1);
    Seconds(2);
    EXPECT_EQ(game->PhaseIndex(), 1);
    EXPECT_FALSE(game->Ended());
}

// ---- The stuck board --------------------------------------------------------------------------------

TEST_F(BoardProgress, AStuckBoardPromptsTheShuffleToolAndNothingElse) {
    using Guide = TrelixGameController::GuideKind;
    // Two animals facing each other: each blocks the other.
    TrelixGameController* game = Play(Level({Phase({Animal(0, -100, 180), Animal(0, 100, 0)})}));
    Tap(*game->AnimalAt(0)); // runs 27 units and stops; the tap also clears the entrance's guide
    EXPECT_EQ(game->CurrentGuide(), Guide::None);
    Seconds(0.1 + 0.08 + 0.2); // run, squash, most of the 0.25 s check delay
    EXPECT_NE(game->CurrentGuide(), Guide::Shuffle);
    Seconds(0.1);
    EXPECT_EQ(game->CurrentGuide(), Guide::Shuffle);
    EXPECT_FALSE(game->Ended());
    EXPECT_EQ(game->Remaining(), 2);

    // A board where one animal can still leave is not stuck.
    game = Play(Level({Phase({Animal(0, -100, 180), Animal(0, 100, 0), Animal(200, 0, 90)})}));
    Tap(*game->AnimalAt(0));
    Seconds(0.6);
    EXPECT_NE(game->CurrentGuide(), Guide::Shuffle);
}

TEST_F(BoardProgress, ProgressCountsDownPerPhase) {
    TrelixGameController* game = Play(Level({Phase(Column(3))}));
    EXPECT_EQ(game->PhaseTotal(), 3);
    Tap(*game->AnimalAt(0));
    Seconds(0.75);
    EXPECT_EQ(game->Remaining(), 2);
    EXPECT_EQ(game->Board().RestingAnimals().size(), 2u);
}

} // namespace
} // namespace TrelixTest
