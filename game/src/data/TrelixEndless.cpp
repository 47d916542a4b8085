/*
 * Makes endless levels on a worker thread, one job at a time, and hands them over through a
 * future. Begin starts a job, Ready polls it, and Take collects the level, stores it and starts
 * the next number. The worker shares only the atomic cancel flag with the instance; the other
 * members have no lock, so the calls belong on one thread.
 */
#include "data/TrelixEndless.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <limits>
#include <string>
#include <thread>
#include <utility>

namespace TrelixPort {

LevelTool::GenerateOptions TrelixEndless::SetOptions(const LevelDatabase& set) {
    if (std::optional<LevelTool::GenerateOptions> options = LevelTool::ParseGenerateCommand(set.source))
        return *options;
    // Only a source that is present but unreadable is worth a warning; an empty one goes to the
    // defaults silently.
    if (!set.source.empty())
        engine::Log::Warning("Endless levels: the level data's source \"" + set.source +
                             "\" is not a generate command; its levels go on from seed " +
                             std::to_string(FallbackSeed));
    LevelTool::GenerateOptions options;
    options.count = static_cast<int>(set.order.size());
    options.seed = FallbackSeed;
    return options;
}

TrelixEndless::Generated TrelixEndless::Make(const LevelTool::GenerateOptions& set, int levelNumber,
                                             const LevelTool::PhaseProof& proves,
                                             const std::atomic<bool>* cancel) {
    const auto start = std::chrono::steady_clock::now();
    std::optional<LevelTool::EndlessLevel> made =
        LevelTool::GenerateEndlessLevel(set, levelNumber, proves, cancel);
    if (!made)
        throw engine::InvalidOperation("Endless level " + std::to_string(levelNumber) + ": none of its " +
                                       std::to_string(LevelTool::EndlessAttempts) +
                                       " boards was proven solvable.");
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    return {std::move(made->level), made->attempt, ms};
}

void TrelixEndless::Report(const Generated& generated) {
    // The attempt counts from 0, so attempt 2 is logged as "(board 3)" and a first board gets no
    // suffix.
    engine::Log::Info(
        "TRELIX_ENDLESS level " + generated.level.id + " generated in " +
        std::to_string(generated.milliseconds) + " ms" +
        (generated.attempt > 0 ? " (board " + std::to_string(generated.attempt + 1) + ")" : ""));
}

TrelixEndless::TrelixEndless(LevelTool::GenerateOptions set, std::chrono::milliseconds hold)
    : _set(set), _hold(hold) {}

TrelixEndless::~TrelixEndless() {
    // The job reads _cancelJob through `this`, so it must have ended before the members are
    // destroyed.
    Cancel();
}

void TrelixEndless::Cancel() {
    if (!_job.valid()) return;
    // The order matters: the flag stays up until the worker has ended, then is lowered, since a
    // raised flag would cancel the next job as well.
    _cancelJob = true;
    _job.wait(); // a few milliseconds at most once cancelled; its GenerationCancelled is dropped
    _job = {};
    _cancelJob = false;
}

void TrelixEndless::Begin(int number) {
    if (_level && _level->id == std::to_string(number)) return;
    if (_job.valid() && _jobNumber == number) return;
    Cancel(); // an older level's making: nobody takes it now
    // The async policy forces a thread of its own; a deferred job would never become ready in
    // Ready's timed wait. The options are copied, so the worker does not read _set.
    _job = std::async(std::launch::async, [this, set = _set, number] {
        return Make(set, number, LevelTool::SolverProvesPhase, &_cancelJob);
    });
    _jobNumber = number;
    _jobBegun = std::chrono::steady_clock::now();
}

bool TrelixEndless::Ready(int number, std::chrono::milliseconds wait) {
    if (_level && _level->id == std::to_string(number)) return true;
    Begin(number);
    const auto until = std::chrono::steady_clock::now() + wait;
    // A making that threw counts as ready too: the exception waits in the future until Take.
    if (_job.wait_until(until) != std::future_status::ready) return false;
    // A held level waits out its wait as the worker would have.
    const auto held = _jobBegun + _hold;
    // With a hold of 3000 ms and a call 1000 ms after the start that may wait 500, this sleeps
    // until 1500 and answers false; from 3000 on the answer is true.
    if (std::chrono::steady_clock::now() < held) std::this_thread::sleep_until(std::min(until, held));
    return std::chrono::steady_clock::now() >= held;
}

const LevelDefinition& TrelixEndless::Take(int number) {
    Begin(number);
    // When `number` is the level already taken, Begin did nothing and the job may be the next
    // level's, which must stay in place.
    if (_job.valid() && _jobNumber == number) {
        // get() rethrows what Make threw and empties the future, so a later Begin for this number
        // tries again.
        Generated generated = _job.get();
        Report(generated);
        _level = std::move(generated.level);
    }
    // The check keeps number + 1 from overflowing. The returned reference is to _level, whose
    // content changes when a later Take brings another level.
    if (number < std::numeric_limits<int>::max()) Begin(number + 1);
    return *_level;
}

} // namespace TrelixPort
