#pragma once
// TrelixLevelData: loading the converted level data and choosing the level to play. The app owns
// the results (its _database and _levels); these functions hold the rules.

#include "rules/TrelixLevelChecks.h"
#include "rules/TrelixLevelRecords.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace TrelixPort {

// Levels by id: the index in LevelDatabase::levels of the last level carrying that id.
using LevelIndex = std::unordered_map<std::string, std::size_t>;

class TrelixLevelData {
public:
    static constexpr const char* LevelsPath = "Trelix/Data/levels";
    static constexpr const char* NotFoundMessage = "Converted level data was not found.";
    static constexpr const char* InvalidMessage = "Converted level data is invalid.";

    // Loads "Trelix/Data/levels" into `database` and indexes its levels into `levels`.
    // Throws engine::InvalidOperation with NotFoundMessage when the resource is missing and with
    // InvalidMessage when it does not read as level records or TrelixLevelChecks finds a problem
    // (each logged); on a failure the database stays empty.
    static void LoadDatabase(std::optional<LevelDatabase>& database, LevelIndex& levels);

    // The same from a text already in hand (tests, tools).
    static void ParseDatabase(std::string_view text, std::optional<LevelDatabase>& database,
                              LevelIndex& levels);

    // The level for the saved level number (1 or more): the id at (savedLevel - 1) mod |order|,
    // falling back to the first level when order is empty or names no known level.
    // Throws InvalidMessage when the database holds no level at all.
    static const LevelDefinition& CurrentLevel(const LevelDatabase& database, const LevelIndex& levels,
                                               int savedLevel);

    // Where a saved level number sits in the level order: its last level, or past it (the walk
    // has started again from the first id). An empty order has neither.
    static bool IsLastOfOrder(const LevelDatabase& database, int savedLevel) {
        return !database.order.empty() &&
               static_cast<long long>(savedLevel) == static_cast<long long>(database.order.size());
    }
    static bool IsPastOrder(const LevelDatabase& database, int savedLevel) {
        return !database.order.empty() &&
               static_cast<long long>(savedLevel) > static_cast<long long>(database.order.size());
    }

private:
    // "level #3, phase 0, animal 2: ", as far as the problem has a place.
    static std::string Where(const LevelDataProblem& problem);
};

} // namespace TrelixPort
