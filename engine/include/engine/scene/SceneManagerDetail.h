/*
 * Both searches walk every loaded scene root by root on each call and cache nothing.
 */
#pragma once
// Template bodies of SceneManager. Included by SceneManager.h.

#include "engine/core/Node.h"

namespace engine {

template <typename T> std::vector<T*> SceneManager::FindObjectsOfType(Inactive inactive) {
    std::vector<T*> out;
    for (Scene* scene : LoadedScenes())
        for (Node* root : scene->RootNodes()) {
            auto found = root->GetComponentsInChildren<T>(inactive);
            // Appending keeps results grouped by scene, then by root.
            out.insert(out.end(), found.begin(), found.end());
        }
    return out;
}

// Returns at the first root that yields a match, leaving later ones unsearched; null when none
// does.
template <typename T> T* SceneManager::FindObjectOfType(Inactive inactive) {
    for (Scene* scene : LoadedScenes())
        for (Node* root : scene->RootNodes())
            if (T* found = root->GetComponentInChildren<T>(inactive)) return found;
    return nullptr;
}

} // namespace engine
