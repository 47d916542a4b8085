/*
 * Turns the level text into a checked database with an index by id, then picks the level for a
 * saved number. Loading either yields a database that passed every check or throws with the
 * database empty. CurrentLevel needs both results of the same load, since the index holds
 * positions in that database's list.
 */
#include "data/TrelixLevelData.h"

#include "engine/assets/Resources.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace TrelixPort {

void TrelixLevelData::LoadDatabase(std::optional<LevelDatabase>& database, LevelIndex& levels) {
    auto text = engine::Resources::Load<engine::TextAsset>(LevelsPath);
    if (!text) throw engine::InvalidOperation(NotFoundMessage);
    ParseDatabase(text->Text(), database, levels);
}

void TrelixLevelData::ParseDatabase(std::string_view text, std::optional<LevelDatabase>& database,
                                    LevelIndex& levels) {
    std::string error;
    database = engine::ReadRecordFile<LevelDatabase>(text, LevelsPath, &error);
    if (!database) {
        // The fixed message says what failed; the reader's words say where.
        engine::Log::Warning(std::string(LevelsPath) + ": " + error);
        throw engine::InvalidOperation(InvalidMessage);
    }
    auto problems = TrelixLevelChecks::Problems(*database);
    if (!problems.empty()) {
        // Every problem is logged before the throw, so one run shows all that needs mending in the
        // data.
        for (const auto& p : problems)
            engine::Log::Warning(std::string(LevelsPath) + ": " + Where(p) + p.message);
        database.reset(); // nothing half-valid is ever played
        throw engine::InvalidOperation(InvalidMessage);
    }
    // The index is filled only after the checks passed. A repeated id overwrites the earlier
    // entry, and entries already in `levels` are not cleared.
    for (std::size_t i = 0; i < database->levels.size(); ++i)
        levels[database->levels[i].id] = i;
}

// A negative field means the problem has no such place. Levels are shown from 1, phases and
// animals from 0: level 2, phase 0 gives "level #3, phase 0: ".
std::string TrelixLevelData::Where(const LevelDataProblem& problem) {
    std::string where;
    if (problem.level >= 0) where += "level #" + std::to_string(problem.level + 1);
    if (problem.phase >= 0) where += ", phase " + std::to_string(problem.phase);
    if (problem.animal >= 0) where += ", animal " + std::to_string(problem.animal);
    return where.empty() ? where : where + ": ";
}

const LevelDefinition& TrelixLevelData::CurrentLevel(const LevelDatabase& database, const LevelIndex& levels,
                                                     int savedLevel) {
    if (database.levels.empty()) throw engine::InvalidOperation(InvalidMessage);
    const auto& order = database.order;
    if (order.empty()) return database.levels.front();
    // Saved levels are 1 or more; the walk starts again from the first id after the last.
    long long position = (static_cast<long long>(savedLevel) - 1) % static_cast<long long>(order.size());
    // With 10 ids, saved level 10 gives position 9 and 11 gives 0. A saved 0 gives -1, as % keeps
    // the sign, and is lifted to 9 here.
    if (position < 0) position += static_cast<long long>(order.size());
    auto it = levels.find(order[static_cast<std::size_t>(position)]);
    if (it == levels.end() || it->second >= database.levels.size()) return database.levels.front();
    return database.levels[it->second];
}

} // namespace TrelixPort
