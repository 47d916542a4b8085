#pragma once
// Process-wide state (static holders such as the game's single app instance or a sprite cache)
// signs up a reset here, so the test harness can give every test a clean process.
//
//   static engine::StaticReset s_reset([] { _instance = nullptr; });

#include <functional>

namespace engine {

class StaticReset {
public:
    explicit StaticReset(std::function<void()> reset);
    // Runs every registered reset, in registration order.
    static void ResetAll();
};

} // namespace engine
