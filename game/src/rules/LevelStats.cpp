/*
 * Measures the difficulty of level phases and turns the figures into a text report. ComputeStats
 * lists the phases that have animals and shares them among threads; ComputePhaseStats builds one
 * phase's board, runs the player models on it and fills one PhaseStats. The summaries work from
 * that vector and take only the playing order from the database: SummarizeByTenth groups phases by
 * their level's position, SummarizeSet looks for the commonest values over the whole set.
 * FormatStats calls both summaries itself, so a caller needs only ComputeStats and then
 * FormatStats.
 */
#include "rules/LevelStats.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace TrelixPort::LevelTool {

namespace {

// FNV-1a: the same on every platform, unlike std::hash.
std::uint64_t TextHash(const std::string& text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    // Reading the bytes as unsigned char keeps the hash equal on platforms where plain char is
    // signed; a negative char would otherwise be sign-extended into the upper bits.
    for (unsigned char ch : text)
        h = (h ^ ch) * 0x100000001B3ull;
    return h;
}

// Trims blanks at both ends and lowers the case, so " Tu\n" and "tu" give the same key.
std::string Lower(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    // Text with nothing but blanks must leave here: substr throws when its start is npos.
    if (begin == std::string_view::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    std::string key(text.substr(begin, end - begin + 1));
    for (char& ch : key)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return key;
}

// The playing order, or the file order when there is no order list.
std::vector<std::string> PlayingOrder(const LevelDatabase& database) {
    std::vector<std::string> order = database.order;
    if (order.empty()) {
        for (const LevelDefinition& level : database.levels)
            order.push_back(level.id);
    }
    return order;
}

} // namespace

// The views returned point at string literals, not at the local key, so they stay valid after the
// call and can serve as map keys in ComputePhaseStats.
std::string_view VisibleAnimal(std::string_view type) {
    std::string key = Lower(type);
    if (key == "tu") return "zhu_red";
    if (key == "yang") return "yang";
    if (key == "niu") return "niu";
    if (key == "gou") return "gou";
    return "zhu";
}

// phaseIndex must be a valid index into level.phases; it is used unchecked. The kinds come from
// the level definition, while the remaining figures are taken from the board built from it.
PhaseStats ComputePhaseStats(const LevelDefinition& level, int phaseIndex, const StatsOptions& options) {
    PhaseStats s;
    s.level = level.id;
    s.phase = phaseIndex;
    s.name = level.phases[phaseIndex].name;
    std::map<std::string_view, int> kinds;
    for (const AnimalDefinition& a : level.phases[phaseIndex].animals)
        ++kinds[VisibleAnimal(a.type)];
    s.kinds = static_cast<int>(kinds.size());
    int top = 0;
    for (const auto& [kind, count] : kinds)
        top = std::max(top, count);
    // With 6 pigs, 3 sheep and 1 "niu" the share is 6 / 10 = 0.6. A phase without animals gets 0
    // instead of a division by zero.
    s.topKindShare = kinds.empty() ? 0 : static_cast<double>(top) / level.phases[phaseIndex].animals.size();
    TrelixBoard board = TrelixBoard::ForPhase(level, phaseIndex);
    // This has to come before the counts and the models below, so that all of them measure the
    // same board.
    board.RecycleStrandedAnimals(); // as the game's first periodic check does
    s.animals = board.Count();
    for (int i = 0; i < board.Count(); ++i)
        s.freeAtStart += board.IsFree(i) ? 1 : 0;
    WaveResult waves = EscapeWaves(board);
    s.waves = waves.waves;
    s.escapeOnly = waves.cleared;
    // One seed per phase, so a phase's figure does not depend on the phases around it.
    std::uint64_t seed = options.seed ^ (TextHash(level.id) * 31 + static_cast<std::uint64_t>(phaseIndex));
    // Both random models share the seed. It depends only on the options, the level id and the
    // phase index, so the figures are the same whatever the number of threads.
    s.trapRate = TrapRate(board, options.trapRuns, seed);
    // The runs matter only if the exact walk gives up and samples: 2000 trap runs then allow 4000
    // sensible runs.
    s.sensible = SensibleFailure(board, {.runs = options.trapRuns * 2, .seed = seed});
    ShortestOptions shortest;
    shortest.orderCap = options.solutionCap;
    shortest.countStates = options.countStates;
    s.shortest = FindShortestSolution(board, shortest);
    if (s.sensible.failure > 0) s.trap = ReadTrap(board);
    return s;
}

// The jobs are listed first, then each worker claims the next index from a shared counter and
// writes only that slot. So the results need no lock and stay in file order, whichever thread
// finishes first. The jobs hold pointers into database.levels, which must not change while this
// runs.
std::vector<PhaseStats> ComputeStats(const LevelDatabase& database, const StatsOptions& options,
                                     int threads) {
    std::vector<std::pair<const LevelDefinition*, int>> phases;
    for (const LevelDefinition& level : database.levels) {
        for (int p = 0; p < static_cast<int>(level.phases.size()); ++p) {
            if (!level.phases[p].animals.empty()) phases.push_back({&level, p});
        }
    }
    // Sized up front, because the vector must not reallocate while threads write into it.
    std::vector<PhaseStats> all(phases.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to one worker only; a worker stops when its index
        // is past the end.
        for (size_t i; (i = next++) < phases.size();)
            all[i] = ComputePhaseStats(*phases[i].first, phases[i].second, options);
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too: 4 threads means 3 in the pool.
    // With 1 or less the caller does everything.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    // The workers hold references to local variables, and destroying a thread that is still
    // joinable ends the program, so all must be joined before returning.
    for (std::thread& t : pool)
        t.join();
    return all;
}

// Works in two passes: the first adds up sums in the fields that finally hold means, the second
// divides them. Levels are collected in sets, since one level can bring several phases.
std::vector<TenthStats> SummarizeByTenth(const LevelDatabase& database,
                                         const std::vector<PhaseStats>& stats) {
    const std::vector<std::string> order = PlayingOrder(database);
    std::map<std::string, size_t> position;
    // emplace keeps the first position when an id occurs twice in the order.
    for (size_t i = 0; i < order.size(); ++i)
        position.emplace(order[i], i);
    std::vector<TenthStats> tenths(10);
    std::vector<std::set<std::string>> levels(10), bumpLevels(10);
    std::vector<std::map<std::string, int>> families(10);
    std::vector<double> taps(10, 0), bumps(10, 0);
    for (const PhaseStats& s : stats) {
        auto it = position.find(s.level);
        // A level that is not in the playing order counts in no tenth.
        if (it == position.end()) continue;
        // With 25 levels, position 2 gives 20 / 25 = 0 and position 3 gives 30 / 25 = 1. With
        // fewer than ten levels some tenths stay empty: 4 levels land in 0, 2, 5 and 7.
        size_t index = std::min<size_t>(9, it->second * 10 / std::max<size_t>(1, order.size()));
        TenthStats& t = tenths[index];
        if (t.first.empty()) t.first = s.level;
        t.last = s.level;
        levels[index].insert(s.level);
        if (s.shortest.bumps > 0) bumpLevels[index].insert(s.level);
        t.phases++;
        t.animals += s.animals;
        t.waves += s.waves;
        t.trap += s.trapRate;
        t.sensible += s.sensible.failure;
        // A phase without a solution adds no bumps and no taps, because FindShortestSolution
        // returns before setting them, yet it still counts in the mean's divisor.
        t.bumps += s.shortest.bumps;
        taps[index] += static_cast<double>(s.shortest.taps.size());
        bumps[index] += s.shortest.bumps;
        if (s.trap.Losable()) {
            t.losable++;
            // Counted together with losable, so the family counts of a tenth add up to it and can
            // be printed as shares of it.
            families[index][s.trap.Family()]++;
        }
        // Unsolvable or undecided phases are kept out of alwaysLost. Comparing with 1 works
        // without a tolerance: n failures of 1 averaged over n bumps give exactly 1.
        const bool solvable = s.shortest.status == SolveStatus::Solved;
        if (solvable && s.sensible.failure >= 1) t.alwaysLost++;
        // The difficult phases are those after a level's first one, index 0.
        if (s.phase > 0) {
            if (s.sensible.failure <= 0) t.breatherAnimals = std::max(t.breatherAnimals, s.animals);
            // The first difficult phase sets the minimum, as the initial 0 would otherwise win
            // each comparison. This relies on hardPhases being raised only afterwards.
            t.fewestKinds = t.hardPhases == 0 ? s.kinds : std::min(t.fewestKinds, s.kinds);
            t.topKindShare = std::max(t.topKindShare, s.topKindShare);
            t.hardPhases++;
            t.hardAnimals += s.animals;
            t.hardKinds += s.kinds;
            t.hardTrap += s.trapRate;
            t.hardSensible += s.sensible.failure;
            t.hardBumps += s.shortest.bumps;
        }
    }
    for (size_t i = 0; i < tenths.size(); ++i) {
        TenthStats& t = tenths[i];
        t.levels = static_cast<int>(levels[i].size());
        t.bumpLevels = static_cast<int>(bumpLevels[i].size());
        // A ratio of totals, not a mean of ratios: 120 taps over 8 bumps give 15. It uses the
        // separate sums, so the division of t.bumps below does not affect it.
        t.tapsPerBump = bumps[i] > 0 ? taps[i] / bumps[i] : 0;
        t.families.assign(families[i].begin(), families[i].end());
        // The map delivers the families by name, and the stable sort keeps that order among equal
        // counts.
        std::stable_sort(t.families.begin(), t.families.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        // At least 1, so a tenth without phases keeps its zeros instead of dividing by zero.
        double n = std::max(1, t.phases), d = std::max(1, t.hardPhases);
        for (double* sum : {&t.animals, &t.waves, &t.trap, &t.sensible, &t.bumps})
            *sum /= n;
        for (double* sum : {&t.hardAnimals, &t.hardKinds, &t.hardTrap, &t.hardSensible, &t.hardBumps})
            *sum /= d;
    }
    return tenths;
}

SetStats SummarizeSet(const LevelDatabase& database, const std::vector<PhaseStats>& stats) {
    SetStats set;
    std::map<float, int> travels;
    std::map<long, int> failures; // in thousandths
    for (const PhaseStats& s : stats) {
        for (const LosingMove& move : s.trap.losing) {
            if (move.kind != TapKind::Bump) continue;
            ++set.fatalBumps;
            ++travels[move.travel];
        }
        if (s.phase > 0 && s.sensible.failure > 0) {
            ++set.losableHard;
            // Rounded to whole thousandths so that nearly equal rates fall together: 0.3333 and
            // 0.3331 both count under 333.
            ++failures[std::lround(s.sensible.failure * 1000)];
        }
    }
    std::set<std::string> alwaysLost;
    for (const PhaseStats& s : stats) {
        if (s.shortest.status == SolveStatus::Solved && s.sensible.failure >= 1) alwaysLost.insert(s.level);
    }
    // Walks the playing order because `stats` may be in file order, and the first such level a
    // player meets is wanted.
    for (const std::string& id : PlayingOrder(database)) {
        if (alwaysLost.count(id)) {
            set.firstAlwaysLost = id;
            break;
        }
    }
    for (const auto& [travel, count] : travels) {
        // The share times the total gives back the best count so far, apart from rounding. With 10
        // fatal bumps, a travel seen 3 times sets the share to 0.3; one seen 6 times then beats 3
        // and sets 0.6. An entry exists only if fatalBumps is above 0, so the division is defined.
        if (count > set.commonTravelShare * set.fatalBumps) {
            set.commonTravel = travel;
            set.commonTravelShare = static_cast<double>(count) / set.fatalBumps;
        }
    }
    for (const auto& [failure, count] : failures) {
        if (count > set.commonFailureShare * set.losableHard) {
            set.commonFailure = failure / 1000.0;
            set.commonFailureShare = static_cast<double>(count) / set.losableHard;
        }
    }
    return set;
}

namespace {

// A count stopped by the cap prints as ">=1000", one that ended early for another reason as
// ">=37?", an exact one as the bare number. The cap is tested first, so it decides when both
// apply.
std::string Count(const CountResult& c) {
    std::string text = std::to_string(c.count);
    if (c.capped) return ">=" + text;
    if (!c.exact) return ">=" + text + "?";
    return text;
}

} // namespace

std::string FormatStats(const LevelDatabase& database, const std::vector<PhaseStats>& stats) {
    std::ostringstream out;
    char line[512];
    std::snprintf(line, sizeof line, "%-8s %5s %-10s %7s %5s %5s %5s %8s %8s %5s %7s  %s\n", "level", "phase",
                  "name", "animals", "free", "kinds", "waves", "careless", "sensible", "bumps", "orders",
                  "trap family");
    out << line;
    for (const PhaseStats& s : stats) {
        // The "+" marks waves that leave animals on the board.
        std::string waves = std::to_string(s.waves) + (s.escapeOnly ? "" : "+");
        // Without a solution the column shows the status, since the bump count would be a
        // misleading 0. A "?" marks a count not proved to be the fewest.
        std::string bumps = s.shortest.status != SolveStatus::Solved
                                ? std::string(ToString(s.shortest.status))
                                : std::to_string(s.shortest.bumps) + (s.shortest.exact ? "" : "?");
        std::string family = s.trap.Family() + (s.trap.decided ? "" : "?");
        // The sensible figure takes 7 characters plus its mark, "~" for sampled, which fills the 8
        // of the heading. A change to one format needs the same change in the other.
        std::snprintf(line, sizeof line, "%-8s %5d %-10s %7d %5d %5d %5s %8.3f %7.3f%s %5s %7s  %s\n",
                      s.level.c_str(), s.phase, s.name.substr(0, 10).c_str(), s.animals, s.freeAtStart,
                      s.kinds, waves.c_str(), s.trapRate, s.sensible.failure, s.sensible.exact ? " " : "~",
                      bumps.c_str(), Count(s.shortest.orders).c_str(), family.c_str());
        out << line;
    }
    out << "\nper tenth of the playing order (all phases | difficult phases):\n";
    std::snprintf(line, sizeof line, "%-5s %-9s %6s %7s %5s %8s %8s %5s | %7s %5s %8s %8s %5s %10s\n",
                  "tenth", "levels", "phases", "animals", "waves", "careless", "sensible", "bumps", "animals",
                  "kinds", "careless", "sensible", "bumps", "bump lvls");
    out << line;
    std::vector<TenthStats> tenths = SummarizeByTenth(database, stats);
    for (size_t i = 0; i < tenths.size(); ++i) {
        const TenthStats& t = tenths[i];
        if (t.phases == 0) continue;
        std::string range = t.first + "-" + t.last;
        std::snprintf(line, sizeof line,
                      "%-5zu %-9s %6d %7.1f %5.1f %8.3f %8.3f %5.2f | %7.1f %5.1f %8.3f %8.3f %5.2f %10d\n",
                      i + 1, range.c_str(), t.phases, t.animals, t.waves, t.trap, t.sensible, t.bumps,
                      t.hardAnimals, t.hardKinds, t.hardTrap, t.hardSensible, t.hardBumps, t.bumpLevels);
        out << line;
    }

    out << "\nper tenth, the traps (families over losable phases; kinds and breathers over difficult "
           "ones):\n";
    std::snprintf(line, sizeof line, "%-5s %7s %8s %10s %9s %9s %6s %9s %8s\n", "tenth", "losable",
                  "families", "top family", "taps/bump", "breather", "kinds", "top kind", "lost");
    out << line;
    for (size_t i = 0; i < tenths.size(); ++i) {
        const TenthStats& t = tenths[i];
        if (t.phases == 0) continue;
        // The front family is the commonest, as SummarizeByTenth sorts them. Families exist only
        // where losable is above 0.
        double top = t.families.empty() ? 0 : static_cast<double>(t.families.front().second) / t.losable;
        std::snprintf(line, sizeof line, "%-5zu %7d %8zu %9.0f%% %9.1f %9d %6d %8.0f%% %8d\n", i + 1,
                      t.losable, t.families.size(), 100 * top, t.tapsPerBump, t.breatherAnimals,
                      t.fewestKinds, 100 * t.topKindShare, t.alwaysLost);
        out << line;
        std::string list = "      ";
        for (const auto& [family, count] : t.families) {
            // The list starts as six spaces of indent, so a longer one already holds a family and
            // needs a comma.
            std::snprintf(line, sizeof line, "%s%s %.0f%%", list.size() > 6 ? ", " : "", family.c_str(),
                          100.0 * count / t.losable);
            list += line;
        }
        if (!t.families.empty()) out << list << "\n";
    }
    SetStats set = SummarizeSet(database, stats);
    std::snprintf(line, sizeof line,
                  "\nfatal bumps: %d, the commonest travel %.0f: %.0f%%; losable difficult phases: %d, the "
                  "commonest failure %.3f: %.0f%%; first always lost: %s\n",
                  set.fatalBumps, set.commonTravel, 100 * set.commonTravelShare, set.losableHard,
                  set.commonFailure, 100 * set.commonFailureShare,
                  set.firstAlwaysLost.empty() ? "none" : set.firstAlwaysLost.c_str());
    out << line;
    return out.str();
}

} // namespace TrelixPort::LevelTool
