/*
 * Turns a level database, or the text it is read from, into a report of located issues.
 * ValidateText parses first and hands a readable database to Validate, which runs one Checker over
 * it. The Checker records the problems that make the game refuse the file, then compares ids with
 * the order list, then walks levels and phases. A phase goes through type, overlap and position
 * checks before the solver, the costliest step, plays it. The steps share the report they append
 * to and the set of refused places, which has to be filled before any phase is visited.
 */
#include "LevelValidator.h"

#include "LevelFile.h"
#include "rules/TrelixLevelChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace TrelixPort::LevelTool {

using engine::Vec2;

// Builds the location from the parts that are set, so an issue about the whole file has no prefix
// and no colon. The level number is shown counting from 1, while phase and animal keep their
// zero-based indices: levelIndex 0, phase 0 reads "(#1), phase 0".
std::string Issue::ToString() const {
    std::string text;
    if (!level.empty() || levelIndex >= 0)
        text = "level \"" + level + "\" (#" + std::to_string(levelIndex + 1) + ")";
    if (phase >= 0) text += (text.empty() ? "" : ", ") + std::string("phase ") + std::to_string(phase);
    if (animal >= 0) text += ", animal " + std::to_string(animal);
    text += (text.empty() ? "" : ": ") + message;
    return (severity == Severity::Warning ? "warning: " : "error: ") + text;
}

// Warnings are left out of the count, so a report holding nothing but warnings still passes Ok().
int ValidationReport::Errors() const {
    return static_cast<int>(std::count_if(
        issues.begin(), issues.end(), [](const Issue& i) { return i.severity == Issue::Severity::Error; }));
}

// ---- Geometry ------------------------------------------------------------------------------

bool BoxesOverlap(Vec2 a, float angleA, Vec2 b, float angleB) {
    // The half extents are measured from the box centre, because a and b are centres and each
    // projection reaches equally far to both sides.
    constexpr float HalfW = TrelixBoardRules::ColliderWidth / 2;
    constexpr float HalfH = TrelixBoardRules::ColliderHeight / 2;
    constexpr float Sliver = 0.01f; // boxes that only touch do not overlap
    Vec2 d = b - a;
    // Two half diagonals apart, the circles around the boxes no longer cross, so no rotation can
    // make them overlap. This spares most distant pairs the trigonometry below.
    if (d.Length() >= 2 * std::hypot(HalfW, HalfH)) return false;
    auto axes = [](float degrees) {
        // The second vector is the first turned by 90 degrees, so the pair gives the box's own
        // width and height directions at unit length.
        Vec2 t = TrelixBoardRules::CosSin(degrees);
        return std::pair<Vec2, Vec2>{{t.x, t.y}, {-t.y, t.x}};
    };
    auto [ax, ay] = axes(angleA);
    auto [bx, by] = axes(angleB);
    // Separating axes: the four box axes. Radius of a box projected on axis n.
    auto radius = [](Vec2 n, Vec2 ux, Vec2 uy) {
        return std::fabs(n.Dot(ux)) * HalfW + std::fabs(n.Dot(uy)) * HalfH;
    };
    // Two rectangles are apart exactly when their projections are apart on one of these axes, so a
    // single separating axis settles the answer and overlap needs all four to fail.
    for (Vec2 n : {ax, ay, bx, by}) {
        float gap = std::fabs(n.Dot(d)) - radius(n, ax, ay) - radius(n, bx, by);
        // A negative gap is the depth of penetration. With a gap of -0.005 the boxes count as
        // touching and the answer is false; with -0.02 this axis does not separate them and the
        // next one is tried.
        if (gap > -Sliver) return false;
    }
    return true;
}

// ---- Checks --------------------------------------------------------------------------------

namespace {

// Entries must be lower case without surrounding blanks, since they are compared with the result
// of TypeKey.
const std::set<std::string> KnownTypes = {"zhu", "zhu_red", "niu", "yang", "cangshu", "gou", "tu"};

// Trims and lowers a type name for the lookup: " Zhu_Red\n" becomes "zhu_red". A name of blanks
// alone gives an empty key, which CheckPhase does not report.
std::string TypeKey(const std::string& type) {
    size_t begin = type.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    size_t end = type.find_last_not_of(" \t\r\n");
    std::string key = type.substr(begin, end - begin + 1);
    // The cast to unsigned char matters: passing a negative char to tolower is undefined, and
    // bytes of UTF-8 text can be negative.
    for (char& ch : key)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return key;
}

std::string Point(Vec2 p) {
    char text[64];
    // Very large coordinates can need more than the buffer holds; snprintf then cuts the text and
    // still terminates it.
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
    return text;
}

class Checker {
public:
    Checker(const LevelDatabase& database, const ValidateOptions& options, ValidationReport& report)
        : _db(database), _options(options), _report(report) {}

