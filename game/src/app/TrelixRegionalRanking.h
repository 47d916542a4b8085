#pragma once
// The regional teams of the start screen's ranking and their scores, which grow with the player's
// level; the ranking modal (TrelixApp) shows them.

#include <cstdint>

namespace TrelixPort::RegionalRanking {

struct Team {
    const char* name; // string-table id
    int baseScore;
};

inline constexpr Team Teams[] = {
    {"ranking.team.guangdong", 2100}, {"ranking.team.henan", 1700},   {"ranking.team.jiangsu", 1500},
    {"ranking.team.shandong", 1300},  {"ranking.team.sichuan", 1150}, {"ranking.team.zhejiang", 1100},
    {"ranking.team.anhui", 1000},
};

// A team's score at a level, in 64 bits: a large stored level must not wrap it negative.
constexpr std::int64_t Score(int team, int level) {
    return std::int64_t{Teams[team].baseScore} + std::int64_t{8 - team} * std::int64_t{level};
}

} // namespace TrelixPort::RegionalRanking
