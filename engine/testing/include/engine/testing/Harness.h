#pragma once
// engine::testing::Harness: an engine for one test. It runs headless on the fixed 1/60 s step,
// with a fresh temporary preference folder, a chosen resource root and a fixed random seed, and
// captures every log line. Tests load scenes, step exact frames or seconds, and read the log.
// When the harness goes, every scene is unloaded (OnDisable/OnDestroy run) and every static
// holder that signed up with StaticReset is reset, so the next test starts clean.
//
//   engine::testing::Harness h({ .resourceRoot = TRELIX_RESOURCE_DIR });
//   h.LoadScene("start");
//   h.Seconds(0.5);
//   EXPECT_TRUE(h.Log().Contains("TRELIX_SCENE_FLOW start"));
//
// Subsystems and start-up hooks added before the harness is made start with it. Only one
// harness may live at a time.
//
// NOTE: with `using namespace engine;` in a GoogleTest file, `testing::` is ambiguous (GoogleTest
// has its own); write engine::testing::Harness.

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::testing {

// Every member has a default, so designated initializers may name only what they change:
//   Harness h({ .resourceRoot = TRELIX_RESOURCE_DIR, .args = { "-trelix-autogame" } });
struct HarnessOptions {
    std::string resourceRoot{};      // empty: a new empty temporary folder
    std::vector<std::string> args{}; // more command-line arguments ("-trelix-autogame", "--date", ...)
    std::uint32_t seed{1};
    // When set, the harness starts like the game: hooks before, this scene, hooks after.
    std::string firstScene{};
};

class Harness {
public:
    // Throws std::runtime_error for a malformed option in `args`.
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Replaces the active scene at once, as a finished load does (survivors stay, the
    // scene-loaded notification fires). Throws std::runtime_error with the fault.
    Scene& LoadScene(std::string_view name);
    Scene& LoadSceneJson(std::string_view name, std::string_view json);

    // Runs exactly this many frames.
    void Frames(int count);
    // Runs the fewest whole frames that cover this much time on the fixed step.
    void Seconds(double seconds);
    // Runs frames until the condition holds (checked before each frame); false if it did not
    // hold within maxFrames.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);

    LogCapture& Log() { return _log; }
    const std::string& PrefsFolder() const { return _prefsFolder; }
    const std::string& ResourceRoot() const { return _resourceRoot; }
    // A node by scene path ("root/child/..."), in the active scene or among the survivors.
    Node* Find(std::string_view path) const;

private:
    void Start(const HarnessOptions& options);

    LogCapture _log;
    std::string _prefsFolder;
    std::string _resourceRoot;
    std::string _ownedRoot; // a temporary resource root to remove afterwards
};

} // namespace engine::testing
