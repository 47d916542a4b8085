/*
 * Walks the loaded scenes root by root and leaves each subtree to the Node queries, collecting all
 * matches or stopping at the first.
 */
#pragma once
// Template bodies of SceneManager. Included by SceneManager.h.

#include "engine/core/Node.h"

namespace engine {

template <typename T> std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* scene : LoadedScenes())
        for (Node* root : scene->RootNodes()) {
            auto found = root->GetComponentsInChildren<T>(includeInactive);
            // Appending keeps matches grouped by scene, then by root, without sorting.
            out.insert(out.end(), found.begin(), found.end());
        }
    return out;
}

template <typename T> T* SceneManager::FindObjectOfType(bool includeInactive) {
    // Scene order, then root order, decides which object wins when several match.
    for (Scene* scene : LoadedScenes())
        for (Node* root : scene->RootNodes())
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

} // namespace engine
