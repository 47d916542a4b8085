// A test's own temporary folder, unique on the machine.

#include "engine/testing/TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace engine::testing {

TempFolder::TempFolder(std::string_view prefix) {
    std::string name(prefix);
    // A slash left in the prefix would point into a subfolder that need not exist, and mkdtemp
    // creates only the last folder of a path. "a/b c" becomes "a_b_c".
    for (char& c : name)
        if (c == '/' || c == ' ' || c == '\\') c = '_';
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("TempFolder: cannot create a temporary folder like " + pattern);
    _path = pattern;
}

TempFolder::~TempFolder() {
    if (_keep) return;
    // The error code takes up a failed removal, since an exception must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

} // namespace engine::testing
