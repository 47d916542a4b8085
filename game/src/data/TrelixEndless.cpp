#include "data/TrelixEndless.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "rules/LevelGenerator.h"
#include "rules/TrelixBoardRules.h"
#include "rules/TrelixSolver.h"

#include <chrono>
#include <string>
#include <utility>

namespace TrelixPort {

TrelixEndless::Generated TrelixEndless::Make(int levelNumber, int setSize) {
    const auto start = std::chrono::steady_clock::now();
    LevelTool::GenerateOptions options;
    options.count = setSize;
    options.seed = SetSeed;
    LevelDefinition level = LevelTool::GenerateLevel(options, levelNumber - 1);
    level.id = std::to_string(levelNumber);
    for (int phase = 0; phase < static_cast<int>(level.phases.size()); ++phase)
        if (Solve(TrelixBoard::ForPhase(level, phase)).status != SolveStatus::Solved)
            throw engine::InvalidOperation("Endless level " + std::to_string(levelNumber) + " phase " +
                                           std::to_string(phase) + " was not proven solvable.");
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    return {std::move(level), ms};
}

void TrelixEndless::Report(const Generated& generated) {
    engine::Log::Info("TRELIX_ENDLESS level " + generated.level.id + " generated in " +
                      std::to_string(generated.milliseconds) + " ms");
}

std::future<TrelixEndless::Generated> TrelixEndless::Start(int levelNumber, int setSize) {
    return std::async(std::launch::async, [levelNumber, setSize] { return Make(levelNumber, setSize); });
}

} // namespace TrelixPort
