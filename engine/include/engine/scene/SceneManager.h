#pragma once
// Scenes: JSON files under resources/Scenes/ that describe trees of nodes and their components
// (the format is described in resources/Scenes/README.md). LoadScene(name) replaces the current
// scene at the end of the frame; roots marked with DontDestroyOnLoad stay; then the scene-loaded
// notification fires once with the new scene.

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LoadSceneMode { Single };

class SceneManager {
public:
    // Queues the load; it takes effect at the end of this frame (a later request in the same frame
    // replaces an earlier one). A missing or broken scene file is logged with the file and the place
    // of the fault, and the current scene stays.
    static void LoadScene(std::string_view name);
    static Scene& ActiveScene();
    // The active scene and the one that holds the nodes surviving scene loads.
    static std::vector<Scene*> LoadedScenes();

    using SceneLoaded = std::function<void(Scene&, LoadSceneMode)>;
    static int AddSceneLoaded(SceneLoaded listener);
    static void RemoveSceneLoaded(int id);
    // Hears every load that fails, queued or immediate, with the scene's name and the logged fault.
    using SceneLoadFailed = std::function<void(std::string_view name, const std::string& fault)>;
    static int AddSceneLoadFailed(SceneLoadFailed listener);
    static void RemoveSceneLoadFailed(int id);
    // The fault of the latest load when it failed (the first scene's, before anyone listened);
    // empty once a load succeeds.
    static const std::string& LastLoadFault();

    // Builds a scene from its JSON text without loading it (its components stay asleep; tools and
    // scene checks inspect it). Null on error, with the fault in *error.
    static std::unique_ptr<Scene> Parse(std::string_view name, std::string_view json, std::string* error);
    // Replace the active scene at once, as a finished load does (tests and the harness step
    // between frames). False when the scene could not be read; the fault is logged and in *error.
    static bool LoadSceneNow(std::string_view name, std::string* error = nullptr);
    static bool LoadSceneFromJson(std::string_view name, std::string_view json, std::string* error = nullptr);

    // Every component of type T in the loaded scenes, inactive nodes included by default.
    template <typename T> static std::vector<T*> FindObjectsOfType(Inactive inactive = Inactive::Include);
    template <typename T> static T* FindObjectOfType(Inactive inactive = Inactive::Include);

private:
    // Makes a built scene the active one: the old one unloads, the new one wakes, listeners hear.
    static bool Activate(std::unique_ptr<Scene> scene);
};

} // namespace engine

#include "engine/scene/SceneManagerDetail.h"
