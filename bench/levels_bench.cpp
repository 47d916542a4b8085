// The level tool over the shipped level set: validating it (which reads it as the game does and
// proves every phase clearable) together with measuring it with the three players, as
// `trelix-levels stats` does, on 3 threads; generating the 200 levels of the README's command,
// on one thread, on 3 and on every core (the file is the same); and the game's proof
// (TrelixProofService, with its budget) of every board a sensible player meets on the shipped set,
// one board at a time; and the game's endless levels, each generated and proven as the game does
// it (TrelixEndless::Make), one after another on one thread.
#include "LevelFile.h"
#include "LevelValidator.h"
#include "data/TrelixEndless.h"
#include "rules/LevelGenerator.h"
#include "rules/LevelStats.h"
#include "rules/TrelixProofService.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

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
// On one thread, on the benchmarks' share, and on every core (the README's figure: under 10 s).
BENCHMARK(BM_GenerateShippedSet)
    ->Arg(1)
    ->Arg(Threads)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The boards met in play: each phase from its start, a player tapping a free animal whenever
// there is one and otherwise one of the bumps that move, each chosen at random, up to the end.
std::vector<TrelixBoard> BoardsMetInPlay(const LevelDatabase& database) {
    std::mt19937 random(2025);
    std::vector<TrelixBoard> boards;
    for (const LevelDefinition& level : database.levels) {
        for (int p = 0; p < static_cast<int>(level.phases.size()); ++p) {
            TrelixBoard board = TrelixBoard::ForPhase(level, p);
            if (board.Count() == 0) continue;
            boards.push_back(board);
            while (board.Remaining() > 0) {
                std::vector<int> taps;
                for (int i = 0; i < board.Count(); ++i)
                    if (board.IsFree(i)) taps.push_back(i);
                if (taps.empty()) taps = UsefulBumps(board);
                if (taps.empty()) break;
                board.Tap(taps[std::uniform_int_distribution<size_t>(0, taps.size() - 1)(random)]);
                boards.push_back(board);
            }
        }
    }
    return boards;
}

void BM_ProofPerBoardMetInPlay(benchmark::State& state) {
    const std::vector<TrelixBoard> boards = BoardsMetInPlay(*ReadLevelText(ShippedText()).database);
    std::vector<double> millis;
    size_t undecided = 0;
    for (auto _ : state) {
        millis.clear();
        undecided = 0;
        for (const TrelixBoard& board : boards) {
            auto start = std::chrono::steady_clock::now();
            ProofAnswer answer = TrelixProofService::Prove({board}, TrelixProofService::DefaultBudget);
            millis.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            undecided += answer.undecided >= 0;
        }
    }
    std::sort(millis.begin(), millis.end());
    auto at = [&](double share) { return millis[static_cast<size_t>(share * double(millis.size() - 1))]; };
    state.counters["boards"] = static_cast<double>(boards.size());
    state.counters["medianMs"] = at(0.5);
    state.counters["p99Ms"] = at(0.99);
    state.counters["maxMs"] = millis.back();
    state.counters["overFrameShare"] =
        double(std::count_if(millis.begin(), millis.end(), [](double ms) { return ms > 1000.0 / 60; })) /
        double(millis.size());
    state.counters["undecidedShare"] = double(undecided) / double(boards.size());
}
BENCHMARK(BM_ProofPerBoardMetInPlay)->Unit(benchmark::kSecond)->Iterations(1);

// Levels 201-260 past the shipped set of 200, each made and proven from its number alone, with the
// generator options the shipped file records, as the game makes them. Timed by the clock and by
// the process's CPU time (one thread works here), which a machine shared with other work leaves
// as it is.
void BM_EndlessLevel(benchmark::State& state) {
    const GenerateOptions set = TrelixEndless::SetOptions(*ReadLevelText(ShippedText()).database);
    std::vector<double> millis, cpuMillis;
    int retried = 0;
    for (auto _ : state) {
        millis.clear();
        cpuMillis.clear();
        for (int number = 201; number <= 260; ++number) {
            auto start = std::chrono::steady_clock::now();
            std::clock_t cpuStart = std::clock();
            TrelixEndless::Generated generated = TrelixEndless::Make(set, number);
            benchmark::DoNotOptimize(generated.level.phases.data());
            retried += generated.attempt > 0;
            cpuMillis.push_back(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
            millis.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    auto report = [&](const std::string& prefix, std::vector<double> values) {
        std::sort(values.begin(), values.end());
        auto at = [&](double share) {
            return values[static_cast<size_t>(share * double(values.size() - 1))];
        };
        state.counters[prefix + "medianMs"] = at(0.5);
        state.counters[prefix + "p90Ms"] = at(0.9);
        state.counters[prefix + "maxMs"] = values.back();
    };
    state.counters["levels"] = static_cast<double>(millis.size());
    report("", millis);
    report("cpu", cpuMillis);
    state.counters["retried"] = retried; // levels whose first board was not proven
}
BENCHMARK(BM_EndlessLevel)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