    void Run() {
        _report.levels = static_cast<int>(_db.levels.size());
        // The game refuses the whole file for any of these, so they come first.
        for (const LevelDataProblem& p : TrelixLevelChecks::Problems(_db)) {
            Error(p.kind, p.level, p.phase, p.animal, p.message);
            // CheckPhase looks these places up later to skip geometry. A phase of -1 blocks all
            // phases of that level.
            _unplayable.insert({p.level, p.phase});
        }
        if (_db.levels.empty()) return;
        CheckIdsAndOrder();
        for (size_t i = 0; i < _db.levels.size(); ++i)
            CheckLevel(static_cast<int>(i));
    }

private:
    // All issues are built here. The index must be -1 or valid in the database, because the
    // level's id is looked up from it.
    Issue& Add(Issue::Severity severity, std::string kind, int levelIndex, int phase, int animal,
               std::string message) {
        Issue issue;
        issue.severity = severity;
        issue.kind = std::move(kind);
        issue.levelIndex = levelIndex;
        if (levelIndex >= 0) issue.level = _db.levels[levelIndex].id;
        issue.phase = phase;
        issue.animal = animal;
        issue.message = std::move(message);
        _report.issues.push_back(std::move(issue));
        return _report.issues.back();
    }
    void FileError(std::string kind, std::string message) {
        Add(Issue::Severity::Error, std::move(kind), -1, -1, -1, std::move(message));
    }
    void Error(std::string kind, int level, int phase, int animal, std::string message) {
        Add(Issue::Severity::Error, std::move(kind), level, phase, animal, std::move(message));
    }
    void Warning(std::string kind, int level, int phase, std::string message) {
        Add(Issue::Severity::Warning, std::move(kind), level, phase, -1, std::move(message));
    }

    // Compares ids and order list in both directions: entries that name no level are errors,
    // levels that no entry names are warnings.
    void CheckIdsAndOrder() {
        std::map<std::string, int> first;
        for (size_t i = 0; i < _db.levels.size(); ++i) {
            const std::string& id = _db.levels[i].id;
            int index = static_cast<int>(i);
            if (id.empty())
                Error("duplicate-id", index, -1, -1, "the level has no id, so no order entry can name it");
            // emplace keeps the existing entry, so each repeat points to the first holder. If
            // levels #1, #3 and #5 share an id, the reports for #3 and #5 both name #1.
            auto [it, fresh] = first.emplace(id, index);
            // A missing id was reported just above; without the second test, a second level with
            // no id would get two errors.
            if (!fresh && !id.empty()) {
                Error("duplicate-id", index, -1, -1,
                      "the id is also used by level #" + std::to_string(it->second + 1) +
                          " (the later one replaces it)");
            }
        }
        if (_db.order.empty()) {
            Add(Issue::Severity::Warning, "order", -1, -1, -1,
                "the file has no order list: every saved level plays the first level");
            // Stopping here avoids a further warning for each level about not being in a list that
            // does not exist.
            return;
        }
        std::set<std::string> ordered;
        for (size_t i = 0; i < _db.order.size(); ++i) {
            ordered.insert(_db.order[i]);
            if (!first.contains(_db.order[i])) {
                FileError("order", "order entry " + std::to_string(i + 1) + " names level \"" + _db.order[i] +
                                       "\", which no level has (the first level would be played)");
            }
        }
        for (size_t i = 0; i < _db.levels.size(); ++i) {
            if (!ordered.contains(_db.levels[i].id))
                Warning("order", static_cast<int>(i), -1,
                        "the level is not in the order list and is never played");
        }
    }

    void CheckLevel(int li) {
        const LevelDefinition& level = _db.levels[li];
        for (size_t p = 0; p < level.phases.size(); ++p) {
            int pi = static_cast<int>(p);
            const PhaseDefinition& phase = level.phases[p];
            if (phase.animals.empty()) {
                // The game skips every empty phase, at the level's start and at a phase's end.
                Warning("empty-phase", li, pi, "the phase has no animals and is skipped");
                // Skipped phases stay out of the report's phase total, which CheckPhase raises.
                continue;
            }
            CheckPhase(li, pi);
        }
    }

