// The proof service: the latest board of a history that can still be won, proved off the caller's
// thread, an undecided proof when the budget runs out, a take that waits for its answer, and a
// service that goes away mid-proof.
#include "MainSceneSupport.h"
#include "rules/TrelixProofService.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace TrelixPort {
namespace {

TrelixBoard Board(std::vector<BoardAnimal> animals) {
    return TrelixBoard(std::move(animals), engine::Matrix2D::Identity());
}

// Solvable by escapes (1, 2, 3, 0), but animal 0's bump at the start freezes all four.
TrelixBoard FatalBumpAhead() {
    return Board({{{-130, 30}, 90}, {{1, -70}, 180}, {{132, -70}, 270}, {{92, 61}, 0}});
}

// A history: the start, then the fatal bump.
std::vector<TrelixBoard> History() {
    std::vector<TrelixBoard> boards{FatalBumpAhead()};
    boards.push_back(boards.back());
    EXPECT_FALSE(boards.back().Tap(0).plan.escape);
    return boards;
}

TrelixBoard ManyRings() {
    return TrelixBoard::ForPhase(TrelixTest::RingsAndAPairThatCannotLeave(), 0);
}

TEST(ProofService, ProvesTheLatestWinnableBoardOfAHistory) {
    ProofAnswer answer = TrelixProofService::Prove(History(), TrelixProofService::DefaultBudget);
    EXPECT_EQ(answer.winnable, 0);
    EXPECT_EQ(answer.undecided, -1);
    TrelixBoard board = History()[0];
    for (int tap : answer.taps)
        board.Tap(tap);
    EXPECT_EQ(board.Remaining(), 0) << "the order proves the board winnable";

    // Out of budget: the walk stops at the undecided board.
    ProofAnswer undecided = TrelixProofService::Prove({ManyRings()}, 2000);
    EXPECT_EQ(undecided.winnable, -1);
    EXPECT_EQ(undecided.undecided, 0);
}

TEST(ProofService, AnswersOnItsWorkerAndANewJobReplacesTheOld) {
    TrelixProofService service;
    auto first = service.Submit(History());
    auto second = service.Submit({History()[0]});
    std::optional<ProofAnswer> answer;
    for (int i = 0; i < 2000 && !answer; ++i) {
        answer = service.Take(second);
        if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->winnable, 0);
    EXPECT_FALSE(service.Take(first)) << "an answer to a replaced job is never handed out";
    EXPECT_FALSE(service.Pending());
}

// A fixed-step run waits for the answer, so it comes at the first take whatever the load; a
// replaced job's ticket, which is never answered, does not wait.
TEST(ProofService, AWaitedTakeHasTheAnswerAtOnce) {
    TrelixProofService service;
    auto replaced = service.Submit(History());
    auto latest = service.Submit({ManyRings()}, 20000);
    EXPECT_FALSE(service.Take(replaced, TrelixProofService::Wait::UntilAnswered));
    std::optional<ProofAnswer> answer = service.Take(latest, TrelixProofService::Wait::UntilAnswered);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->undecided, 0);
    EXPECT_FALSE(service.Pending());
}

TEST(ProofService, GoingAwayCancelsTheProofItRuns) {
    auto start = std::chrono::steady_clock::now();
    {
        TrelixProofService service;
        service.Submit({ManyRings()}, 50'000'000); // half a minute of search uncancelled
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

} // namespace
} // namespace TrelixPort
