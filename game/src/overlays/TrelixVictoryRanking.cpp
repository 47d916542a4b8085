#include "overlays/TrelixVictoryRanking.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cstdio>

namespace TrelixPort {

namespace {

constexpr int OtherRows = TrelixVictoryRanking::RowCount - 1;

// The player's place: near the top for a quick play, lower down for a long one.
int PlayerRank(int seconds, float v) {
    if (seconds <= 150) return v < 0.3f ? 2 : 1;
    if (seconds <= 300) return v < 0.5f ? 4 : 3;
    if (v < 0.33f) return 5;
    return v < 0.66f ? 6 : 7;
}

// A stand-in nickname, k = 0, 1, ...: "玩家" and a four-digit number that does not look counted.
// The number is always part of it (a table entry without its placeholder gets it appended), so
// the names differ and filling up a leaderboard ends.
std::string GeneratedName(int k) {
    const std::string number = std::to_string(1000 + (k * 7919 + 2741) % 9000);
    std::string name = engine::Strings::Format("ranking.player_numbered", {{"number", number}});
    return name.find(number) == std::string::npos ? name + number : name;
}

// The file's names, or none (with the reason) when it is missing or unreadable.
std::vector<std::string> ReadNicknameFile(std::string& problem) {
    auto text = engine::Resources::Load<engine::TextAsset>(TrelixVictoryRanking::NicknamesPath);
    if (!text) {
        problem = "was not found";
        return {};
    }
    std::string error;
    auto file = engine::ReadRecordFile<TrelixVictoryRanking::Nicknames>(
        text->Text(), TrelixVictoryRanking::NicknamesPath, &error);
    if (!file) {
        problem = "is not readable (" + error + ")";
        return {};
    }
    // The file's names are Chinese; the string table's "nickname.<name>" is how another language
    // writes one (a name it does not know shows as written).
    for (std::string& name : file->names)
        if (!name.empty()) name = engine::Strings::Get("nickname." + name, name);
    return std::move(file->names);
}

} // namespace

std::string TrelixVictoryRanking::PlayerName() {
    return engine::Strings::Get("ranking.me");
}

std::vector<std::string> TrelixVictoryRanking::LoadNicknames() {
    std::string problem;
    std::vector<std::string> names;
    for (auto& name : ReadNicknameFile(problem))
        if (!name.empty() && name != PlayerName() &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    if (static_cast<int>(names.size()) >= OtherRows) return names;

    if (problem.empty())
        problem = "holds " + std::to_string(names.size()) + " different names of the " +
                  std::to_string(OtherRows) + " a leaderboard needs";
    engine::Log::Once(engine::LogLevel::Warning, "TrelixVictoryRanking nicknames",
                      std::string("The nickname list ") + NicknamesPath + " " + problem +
                          "; generated names fill the leaderboard.");
    for (int k = 0; static_cast<int>(names.size()) < OtherRows; ++k) {
        std::string name = GeneratedName(k);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

std::array<TrelixVictoryRank, TrelixVictoryRanking::RowCount> TrelixVictoryRanking::Create(int seconds) {
    const int s = std::max(1, seconds);
    const int player = PlayerRank(s, engine::Random::Value());
    std::vector<std::string> names = LoadNicknames();

    std::array<TrelixVictoryRank, RowCount> rows{};
    rows[player - 1] = {player, PlayerName(), s, true};
    // Each row above is 1 to 19 seconds faster than the one below it, never under 1 second.
    int t = s;
    for (int index = player - 2; index >= 0; --index) {
        t = std::max(1, t - engine::Random::Range(1, 20));
        rows[index] = MakeRow(index, t, names);
    }
    // Each row below is 1 to 59 seconds slower than the one above it.
    t = s;
    for (int index = player; index < RowCount; ++index) {
        t += engine::Random::Range(1, 60);
        rows[index] = MakeRow(index, t, names);
    }
    return rows;
}

TrelixVictoryRank TrelixVictoryRanking::MakeRow(int index, int seconds, std::vector<std::string>& names) {
    if (names.empty()) return {index + 1, GeneratedName(index), seconds, false};
    int pick = engine::Random::Range(0, static_cast<int>(names.size()));
    TrelixVictoryRank row{index + 1, std::move(names[pick]), seconds, false};
    names.erase(names.begin() + pick);
    return row;
}

std::string TrelixVictoryRanking::FormatTime(int seconds) {
    const int s = std::max(0, seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
    return text;
}

} // namespace TrelixPort
