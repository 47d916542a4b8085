#pragma once
// TrelixProofService: proves boards winnable with the solver on a worker thread of its own, so a
// proof never holds up a frame. A proof is bounded by a budget of expanded states per board and
// ends undecided when the budget runs out; a service going away cancels the proof it runs.
//
// One job at a time: a job is a list of boards, oldest first, and its answer names the latest
// board proven winnable (walking back from the newest), or the board left undecided on the way.
// A new job replaces one still waiting; the caller polls for its answer from its own thread, or
// waits for it where a run must not depend on how fast the worker is (a fixed-step headless run
// takes the answer at the first poll after the submission, whatever the machine's load).

#include "rules/TrelixSolver.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace TrelixPort {

struct ProofAnswer {
    // The latest board proven winnable, or -1 when none of those walked was.
    int winnable{-1};
    // The board whose proof ran out of its budget, which ended the walk; -1 when every board
    // walked was decided.
    int undecided{-1};
    // For the winnable board: a clearing order from it (animal indices).
    std::vector<int> taps;
};

class TrelixProofService {
public:
    // States one board's proof may expand before it is given up undecided.
    static constexpr std::size_t DefaultBudget = 20000;

    using Ticket = std::uint64_t;
    enum class Wait { No, UntilAnswered };

    TrelixProofService() = default;
    ~TrelixProofService();
    TrelixProofService(const TrelixProofService&) = delete;
    TrelixProofService& operator=(const TrelixProofService&) = delete;

    // Starts proving `boards` (oldest first) from the newest back; the worker starts on first use.
    Ticket Submit(std::vector<TrelixBoard> boards, std::size_t budget = DefaultBudget);
    // The answer of the job with this ticket once it is there (taken once). With
    // Wait::UntilAnswered it blocks until the worker has answered the latest job (an older
    // ticket, which will never be answered, returns at once).
    std::optional<ProofAnswer> Take(Ticket ticket, Wait wait = Wait::No);
    // A job was submitted and its answer is not taken yet.
    bool Pending() const;

    // The walk itself, on the caller's thread (the worker runs this; tests and benchmarks too).
    static ProofAnswer Prove(const std::vector<TrelixBoard>& boards, std::size_t budget,
                             const std::atomic<bool>* cancel = nullptr);

private:
    struct Job {
        Ticket ticket{0};
        std::vector<TrelixBoard> boards;
        std::size_t budget{DefaultBudget};
    };
    void Run();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _answered;
    std::optional<Job> _waiting;
    std::optional<std::pair<Ticket, ProofAnswer>> _answer;
    Ticket _lastTicket{0};
    Ticket _taken{0};
    bool _stopping{false};
    std::atomic<bool> _cancel{false};
    std::thread _worker;
};

} // namespace TrelixPort
