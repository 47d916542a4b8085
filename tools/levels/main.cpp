// trelix-levels: checks, solves, generates and measures level files with the game's own rules.
//
//   trelix-levels validate FILE
//   trelix-levels solve FILE --level ID [--phase N]
//   trelix-levels generate --count N --seed S [--out FILE] [--candidates K] [--runs R]
//   trelix-levels stats FILE [--runs R] [--seed S] [--cap C] [--summary] [--threads T]
//   trelix-levels render FILE --level ID [--phase N] --out PNG [--order]

#include "LevelFile.h"
#include "LevelRender.h"
#include "LevelValidator.h"
#include "rules/LevelGenerator.h"
#include "rules/LevelStats.h"
#include "rules/PlayerModels.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <thread>

using namespace TrelixPort;
using namespace TrelixPort::LevelTool;

namespace {

// Prints the reason itself and returns nothing on failure, so the callers simply end with exit
// code 2. Validate() does not use it: it passes on the raw text, so that malformed JSON becomes an
// issue in the report.
std::optional<LevelDatabase> Load(const std::string& path) {
    LevelFileResult read = ReadLevelFile(path);
    if (!read.database) std::cerr << "error: " << read.error << "\n";
    return read.database;
}

// Exit codes: 0 when there are no errors, even with warnings; 1 when the file has errors; 2 when
// it cannot be opened.
int Validate(const std::string& path, size_t maxStates) {
    // Binary mode hands the validator the file's bytes as they are, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "error: cannot open " << path << "\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ValidateOptions options;
    // The limit applies to each phase's search for a clearing order, not to the file as a whole.
    options.solve.maxStates = maxStates;
    ValidationReport report = ValidateText(text.str(), options);
    for (const Issue& issue : report.issues)
        std::cout << path << ": " << issue.ToString() << "\n";
    std::cout << path << ": " << report.levels << " levels, " << report.phases << " phases, "
              << report.animals
              << " animals: " << (report.Ok() ? "ok" : std::to_string(report.Errors()) + " error(s)") << "\n";
    return report.Ok() ? 0 : 1;
}

// The level with this id (a later level with the same id replaces an earlier one, as in the game),
// or none with the reason on standard error; phaseIndex, when given, must name one of its phases.
const LevelDefinition* FindLevel(const LevelDatabase& database, const std::string& path,
                                 const std::string& id, int phaseIndex) {
    // Points into the caller's database, which has to outlive it. The loop runs to the end without
    // stopping at a match, because the last one counts.
    const LevelDefinition* level = nullptr;
    for (const LevelDefinition& l : database.levels) {
        if (l.id == id) level = &l;
    }
    if (!level) {
        std::cerr << "error: " << path << " has no level \"" << id << "\"\n";
        return nullptr;
    }
    int phases = static_cast<int>(level->phases.size());
    // With 2 phases, 0 and 1 pass and 2 is refused. A phaseIndex of -1 (no phase chosen) passes
    // even for a level without phases.
    if (phaseIndex >= phases) {
        std::cerr << "error: level \"" << id << "\" has " << phases << " phase(s)\n";
        return nullptr;
    }
    return level;
}

// Exit codes: 0 when every phase looked at is solved, 1 when one or more are not, 2 when the file,
// level or phase cannot be found.
int Solve(const std::string& path, const std::string& id, int phaseIndex, size_t maxStates) {
    auto database = Load(path);
    if (!database) return 2;
    const LevelDefinition* level = FindLevel(*database, path, id, phaseIndex);
    if (!level) return 2;
    int phases = static_cast<int>(level->phases.size());
    bool allSolved = true;
    for (int p = 0; p < phases; ++p) {
        // A negative phaseIndex means that --phase was not given, so no phase is skipped.
        if (phaseIndex >= 0 && p != phaseIndex) continue;
        TrelixBoard board = TrelixBoard::ForPhase(*level, p);
        // Has to come before the search, so that the solution starts from the board as it is after
        // recycling. Render() does the same, which keeps the two commands' results comparable.
        int stranded = board.RecycleStrandedAnimals();
        ShortestOptions shortest;
        shortest.maxStates = maxStates;
        ShortestSolution result = FindShortestSolution(board, shortest);
        std::cout << "level \"" << id << "\" phase " << p << " (" << level->phases[p].name << ", "
                  << board.Count() << " animals";
        if (stranded > 0) std::cout << ", " << stranded << " outside the playable area";
        // When the search could not prove its bump count minimal, the line says so: "2 deliberate
        // bumps, fewer not ruled out" is an upper bound.
        if (result.status == SolveStatus::Solved)
            std::cout << ", " << result.bumps << " deliberate bump" << (result.bumps == 1 ? "" : "s")
                      << (result.exact ? "" : ", fewer not ruled out");
        std::cout << "): ";
        if (result.status == SolveStatus::Solved) {
            // The taps are animal indices in the order to tap them, separated by single spaces.
            for (size_t i = 0; i < result.taps.size(); ++i)
                std::cout << (i ? " " : "") << result.taps[i];
            std::cout << "\n";
        } else {
            // Prints the status in place of the taps, whether the phase is unsolvable or the
            // search ran out of states. The loop goes on, so one such phase does not hide the
            // results of the later ones.
            std::cout << ToString(result.status) << "\n";
            allSolved = false;
        }
    }
    return allSolved ? 0 : 1;
}

int Generate(const GenerateOptions& options, const std::string& out) {
    LevelDatabase database = GenerateLevels(options);
    std::string text = WriteLevelText(database);
    // Without --out, or with "-", standard output carries nothing but the level text and can be
    // piped into a file. Errors and the "wrote" note go to standard error.
    if (out.empty() || out == "-") {
        std::cout << text;
        return 0;
    }
    std::string error;
    if (!WriteTextFile(out, text, &error)) {
        std::cerr << "error: " << error << "\n";
        return 2;
    }
    std::cerr << "wrote " << database.levels.size() << " levels to " << out << "\n";
    return 0;
}

int Threads(int requested) {
    // hardware_concurrency() may return 0 when the number of cores is unknown; the max turns that
    // into one thread. A request of 0 thus gives 8 on a machine that reports 8, and a request of 3
    // stays 3.
    return requested > 0 ? requested : std::max(1u, std::thread::hardware_concurrency());
}

int Stats(const std::string& path, const StatsOptions& options, bool summaryOnly, int threads) {
    auto database = Load(path);
    if (!database) return 2;
    std::string text = FormatStats(*database, ComputeStats(*database, options, Threads(threads)));
    // The + 1 drops the newline that was searched for, so the output starts at "per tenth". If the
    // heading is not found, npos + 1 wraps to 0 and the whole text is printed; rewording the
    // heading in FormatStats would therefore quietly disable --summary.
    if (summaryOnly) text = text.substr(text.find("\nper tenth") + 1);
    std::cout << text;
    return 0;
}

int Render(const std::string& path, const std::string& id, int phaseIndex, const std::string& out,
           bool order) {
    auto database = Load(path);
    if (!database) return 2;
    // Without --phase the first phase is drawn. Passing 0 instead of -1 makes FindLevel refuse a
    // level without phases, so the phase index used below exists.
    const LevelDefinition* level = FindLevel(*database, path, id, std::max(0, phaseIndex));
    if (!level) return 2;
    int phase = std::max(0, phaseIndex);
    RenderOptions options;
    // This board serves the caption, the taps and the trap reading; RenderPhase gets the level
    // itself.
    TrelixBoard board = TrelixBoard::ForPhase(*level, phase);
    board.RecycleStrandedAnimals();
    // Searches with the default state limit, as render has no --max-states. A "?" after the bump
    // count in the caption means that the count is not proven to be the smallest.
    ShortestSolution shortest = FindShortestSolution(board);
    options.caption = "LEVEL " + id + " PHASE " + std::to_string(phase) + ": " +
                      std::to_string(board.Count()) + " ANIMALS, " + std::to_string(shortest.bumps) +
                      (shortest.exact ? "" : "?") + " BUMP" + (shortest.bumps == 1 ? "" : "S");
    if (order) {
        options.order = shortest.taps;
        TrapReading trap = ReadTrap(board);
        // A board on which no choice loses has no losing move to show, so the picture then gets
        // neither frame nor note.
        if (trap.Losable()) {
            const LosingMove& move = trap.Representative();
            options.losing = {move.animal, move.from, move.to};
            options.note = "LOSES: " + std::to_string(move.animal) + " " + move.Family();
        }
    }
    std::string error;
    if (!WritePng(RenderPhase(*level, phase, options), out, &error)) {
        std::cerr << "error: " << error << "\n";
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Checks, solves, generates and measures Trelix level files with the game's own rules."};
    // Exactly one subcommand is accepted. The shared variables below and the final return of main
    // both depend on it.
    app.require_subcommand(1);
    // Starts from the solver's own default, so leaving out --max-states keeps that limit for
    // validate and solve alike.
    size_t maxStates = SolveOptions{}.maxStates;

    // Several subcommands bind their options to the same file, level and phase variables. They
    // cannot clash, since only one subcommand is parsed in a run.
    std::string file;
    CLI::App* validate = app.add_subcommand("validate", "check a level file as the game will meet it");
    validate->add_option("file", file, "the level file")->required();
    validate->add_option("--max-states", maxStates, "states the solver may expand per phase");

    std::string level;
    // -1 can only mean that --phase was not given, because the option's check rejects negative
    // numbers. Solve() then takes all phases and Render() the first.
    int phase = -1;
    CLI::App* solve =
        app.add_subcommand("solve", "print a tap order (animal indices) that clears each phase");
    solve->add_option("file", file, "the level file")->required();
    solve->add_option("--level", level, "the level's id")->required();
    solve->add_option("--phase", phase, "only this phase (0 is the first)")->check(CLI::NonNegativeNumber);
    solve->add_option("--max-states", maxStates, "states the solver may expand per phase");

    // The options write straight into this struct, so whatever is not given on the command line
    // keeps the struct's own default.
    GenerateOptions generateOptions;
    std::string out;
    CLI::App* generate =
        app.add_subcommand("generate", "write a generated level file (the same seed gives the same file)");
    generate->add_option("--count", generateOptions.count, "number of levels")
        ->required()
        ->check(CLI::PositiveNumber);
    generate->add_option("--seed", generateOptions.seed, "seed")->required();
    generate->add_option("--out", out, "the file to write (default: standard output)");
    generate->add_option("--candidates", generateOptions.candidates, "candidates built per phase")
        ->check(CLI::PositiveNumber);
    generate->add_option("--runs", generateOptions.trapRuns, "random tap sequences per candidate")
        ->check(CLI::PositiveNumber);
    generate->add_option("--threads", generateOptions.threads, "levels built side by side (0: one per core)")
        ->check(CLI::NonNegativeNumber);

    StatsOptions statsOptions;
    bool summaryOnly = false;
    CLI::App* stats =
        app.add_subcommand("stats", "difficulty figures per level and phase, and per tenth of the order");
    stats->add_option("file", file, "the level file")->required();
    stats->add_option("--runs", statsOptions.trapRuns, "random tap sequences per phase")
        ->check(CLI::PositiveNumber);
    stats->add_option("--seed", statsOptions.seed, "seed of the random tap sequences");
    stats->add_option("--cap", statsOptions.solutionCap, "count solutions up to this many")
        ->check(CLI::PositiveNumber);
    stats->add_flag("--summary", summaryOnly, "print only the summary per tenth");
    int threads = 0;
    stats->add_option("--threads", threads, "phases measured side by side (0, the default: one per core)")
        ->check(CLI::NonNegativeNumber);

    std::string png;
    bool showOrder = false;
    CLI::App* render = app.add_subcommand("render", "draw a phase's layout as a PNG picture of the screen");
    render->add_option("file", file, "the level file")->required();
    render->add_option("--level", level, "the level's id")->required();
    render->add_option("--phase", phase, "the phase (0 is the first)")->check(CLI::NonNegativeNumber);
    render->add_option("--out", png, "the PNG file to write")->required();
    render->add_flag(
        "--order", showOrder,
        "number each tap of the shortest solution (bumps in red) and frame the first losing move");

    // Has to follow every add_option, as only options registered by now are recognised. On a parse
    // error or --help it returns from main with CLI11's exit code.
    CLI11_PARSE(app, argc, argv);

    if (validate->parsed()) return Validate(file, maxStates);
    if (solve->parsed()) return Solve(file, level, phase, maxStates);
    if (render->parsed()) return Render(file, level, phase, png, showOrder);
    if (generate->parsed()) {
        // Turns 0 into a real thread count before the generator sees it; Stats() does the same
        // conversion itself.
        generateOptions.threads = Threads(generateOptions.threads);
        return Generate(generateOptions, out);
    }
    // One subcommand is guaranteed and the other four have been ruled out, so this is stats. A new
    // subcommand needs its own check above, or it would end up here.
    return Stats(file, statsOptions, summaryOnly, threads);
}
