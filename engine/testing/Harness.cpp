// The test harness: a headless engine on fixed steps with a temporary preference folder.

#include "engine/testing/Harness.h"

#include "engine/app/FrameLoop.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace engine::testing {

namespace {
// Makes a new folder in the system's temporary directory; mkdtemp overwrites the six X characters
// in place, so `pattern` holds the real path on return.
std::string MakeTempFolder(const char* prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Harness: cannot create a temporary folder");
    return pattern;
}

// Set only once a start has succeeded and cleared as the last step of the destructor, so a harness
// that failed to start does not block the next one.
bool s_alive = false;
} // namespace

Harness::Harness(HarnessOptions options) {
    if (s_alive) throw std::logic_error("Harness: only one harness may live at a time");
    _prefsFolder = MakeTempFolder("trelix-prefs-");
    _resourceRoot = options.resourceRoot;
    // _ownedRoot is filled only when the folder is made here, so a resource root named by the
    // caller is never deleted.
    if (_resourceRoot.empty()) _resourceRoot = _ownedRoot = MakeTempFolder("trelix-resources-");

    // A constructor that throws gets no destructor call, so the folders and the static state are
    // undone here before the error goes on.
    try {
        Start(options);
    } catch (...) {
        // The error_code overload keeps a failed removal from throwing in place of the start-up
        // error.
        std::error_code ignored;
        std::filesystem::remove_all(_prefsFolder, ignored);
        if (!_ownedRoot.empty()) std::filesystem::remove_all(_ownedRoot, ignored);
        StaticReset::ResetAll();
        throw;
    }
    s_alive = true;
}

void Harness::Start(const HarnessOptions& options) {
    std::vector<std::string> args{"engine-tests", "--headless",  "--prefs", _prefsFolder,
                                  "--resources",  _resourceRoot, "--seed",  std::to_string(options.seed)};
    args.insert(args.end(), options.args.begin(), options.args.end());
    if (std::string error = FrameLoop::ReadCommandLine(args); !error.empty())
        throw std::runtime_error("Harness: " + error);
    LaunchSettings settings;
    settings.firstScene = options.firstScene;
    settings.resourceRoot = _resourceRoot;
    if (std::string error = FrameLoop::Startup(settings); !error.empty())
        throw std::runtime_error("Harness: " + error);
}

Harness::~Harness() {
    // The engine shuts down before the static holders are reset, and the folders go last, when
    // neither step can need them any more.
    FrameLoop::Shutdown();
    StaticReset::ResetAll();
    engine::Log::ForgetOnceKeys();
    std::error_code ignored;
    std::filesystem::remove_all(_prefsFolder, ignored);
    if (!_ownedRoot.empty()) std::filesystem::remove_all(_ownedRoot, ignored);
    s_alive = false;
}

Scene& Harness::LoadScene(std::string_view name) {
    std::string error;
    if (!SceneManager::LoadSceneNow(name, &error)) throw std::runtime_error(error);
    return SceneManager::ActiveScene();
}

Scene& Harness::LoadSceneJson(std::string_view name, std::string_view json) {
    std::string error;
    if (!SceneManager::LoadSceneFromJson(name, json, &error)) throw std::runtime_error(error);
    return SceneManager::ActiveScene();
}

void Harness::Frames(int count) {
    for (int i = 0; i < count; ++i)
        FrameLoop::Step();
}

void Harness::Seconds(double seconds) {
    const double step = Time::FixedStep();
    // Rounds up to whole frames: at 1/60 s, 0.51 s is 30.6 steps and runs 31. The 1e-6 absorbs
    // rounding error, so 0.5 s stays 30 frames even if the division lands a hair above 30.
    Frames(static_cast<int>(std::ceil(seconds / step - 1e-6)));
}

bool Harness::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        FrameLoop::Step();
    }
    // One more check, since the last frame may have made the condition true; with maxFrames 0 this
    // is the only check.
    return condition();
}

Node* Harness::Find(std::string_view path) const {
    for (Scene* scene : SceneManager::LoadedScenes())
        if (Node* node = scene->FindPath(path)) return node;
    return nullptr;
}

} // namespace engine::testing
