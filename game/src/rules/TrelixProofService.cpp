/*
 * Hands lists of boards to one worker thread and passes the results back by ticket. Submit fills a
 * single waiting slot and wakes Run, which proves the job and stores one answer for Take to move
 * out. The mutex guards the slots, tickets and stop flag, while the cancel flag is atomic because
 * the solver gets it with the lock released.
 */
#include "rules/TrelixProofService.h"

#include <utility>

namespace TrelixPort {

TrelixProofService::~TrelixProofService() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _cancel = true;
    }
    _wake.notify_all();
    _answered.notify_all();
    // Joined after the lock is released, because Run must retake the mutex before it can return.
    if (_worker.joinable()) _worker.join();
}

TrelixProofService::Ticket TrelixProofService::Submit(std::vector<TrelixBoard> boards, std::size_t budget) {
    Ticket ticket = 0;
    {
        std::lock_guard lock(_mutex);
        ticket = ++_lastTicket;
        _waiting = Job{ticket, std::move(boards), budget};
        if (!_worker.joinable()) _worker = std::thread([this] { Run(); });
    }
    _wake.notify_all();
    return ticket;
}

std::optional<ProofAnswer> TrelixProofService::Take(Ticket ticket, Wait wait) {
    std::unique_lock lock(_mutex);
    // A ticket already taken must not wait, since its answer will not come again.
    if (wait == Wait::UntilAnswered && ticket == _lastTicket && _taken != ticket)
        _answered.wait(lock, [&] { return _stopping || (_answer && _answer->first == ticket); });
    if (!_answer || _answer->first != ticket) return std::nullopt;
    ProofAnswer answer = std::move(_answer->second);
    _answer.reset();
    _taken = ticket;
    return answer;
}

bool TrelixProofService::Pending() const {
    std::lock_guard lock(_mutex);
    return _taken != _lastTicket;
}

void TrelixProofService::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || _waiting; });
        if (_stopping) return;
        Job job = std::move(*_waiting);
        _waiting.reset();
        // Unlocked during the proof so that Submit and Take need not wait for it.
        lock.unlock();
        ProofAnswer answer = Prove(job.boards, job.budget, &_cancel);
        lock.lock();
        if (_stopping) return;
        // A job submitted meanwhile makes this answer stale: its ticket is no longer asked for.
        _answer.emplace(job.ticket, std::move(answer));
        _answered.notify_all();
    }
}

ProofAnswer TrelixProofService::Prove(const std::vector<TrelixBoard>& boards, std::size_t budget,
                                      const std::atomic<bool>* cancel) {
    ProofAnswer answer;
    SolveOptions options{budget, cancel};
    // With three boards, if 2 is unsolvable and 1 is solved, winnable is 1 and board 0 is not
    // tried.
    for (int i = static_cast<int>(boards.size()) - 1; i >= 0; --i) {
        SolveResult result = Solve(boards[i], options);
        if (result.status == SolveStatus::Solved) {
            answer.winnable = i;
            answer.taps = std::move(result.taps);
            return answer;
        }
        if (result.status == SolveStatus::Unknown) {
            answer.undecided = i;
            return answer;
        }
    }
    return answer;
}

} // namespace TrelixPort
