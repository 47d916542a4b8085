// The level tool over the shipped level set: validating it (which reads it as the game does and
// proves every phase clearable) together with measuring it with the three players, as
// `trelix-levels stats` does, on 3 threads; and generating the 200 levels of the README's command,
// on one thread and on 3 (the file is the same).
#include "LevelFile.h"
#include "LevelGenerator.h"
#include "LevelStats.h"
#include "LevelValidator.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>

namespace {

using namespace TrelixPort;
using namespace TrelixPort::LevelTool;

// Kept to 3 threads: the machine the benchmarks run on is shared.
constexpr int Threads = 3;

std::string ShippedText() {
    std::ifstream in(std::string(TRELIX_RESOURCE_DIR) + "/Trelix/Data/levels.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_ValidateAndMeasureShippedSet(benchmark::State& state) {
    const std::string text = ShippedText();
    size_t phases = 0;
    for (auto _ : state) {
        ValidationReport report = ValidateText(text);
        if (!report.Ok()) state.SkipWithError("the shipped level set does not validate");
        LevelDatabase database = *ReadLevelText(text).database;
        std::vector<PhaseStats> stats = ComputeStats(database, {}, Threads);
        benchmark::DoNotOptimize(stats.data());
        phases = stats.size();
    }
    state.counters["phases"] = static_cast<double>(phases);
}
BENCHMARK(BM_ValidateAndMeasureShippedSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerateShippedSet(benchmark::State& state) {
    GenerateOptions options;
    options.count = 200;
    options.seed = 2025;
    options.threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LevelDatabase database = GenerateLevels(options);
        benchmark::DoNotOptimize(database.levels.data());
    }
}
BENCHMARK(BM_GenerateShippedSet)->Arg(1)->Arg(Threads)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
