// Level data as the game and the level tool meet it: read, checked, every phase built into a
// board and tapped through, and validated with a small solver budget.
#include "LevelValidator.h"
#include "rules/TrelixBoardRules.h"
#include "rules/TrelixLevelChecks.h"

#include <cstdint>
#include <string_view>

using namespace TrelixPort;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto db = engine::ReadRecord<LevelDatabase>(text);
    if (!db) return 0;
    LevelTool::ValidateOptions options;
    options.solve.maxStates = 2000;
    LevelTool::Validate(*db, options);
    if (!TrelixLevelChecks::Problems(*db).empty()) return 0; // the game refuses the file
    for (const auto& level : db->levels) {
        for (int p = 0; p < static_cast<int>(level.phases.size()) && p < 8; ++p) {
            TrelixBoard board = TrelixBoard::ForPhase(level, p);
            board.RecycleStrandedAnimals();
            for (int i = 0; i < board.Count() && i < 64; ++i)
                board.Tap(i);
            board.IsStuck();
        }
    }
    return 0;
}
