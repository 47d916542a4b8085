// --input scripts: any text is either a list of timed pointer events or a refusal naming a line.
#include "engine/app/UiSystem.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    int badLine = 0;
    auto events = engine::UiSystem::ParseInputScript(in, &badLine);
    if (!events) {
        if (badLine < 1) std::abort();
        return 0;
    }
    for (const auto& e : *events)
        if (!std::isfinite(e.time) || e.time < 0 || !std::isfinite(e.units.x) || !std::isfinite(e.units.y)) std::abort();
    return 0;
}