    void CheckPhase(int li, int pi) {
        const LevelDefinition& level = _db.levels[li];
        const PhaseDefinition& phase = level.phases[pi];
        // The totals are raised before the early return below, so phases with refused numbers are
        // counted as well.
        _report.phases++;
        _report.animals += static_cast<int>(phase.animals.size());
        for (size_t a = 0; a < phase.animals.size(); ++a) {
            const AnimalDefinition& animal = phase.animals[a];
            std::string key = TypeKey(animal.type);
            if (!key.empty() && !KnownTypes.contains(key))
                Error("type", li, pi, static_cast<int>(a),
                      "unknown animal type \"" + animal.type + "\" (the game would show \"zhu\")");
        }
        // Geometry on numbers the game refuses would only repeat the refusal in other words.
        if (_unplayable.contains({li, -1}) || _unplayable.contains({li, pi})) return;

        // From here on, positions come from the fitted board and not from the raw definitions.
        TrelixBoard board = TrelixBoard::ForPhase(level, pi);
        CheckOverlaps(li, pi, board);
        for (int a = 0; a < board.Count(); ++a) {
            if (board.IsOutsidePlayableArea(a))
                Error("outside", li, pi, a,
                      "lies outside the playable area at " + Point(board.LevelAreaPosition(a)) +
                          " after the fit (the game takes it off at once)");
        }
        // Has to follow the overlap and position checks, which look at the phase as it was laid
        // out. The solver gets the board this call leaves.
        board.RecycleStrandedAnimals();
        SolveResult solved = Solve(board, _options.solve);
        // Unsolvable means the search ran to its end without an answer, Unknown that it hit the
        // state limit. Both are errors, so an undecided phase also fails Ok().
        if (solved.status == SolveStatus::Unsolvable)
            Error("unsolvable", li, pi, -1, "the phase cannot be cleared by taps from its start");
        else if (solved.status == SolveStatus::Unknown)
            Error("undecided", li, pi, -1,
                  "the solver could not decide within " + std::to_string(_options.solve.maxStates) +
                      " states");
    }

    // One error per animal whose box overlaps a later animal's: the first of them and how many
    // more. Only pairs closer along x than two box diagonals are tested (a sweep over x), and
    // the report stays one line per animal even when a thousand of them sit on one spot.
    void CheckOverlaps(int li, int pi, const TrelixBoard& board) {
        // This equals the distance at which BoxesOverlap gives up at once. The distance along x
        // never exceeds the true distance, so pairs left out by the sweep cannot overlap.
        const float reach =
            2 * std::hypot(TrelixBoardRules::ColliderWidth / 2, TrelixBoardRules::ColliderHeight / 2);
        // Holds animal indices, not positions, so the sweep can go in x order while the reports
        // keep the board's numbering.
        std::vector<int> byX(board.Count());
        for (int i = 0; i < board.Count(); ++i)
            byX[i] = i;
        std::sort(byX.begin(), byX.end(),
                  [&](int a, int b) { return board.Animal(a).position.x < board.Animal(b).position.x; });
        std::vector<std::pair<int, int>> later(board.Count(), {-1, 0}); // first later partner, count
        // Because of the sorting, the inner loop may stop at the first animal out of reach: those
        // after it are at least as far away.
        for (size_t i = 0; i < byX.size(); ++i) {
            const BoardAnimal& p = board.Animal(byX[i]);
            for (size_t j = i + 1; j < byX.size() && board.Animal(byX[j]).position.x - p.position.x < reach;
                 ++j) {
                const BoardAnimal& q = board.Animal(byX[j]);
                if (!BoxesOverlap(p.position, p.angle, q.position, q.angle)) continue;
                // Sweep order says nothing about index order, so the pair is sorted to book each
                // overlap once, under the lower index.
                auto [a, b] = std::minmax(byX[i], byX[j]);
                auto& [first, count] = later[a];
                // Partners arrive in x order, hence the minimum. If animal 2 meets 7 and then 5,
                // first goes from -1 to 7 to 5 and count ends at 2, which reads "animal 5 and 1
                // more".
                first = first < 0 ? b : std::min(first, b);
                ++count;
            }
        }
        for (int a = 0; a < board.Count(); ++a) {
            auto [first, count] = later[a];
            if (first < 0) continue;
            Error("overlap", li, pi, a,
                  "its box overlaps the box of animal " + std::to_string(first) +
                      (count > 1 ? " and " + std::to_string(count - 1) + " more" : ""));
        }
    }

    // These are references, so database, options and report must outlive the Checker; Validate
    // uses it as a temporary within one statement.
    const LevelDatabase& _db;
    const ValidateOptions& _options;
    ValidationReport& _report;
    std::set<std::pair<int, int>> _unplayable; // (level, phase) with a problem; phase -1: the level's own
};

} // namespace

ValidationReport Validate(const LevelDatabase& database, const ValidateOptions& options) {
    ValidationReport report;
    Checker(database, options, report).Run();
    return report;
}

ValidationReport ValidateText(std::string_view text, const ValidateOptions& options) {
    LevelFileResult read = ReadLevelText(text);
    // Without a database there is nothing to check, so the report holds this single error, its
    // severity and indices left at the defaults, and all totals stay 0.
    if (!read.database) {
        ValidationReport report;
        Issue issue;
        issue.kind = "json";
        issue.message = read.error;
        report.issues.push_back(std::move(issue));
        return report;
    }
    ValidationReport report = Validate(*read.database, options);
    if (!read.doubts.empty()) {
        Issue issue;
        issue.severity = Issue::Severity::Warning;
        issue.kind = "keys";
        issue.message = read.doubts; // the game logs the same once
        // Goes to the front, so doubts about the text are read before the findings that may follow
        // from them.
        report.issues.insert(report.issues.begin(), std::move(issue));
    }
    return report;
}

} // namespace TrelixPort::LevelTool
