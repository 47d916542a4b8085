#pragma once
// Reading and writing level files. Reading goes through the engine's record reader, exactly as
// the game reads "Trelix/Data/levels"; writing produces a stable text (fixed field order, one
// animal per line, shortest float spelling) so that the same levels give the same bytes.

#include "rules/TrelixLevelRecords.h"

#include <optional>
#include <string>
#include <string_view>

namespace TrelixPort::LevelTool {

struct LevelFileResult {
    std::optional<LevelDatabase> database; // none when the text could not be read
    std::string error;                     // why, when there is no database
    std::string doubts{};                  // keys no field reads or given twice (by JSON pointer), or ""
};

LevelFileResult ReadLevelText(std::string_view text);
LevelFileResult ReadLevelFile(const std::string& path);

std::string WriteLevelText(const LevelDatabase& database);
// Writes through a temporary file renamed over the target, so a failed write leaves the old file.
bool WriteTextFile(const std::string& path, const std::string& text, std::string* error);

} // namespace TrelixPort::LevelTool
