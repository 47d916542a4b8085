/*
 * Measures how hard each phase is and prints the figures as text. ComputeStats walks the database
 * and has ComputePhaseStats set up a board per phase, on which the escape waves, the clearing
 * orders and the trap rate are worked out. FormatStats takes those results, prints a row per
 * phase, and groups them again by each level's place in the playing order. The random part is
 * seeded from the options, the level id and the phase index, so repeated runs agree.
 */
#include "LevelStats.h"

#include "LevelRandom.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace TrelixPort::LevelTool {

namespace {

// FNV-1a: the same on every platform, unlike std::hash.
std::uint64_t TextHash(const std::string& text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char ch : text)
        h = (h ^ ch) * 0x100000001B3ull;
    return h;
}

} // namespace

// Plays the phase `runs` times with random taps and returns the share of runs, 0 to 1, that reach
// a position where no animal can escape.
double TrapRate(const TrelixBoard& start, int runs, std::uint64_t seed) {
    // Also keeps the division at the end from having a zero divisor.
    if (runs <= 0 || start.Remaining() == 0) return 0;
    LevelRandom random(seed);
    int traps = 0;
    std::vector<int> taps;
    // Bumps could go on without end, so a run is cut off: 10 animals allow 300 taps. A run that
    // hits the limit does not count as a trap.
    const int limit = 20 * start.Count() + 100;
    for (int run = 0; run < runs; ++run) {
        TrelixBoard board = start;
        for (int step = 0; step < limit && board.Remaining() > 0; ++step) {
            taps.clear();
            bool anyFree = false;
            for (int i = 0; i < board.Count(); ++i) {
                if (!board.IsActive(i)) continue;
                TapPlan plan = board.Plan(i);
                anyFree = anyFree || plan.escape;
                // Animals that can escape are candidates whatever their travel; a bump has to move
                // its animal far enough to matter.
                if (plan.escape || plan.travel >= MinUsefulTravel) taps.push_back(i);
            }
            // A run is trapped as soon as nothing is free, even if bumps remain. Past this test
            // `taps` holds at least one animal, which the draw below relies on.
            if (!anyFree) {
                ++traps;
                break;
            }
            board.Tap(taps[random.Range(0, static_cast<int>(taps.size()) - 1)]);
        }
    }
    return static_cast<double>(traps) / runs;
}

// `phaseIndex` must be a valid index into the level's phases; it is not checked.
PhaseStats ComputePhaseStats(const LevelDefinition& level, int phaseIndex, const StatsOptions& options) {
    PhaseStats s;
    s.level = level.id;
    s.phase = phaseIndex;
    s.name = level.phases[phaseIndex].name;
    TrelixBoard board = TrelixBoard::ForPhase(level, phaseIndex, options.levelAreaToScreen);
    board.RecycleStrandedAnimals(); // as the game's first periodic check does
    s.animals = board.Count();
    for (int i = 0; i < board.Count(); ++i)
        s.freeAtStart += board.IsFree(i) ? 1 : 0;
    WaveResult waves = EscapeWaves(board);
    s.waves = waves.waves;
    s.escapeOnly = waves.cleared;
    s.solutions = CountEscapeOrders(board, options.solutionCap, options.countStates);
    // One seed per phase, so a phase's figure does not depend on the phases around it.
    std::uint64_t seed = options.seed ^ (TextHash(level.id) * 31 + static_cast<std::uint64_t>(phaseIndex));
    s.trapRate = TrapRate(board, options.trapRuns, seed);
    return s;
}

std::vector<PhaseStats> ComputeStats(const LevelDatabase& database, const StatsOptions& options) {
    std::vector<PhaseStats> all;
    for (const LevelDefinition& level : database.levels) {
        for (int p = 0; p < static_cast<int>(level.phases.size()); ++p) {
            // Empty phases are left out, but the others keep their own index in the level.
            if (!level.phases[p].animals.empty()) all.push_back(ComputePhaseStats(level, p, options));
        }
    }
    return all;
}

