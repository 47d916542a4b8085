/*
 * Builds the leak-check setting for a child process and picks the earliest sanitizer report line
 * out of its output.
 */
#include "engine/testing/SanitizerRun.h"

#include <algorithm>

namespace engine::testing {

std::string LeakSuppressions() {
    return std::string("LSAN_OPTIONS=suppressions=") + TRELIX_LEAK_SUPPRESSIONS;
}

std::string SanitizerReport(std::string_view output) {
    // npos is the largest size_t, so min ignores a marker that is not found and keeps the earliest
    // hit.
    size_t at = std::string_view::npos;
    for (std::string_view marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        at = std::min(at, output.find(marker));
    if (at == std::string_view::npos) return {};
    const size_t begin = output.rfind('\n', at) + 1; // npos + 1 is 0: the report starts the output
    return std::string(output.substr(begin, output.find('\n', at) - begin));
}

} // namespace engine::testing
