// Scene files through the strict scene loader, with every engine and game component registered.
#include "app/TrelixGame.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiComponents.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool registered = [] {
        engine::RegisterUiComponents();
        TrelixPort::RegisterGame();
        return true;
    }();
    (void)registered;
    std::string error;
    auto scene = engine::SceneManager::Parse("fuzz", std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!scene && error.empty()) __builtin_trap(); // a refusal always says why
    return 0;
}
