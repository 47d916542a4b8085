// The JSON record reader over every record type the game reads: it must answer (a record or an
// error) for any text, never crash, hang or leave a value it promised to refuse.
#include "data/TrelixCollectionData.h"
#include "data/TrelixSpineLibrary.h"
#include "rules/TrelixLevelRecords.h"
#include "ui/TrelixButtonFeedback.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace TrelixPort;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto db = engine::ReadRecord<LevelDatabase>(text, &error)) {
        for (const auto& level : db->levels)
            for (const auto& phase : level.phases)
                for (const auto& a : phase.animals)
                    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.angle)) std::abort();
    } else if (error.empty()) {
        std::abort(); // a refusal always says why
    }
    engine::ReadRecord<SpineLibraryRecord>(text);
    engine::ReadRecord<TrelixCollection>(text);
    engine::ReadRecord<ButtonFeedbackProfiles>(text);
    return 0;
}
