#pragma once
// A scene: a named list of root nodes. It owns its roots; while it is being built from its file
// it is not loaded yet, and its components wait for Awake until it comes alive. Loading scenes
// from files is SceneManager's (engine/scene/SceneManager.h).

#include "engine/core/PassKeys.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

class Scene {
public:
    explicit Scene(std::string name, bool loaded = false);
    ~Scene();
    const std::string& Name() const { return _name; }
    std::vector<Node*> RootNodes() const;
    // False while the scene is being built: its components have not woken up yet.
    bool IsLoaded() const { return _loaded; }
    // The node at "root/child/..." (the first segment names a root), or null.
    Node* FindPath(std::string_view path) const;

    // --- Engine-internal -----------------------------------------------------------------------
    std::vector<std::unique_ptr<Node>>& Roots(detail::TreeKey) { return _roots; }
    void MarkLoaded(detail::SceneLoadKey) { _loaded = true; }

private:
    std::string _name;
    bool _loaded{false};
    std::vector<std::unique_ptr<Node>> _roots;
};

} // namespace engine
