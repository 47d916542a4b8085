#pragma once
// Scenes: JSON files under resources/Scenes/ that describe trees of nodes and their components.
// LoadScene(name) replaces the current scene at the end of the frame; roots marked with
// DontDestroyOnLoad stay; then the scene-loaded notification fires once with the new scene.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

enum class LoadSceneMode { Single };

class Scene {
public:
    const std::string& Name() const { return _name; }
    std::vector<Node*> RootNodes() const;
    bool IsLoaded() const { return _loaded; }

private:
    friend class SceneManager;
    friend class Node;
    std::string _name;
    bool _loaded { false };
    std::vector<std::unique_ptr<Node>> _roots;
};

class SceneManager {
public:
    // Queues the load; it takes effect at the end of this frame. A missing or broken scene file is
    // logged with the file and the place of the fault, and the current scene stays.
    static void LoadScene(std::string_view name);
    static Scene& ActiveScene();
    // The active scene and the one that holds the nodes surviving scene loads.
    static std::vector<Scene*> LoadedScenes();

    using SceneLoaded = std::function<void(Scene&, LoadSceneMode)>;
    static int AddSceneLoaded(SceneLoaded listener);
    static void RemoveSceneLoaded(int id);

    // Builds a scene from its JSON text at once (tests and tools); the error names the fault.
    static std::unique_ptr<Scene> Parse(std::string_view name, std::string_view json, std::string* error);

    // Every component of type T in the loaded scenes, inactive nodes included.
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = true);
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = true) {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
};

} // namespace engine

#include "engine/scene/SceneManagerDetail.h"
