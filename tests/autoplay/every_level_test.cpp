// Every shipped level played through the real controller and the real pointer path, each phase
// in the tap order the level tool's solver finds, up to the win. Nothing is drawn, so the suite
// also runs in the sanitizer build, where it walks the board code over all the shipped data.
#include "BoardTestSupport.h"
#include "LevelFile.h"
#include "rules/TrelixSolver.h"

#include <chrono>

namespace {

using namespace TrelixPort;

class EveryLevel : public TrelixTest::BoardTest {};

TEST_F(EveryLevel, EachShippedLevelIsWonByItsSolverOrder) {
    auto read = LevelTool::ReadLevelFile(std::string(TRELIX_RESOURCE_DIR) + "/Trelix/Data/levels.json");
    ASSERT_TRUE(read.database) << read.error;
    const auto start = std::chrono::steady_clock::now();
    int won = 0, taps = 0;
    for (const LevelDefinition& level : read.database->levels) {
        SCOPED_TRACE("level " + level.id);
        TrelixGameController* game = Play(level);
        for (int p = 0; p < static_cast<int>(level.phases.size()); ++p) {
            SCOPED_TRACE("phase " + std::to_string(p));
            TrelixBoard board = TrelixBoard::ForPhase(level, p);
            board.RecycleStrandedAnimals();
            SolveResult solved = Solve(board);
            ASSERT_EQ(solved.status, SolveStatus::Solved);
            ASSERT_EQ(game->PhaseIndex(), p);
            for (int index : solved.taps) {
                TrelixAnimal* animal = game->AnimalAt(index);
                ASSERT_NE(animal, nullptr) << "animal " << index;
                Tap(*animal);
                Seconds(0.75); // an escape takes 0.72 s, a bump at most 0.55
                ++taps;
            }
            if (p + 1 < static_cast<int>(level.phases.size())) Seconds(2.5); // completion, next entrance
        }
        Seconds(0.5);
        ASSERT_TRUE(game->Ended());
        ++won;
    }
    EXPECT_EQ(won, static_cast<int>(read.database->levels.size()));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("levels", won);
    RecordProperty("taps", taps);
    std::printf("every level: %d levels won with %d taps in %.1f s\n", won, taps, seconds);
}

} // namespace
