// The registry of process-wide resets, run by the test harness between tests.

#include "engine/core/StaticReset.h"

#include <vector>

namespace engine {

namespace {
// Function-local, so that holders in any translation unit can sign up during static start-up.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

StaticReset::StaticReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void StaticReset::ResetAll() {
    // A reset may register another holder (first use of a function-local static); walk by index.
    auto& resets = Resets();
    for (size_t i = 0; i < resets.size(); ++i)
        resets[i]();
}

} // namespace engine
