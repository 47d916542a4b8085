#pragma once
// Scenes: JSON files under resources/Scenes/ that describe trees of nodes and their components
// (the format is described in resources/Scenes/README.md). LoadScene(name) replaces the current
// scene at the end of the frame; roots marked with DontDestroyOnLoad stay; then the scene-loaded
// notification fires once with the new scene.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;
namespace detail {
struct EngineAccess;
}

enum class LoadSceneMode { Single };

class Scene {
public:
    ~Scene();
    const std::string& Name() const { return _name; }
    std::vector<Node*> RootNodes() const;
    // False while the scene is being built: its components have not woken up yet.
    bool IsLoaded() const { return _loaded; }
    // The node at "root/child/..." (the first segment names a root), or null.
    Node* FindPath(std::string_view path) const;

private:
    friend class SceneManager;
    friend struct detail::EngineAccess;
    std::string _name;
    bool _loaded{false};
    std::vector<std::unique_ptr<Node>> _roots;
};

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

    // Builds a scene from its JSON text without loading it (its components stay asleep; tools and
    // scene checks inspect it). Null on error, with the fault in *error.
    static std::unique_ptr<Scene> Parse(std::string_view name, std::string_view json, std::string* error);
    // Replace the active scene at once, as a finished load does (tests and the harness step
    // between frames). False when the scene could not be read; the fault is logged and in *error.
    static bool LoadSceneNow(std::string_view name, std::string* error = nullptr);
    static bool LoadSceneFromJson(std::string_view name, std::string_view json, std::string* error = nullptr);

    // Every component of type T in the loaded scenes, inactive nodes included by default.
    template <typename T> static std::vector<T*> FindObjectsOfType(bool includeInactive = true);
    template <typename T> static T* FindObjectOfType(bool includeInactive = true);
};

} // namespace engine

#include "engine/scene/SceneManagerDetail.h"
