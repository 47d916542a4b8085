// The level tool over the shipped level set: validating it (which reads it as the game does and
// solves every phase) plus solving every phase again as `trelix-levels solve` does, and
// generating a set of 200 levels.
#include "LevelFile.h"
#include "LevelGenerator.h"
#include "LevelValidator.h"
#include "Solver.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>

namespace {

using namespace TrelixPort;
using namespace TrelixPort::LevelTool;

std::string ShippedText() {
    std::ifstream in(std::string(TRELIX_RESOURCE_DIR) + "/Trelix/Data/levels.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_ValidateAndSolveShippedSet(benchmark::State& state) {
    const std::string text = ShippedText();
    size_t phases = 0;
    for (auto _ : state) {
        ValidationReport report = ValidateText(text);
        if (!report.Ok()) state.SkipWithError("the shipped level set does not validate");
        LevelDatabase database = *ReadLevelText(text).database;
        phases = 0;
        for (const LevelDefinition& level : database.levels) {
            for (int p = 0; p < static_cast<int>(level.phases.size()); ++p) {
                TrelixBoard board = TrelixBoard::ForPhase(level, p);
                board.RecycleStrandedAnimals();
                SolveResult result = Solve(board);
                benchmark::DoNotOptimize(result.taps.data());
                ++phases;
            }
        }
    }
    state.counters["phases"] = static_cast<double>(phases);
}
BENCHMARK(BM_ValidateAndSolveShippedSet)->Unit(benchmark::kMillisecond);

void BM_Generate200Levels(benchmark::State& state) {
    GenerateOptions options;
    options.count = 200;
    options.seed = 1;
    for (auto _ : state) {
        LevelDatabase database = GenerateLevels(options);
        benchmark::DoNotOptimize(database.levels.data());
    }
}
BENCHMARK(BM_Generate200Levels)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
