#pragma once
// TrelixEndless: the levels after the shipped set, made on the device by the level tool's
// generator from their number alone (LevelTool::GenerateEndlessLevel), so the same number is the
// same board everywhere. A level is shown only once the solver has proven each of its phases can
// be cleared. An instance makes one set's levels one at a time on a worker thread; a making no
// longer wanted (another level begun, the instance going away) is cancelled, so neither waits
// more than the few milliseconds the worker takes to notice.

#include "rules/LevelGenerator.h"
#include "rules/TrelixLevelRecords.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <optional>

namespace TrelixPort {

class TrelixEndless {
public:
    // The seed of a set whose file does not say which command generated it (one made by hand).
    static constexpr std::uint64_t FallbackSeed = 2025;
    // The options of the command that generated `set`, read from its "source" line, so its endless
    // levels continue it; without one, the generator's defaults over the set's order and
    // FallbackSeed.
    static LevelTool::GenerateOptions SetOptions(const LevelDatabase& set);

    struct Generated {
        LevelDefinition level;
        int attempt{0};            // of the board kept (LevelTool::EndlessLevel)
        long long milliseconds{0}; // generating and proving it
    };
    // Level `levelNumber` (1-based, past the set), every phase proven. Throws
    // engine::InvalidOperation when no board of it is proven, LevelTool::GenerationCancelled once
    // `cancel` is set. Touches nothing but its own data, so it may run on any thread.
    static Generated Make(const LevelTool::GenerateOptions& set, int levelNumber,
                          const LevelTool::PhaseProof& proves = LevelTool::SolverProvesPhase,
                          const std::atomic<bool>* cancel = nullptr);
    // "TRELIX_ENDLESS level N generated in M ms"; main thread.
    static void Report(const Generated& generated);

    // `hold`: a level counts as ready only that long after its work began, as on a slower phone
    // (the launch option that shows the waiting screen on a fast machine).
    explicit TrelixEndless(LevelTool::GenerateOptions set,
                           std::chrono::milliseconds hold = std::chrono::milliseconds{0});
    // Cancels the level being made.
    ~TrelixEndless();
    TrelixEndless(const TrelixEndless&) = delete;
    TrelixEndless& operator=(const TrelixEndless&) = delete;
    // Starts making level `number` on the worker, unless it is made or being made (an older
    // level's making is cancelled first).
    void Begin(int number);
    // Whether Take(number) has the level in hand: made, or its making failed, and held long
    // enough. Waits up to `wait` for the worker. Begins it when nothing else does.
    bool Ready(int number, std::chrono::milliseconds wait = std::chrono::milliseconds{0});
    // Level `number`, waited for if it is still being made (logged by Report when it is newly
    // made); then begins the next one, so its scene seldom waits. Throws what Make threw.
    const LevelDefinition& Take(int number);

private:
    // Ends the job, made or not, without taking its level.
    void Cancel();

    LevelTool::GenerateOptions _set;
    std::chrono::milliseconds _hold;
    std::future<Generated> _job;
    std::atomic<bool> _cancelJob{false}; // read by the job's generation and proofs
    int _jobNumber{0};
    std::chrono::steady_clock::time_point _jobBegun;
    std::optional<LevelDefinition> _level; // the last level taken
};

} // namespace TrelixPort
