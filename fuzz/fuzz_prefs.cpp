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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Worked out once per process; the process id in the name keeps fuzzers running side by side
    // out of each other's folder.
    static const fs::path folder = [] {
        engine::Log::SetConsole(false);
        return fs::temp_directory_path() / ("trelix-fuzz-prefs-" + std::to_string(getpid()));
    }();
    // Each input starts from an empty folder, so nothing saved for the previous one can affect it.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before Open.
    std::ofstream(folder / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    engine::Prefs::Open(folder.string());
    int level = engine::Prefs::GetInt("TrelixStage.Level", 1);
    engine::Prefs::SetInt("TrelixStage.Level", level);
    engine::Prefs::SetString("fuzz", "x");
    if (!engine::Prefs::Save()) std::abort();
    engine::Prefs::Open(folder.string());
    if (engine::Prefs::GetInt("TrelixStage.Level", level + 1) != level) std::abort(); // what was saved reads back
    return 0;
}