namespace {

// A count of 37 prints as "37" when exact, as ">=37" when it stopped at the cap, and as ">=37?"
// when it is inexact for another reason.
std::string Solutions(const CountResult& c) {
    std::string text = std::to_string(c.count);
    if (c.capped) return ">=" + text;
    if (!c.exact) return ">=" + text + "?";
    return text;
}

} // namespace

std::string FormatStats(const LevelDatabase& database, const std::vector<PhaseStats>& stats) {
    std::ostringstream out;
    char line[256];
    std::snprintf(line, sizeof line, "%-8s %5s %-12s %7s %5s %5s %9s %6s\n", "level", "phase", "name",
                  "animals", "free", "waves", "solutions", "trap");
    out << line;
    for (const PhaseStats& s : stats) {
        // A column width only pads, so the name is cut to 12 characters to keep the columns
        // straight. A "+" after the waves means they did not clear the board.
        std::snprintf(line, sizeof line, "%-8s %5d %-12s %7d %5d %5s %9s %6.3f\n", s.level.c_str(), s.phase,
                      s.name.substr(0, 12).c_str(), s.animals, s.freeAtStart,
                      (s.escapeOnly ? std::to_string(s.waves) : std::to_string(s.waves) + "+").c_str(),
                      Solutions(s.solutions).c_str(), s.trapRate);
        out << line;
    }

    // Per tenth of the playing order (or of the file order when there is no order list).
    std::vector<std::string> order = database.order;
    if (order.empty()) {
        for (const LevelDefinition& level : database.levels)
            order.push_back(level.id);
    }
    // emplace keeps the first entry, so an id listed twice counts at its earlier place.
    std::map<std::string, size_t> position;
    for (size_t i = 0; i < order.size(); ++i)
        position.emplace(order[i], i);
    struct Tenth {
        int phases = 0, animals = 0, difficultPhases = 0, difficultAnimals = 0, waves = 0;
        double trap = 0, difficultTrap = 0;
        std::string first, last;
    };
    std::vector<Tenth> tenths(10);
    for (const PhaseStats& s : stats) {
        auto it = position.find(s.level);
        // A level missing from the order list still has its rows in the table above, but no tenth.
        if (it == position.end()) continue;
        // With 200 levels, position 45 gives 450 / 200 = 2, the third row, and position 199 gives
        // 9, the last.
        Tenth& t = tenths[std::min<size_t>(9, it->second * 10 / std::max<size_t>(1, order.size()))];
        if (t.first.empty()) t.first = s.level;
        t.last = s.level;
        t.phases++;
        t.animals += s.animals;
        t.waves += s.waves;
        t.trap += s.trapRate;
        // Phases after a level's first one count as the difficult ones.
        if (s.phase > 0) {
            t.difficultPhases++;
            t.difficultAnimals += s.animals;
            t.difficultTrap += s.trapRate;
        }
    }
    out << "\nper tenth of the playing order:\n";
    std::snprintf(line, sizeof line, "%-6s %-11s %6s %8s %6s %6s %12s %10s\n", "tenth", "levels", "phases",
                  "animals", "waves", "trap", "hard animals", "hard trap");
    out << line;
    for (size_t i = 0; i < tenths.size(); ++i) {
        const Tenth& t = tenths[i];
        // With fewer than ten levels some tenths stay empty: five levels fill rows 1, 3, 5, 7 and
        // 9. Skipping the rest also avoids dividing by zero.
        if (t.phases == 0) continue;
        // Held as double so the means keep their fractions; the floor of 1 makes a tenth without
        // difficult phases print 0.
        double n = t.phases, d = std::max(1, t.difficultPhases);
        std::string range = t.first + "-" + t.last;
        std::snprintf(line, sizeof line, "%-6zu %-11s %6d %8.1f %6.1f %6.3f %12.1f %10.3f\n", i + 1,
                      range.c_str(), t.phases, t.animals / n, t.waves / n, t.trap / n, t.difficultAnimals / d,
                      t.difficultTrap / d);
        out << line;
    }
    return out.str();
}

} // namespace TrelixPort::LevelTool
