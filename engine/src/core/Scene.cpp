// Scenes as lists of roots, and the two scene slots every node lives in: the active scene and the
// survivors of scene loads.

#include "engine/core/Scene.h"

#include "core/Lifecycle.h"
#include "engine/core/StaticReset.h"

namespace engine {

namespace {
struct SceneSlots {
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> survivors;
};

SceneSlots& Slots() {
    static SceneSlots slots;
    return slots;
}
} // namespace

Scene::Scene(std::string name, bool loaded) : _name(std::move(name)), _loaded(loaded) {}

Scene::~Scene() = default;

std::vector<Node*> Scene::RootNodes() const {
    std::vector<Node*> roots;
    roots.reserve(_roots.size());
    for (auto& r : _roots)
        roots.push_back(r.get());
    return roots;
}

Node* Scene::FindPath(std::string_view path) const {
    // Without a slash, substr(0, npos) takes the whole path as the root's name.
    // "Canvas/board/cell" looks for a root "Canvas" and passes "board/cell" on to that root.
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // The first live root with the name decides the result; a later root with the same name is not
    // tried, even if the rest of the path fails.
    for (auto& root : _roots)
        if (root->Name() == rootName && !root->IsPendingDestroy())
            return slash == std::string_view::npos ? root.get() : root->FindPath(path.substr(slash + 1));
    return nullptr;
}

namespace detail {

Scene& ActiveScene() {
    auto& s = Slots();
    // Made on demand, so callers get a valid reference even after the slot was replaced with null.
    if (!s.active) s.active = std::make_unique<Scene>("", true);
    return *s.active;
}

Scene& SurvivorScene() {
    auto& s = Slots();
    if (!s.survivors) s.survivors = std::make_unique<Scene>("DontDestroyOnLoad", true);
    return *s.survivors;
}

// The old scene goes to the caller, so it is destroyed only after the slot holds the new one.
std::unique_ptr<Scene> ReplaceActiveScene(std::unique_ptr<Scene> scene) {
    return std::exchange(Slots().active, std::move(scene));
}

std::unique_ptr<Scene> TakeSurvivorScene() {
    return std::move(Slots().survivors);
}

} // namespace detail
} // namespace engine
