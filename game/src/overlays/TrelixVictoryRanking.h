#pragma once
// TrelixVictoryRanking: the invented ten-row leaderboard of the victory screen. The player ("我")
// is placed by play time with a random element; the other nine rows get nicknames from
// "Trelix/Data/victory-names" and times a few seconds faster above the player and slower below.

#include "engine/assets/JsonRecord.h"

#include <array>
#include <string>
#include <vector>

namespace TrelixPort {

// One leaderboard row.
struct TrelixVictoryRank {
    int rank{};       // place, 1..10
    std::string name; // nickname shown; "我" for the player
    int seconds{};    // completion time in whole seconds, at least 1
    bool isPlayer{};  // true on exactly one row
};

class TrelixVictoryRanking {
public:
    static constexpr int RowCount = 10;
    static constexpr const char* NicknamesPath = "Trelix/Data/victory-names";
    // The player's own row: "我".
    static std::string PlayerName();

    // The shape of the nicknames file.
    struct Nicknames {
        std::vector<std::string> names;
    };

    // Ten rows in rank order for a play of `seconds` (at least 1 counts).
    static std::array<TrelixVictoryRank, RowCount> Create(int seconds);
    // The row of rank index + 1 with time `seconds` and a name drawn from `names`, which loses it.
    static TrelixVictoryRank MakeRow(int index, int seconds, std::vector<std::string>& names);
    // "hh:mm:ss", each part at least two digits; hours are not wrapped (100 h gives 100:00:00) and
    // negative input counts as 0.
    static std::string FormatTime(int seconds);
    // The nicknames of the file, each once, without the player's own name. When fewer than the
    // nine a leaderboard needs are left (or the file is missing or unreadable), generated names
    // fill the list up to nine, and this is logged once per run.
    static std::vector<std::string> LoadNicknames();
};

ENGINE_RECORD(TrelixVictoryRanking::Nicknames, names)
ENGINE_RECORD_REQUIRED(TrelixVictoryRanking::Nicknames, names)

} // namespace TrelixPort
