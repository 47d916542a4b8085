// The preference store opening any bytes as prefs.json, then saving and reading back.
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// In memory where the system has a memory file system: every run saves, and a save's flush to a
// disk would take most of the run's time. Each run leaves nothing behind.
const fs::path& Folder() {
    static const fs::path folder = [] {
        engine::Log::SetConsole(engine::LogConsole::Off);
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("trelix-fuzz-prefs-" + std::to_string(getpid()));
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = Folder();
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    engine::Prefs::Open(folder.string());
    int level = engine::Prefs::GetInt("TrelixStage.Level", 1);
    engine::Prefs::SetInt("TrelixStage.Level", level);
    engine::Prefs::SetString("fuzz", "x");
    if (!engine::Prefs::Save()) std::abort();
    engine::Prefs::Open(folder.string());
    if (engine::Prefs::GetInt("TrelixStage.Level", level + 1) != level) std::abort(); // what was saved reads back
    fs::remove_all(folder);
    return 0;
}
