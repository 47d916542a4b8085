/*
 * Walks a level database from levels to phases to animals and gathers a record of what breaks the
 * rules. Problems owns the result vector and lends it to a Finder, whose Numbers and Scales test
 * the values and report through Add. Nothing stops at the first problem, so one call covers the
 * whole database, and an empty result means that no check failed.
 */
#include "rules/TrelixLevelChecks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace TrelixPort {

namespace {

// Keeps a reference to the caller's vector, which must outlive the Finder.
class Finder {
public:
    explicit Finder(std::vector<LevelDataProblem>& out) : _out(out) {}

    void Numbers(int level, int phase, int animal,
                 std::initializer_list<std::pair<const char*, float>> fields) {
        for (auto [name, value] : fields) {
            // Written as fabs(value) > MaxMagnitude, the test would be false for NaN and let it
            // pass. The limit itself is allowed: 100000 passes, infinity does not.
            if (!(std::fabs(value) <= TrelixLevelChecks::MaxMagnitude)) // NaN fails too
                Add("number", level, phase, animal,
                    std::string(name) + " is not a finite number within 100000 of 0");
        }
    }

    void Scales(int level, int phase, const PhaseDefinition& p) {
        // Compares size without sign, so a mirrored phase with scale -1 passes while 0.005 fails.
        auto fits = [](float s) {
            return std::fabs(s) >= TrelixLevelChecks::MinScale && std::fabs(s) <= TrelixLevelChecks::MaxScale;
        };
        if (!fits(p.scaleX) || !fits(p.scaleY))
            Add("scale", level, phase, -1,
                "scaleX and scaleY must not be 0 and must lie between 0.01 and 100 in size (an absent "
                "scale reads as 0 and flattens the phase)");
        // 0 (absent) takes the default; any other value is used as given.
        if (p.spineScale != 0 && !fits(p.spineScale))
            Add("scale", level, phase, -1,
                "spineScale must be 0 (the default) or lie between 0.01 and 100 in size");
    }

    void Add(const char* kind, int level, int phase, int animal, std::string message) {
        _out.push_back({kind, level, phase, animal, std::move(message)});
    }

private:
    std::vector<LevelDataProblem>& _out;
};

} // namespace

std::vector<LevelDataProblem> TrelixLevelChecks::Problems(const LevelDatabase& database) {
    std::vector<LevelDataProblem> out;
    Finder find(out);
    if (database.levels.empty()) find.Add("no-levels", -1, -1, -1, "the file has no levels");
    for (size_t l = 0; l < database.levels.size(); ++l) {
        const LevelDefinition& level = database.levels[l];
        int li = static_cast<int>(l);
        // Checked before the phases, so a level's own numbers count even when none of its phases
        // is played.
        find.Numbers(li, -1, -1,
                     {{"gameX", level.gameX}, {"gameY", level.gameY}, {"gameAngle", level.gameAngle}});
        bool played = false;
        for (size_t p = 0; p < level.phases.size(); ++p) {
            const PhaseDefinition& phase = level.phases[p];
            // The skip comes before played is set, so a level made up only of such phases still
            // ends in the no-animals problem below.
            if (phase.animals.empty()) continue; // skipped by the game, so its numbers do not matter
            played = true;
            int pi = static_cast<int>(p);
            find.Numbers(li, pi, -1,
                         {{"x", phase.x},
                          {"y", phase.y},
                          {"angle", phase.angle},
                          {"groupX", phase.groupX},
                          {"groupY", phase.groupY}});
            find.Scales(li, pi, phase);
            for (size_t a = 0; a < phase.animals.size(); ++a) {
                const AnimalDefinition& animal = phase.animals[a];
                find.Numbers(li, pi, static_cast<int>(a),
                             {{"x", animal.x}, {"y", animal.y}, {"angle", animal.angle}});
            }
        }
        if (!played)
            find.Add("no-animals", li, -1, -1,
                     "the level has no phase with animals (the game wins it at once)");
    }
    return out;
}

} // namespace TrelixPort
