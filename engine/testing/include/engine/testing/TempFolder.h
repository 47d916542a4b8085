#pragma once
// engine::testing::TempFolder: a new, empty folder of a test's own under the system's temporary
// folder, removed with the object. Its name is unique on the machine (mkdtemp), so a test never
// shares a folder with itself in another build tree, another checkout or a concurrent run.
//
//   engine::testing::TempFolder dir("trelix-e2e-");   // /tmp/trelix-e2e-Ab3xYz
//   std::ofstream(dir.Path() / "levels.json") << text;
//
// Keep() leaves the folder in place (a failed end-to-end run's logs, to read afterwards).

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::testing {

class TempFolder {
public:
    // Throws std::runtime_error when the folder cannot be made. Characters of `prefix` that do
    // not belong in a file name ('/', spaces) become '_'.
    explicit TempFolder(std::string_view prefix = "trelix-test-");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::string String() const { return _path.string(); }
    void Keep() { _keep = true; }

private:
    std::filesystem::path _path;
    bool _keep{false};
};

} // namespace engine::testing
