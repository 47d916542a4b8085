#pragma once
// Engine-internal entry points of scene loading for the frame loop. Not a public header.

#include <string_view>

namespace engine::detail {

// Loads the scene file now (swap, wake, notify); a fault is logged. False on failure.
bool LoadSceneNow(std::string_view name);
// Phase 6 of the frame: carries out the load queued by SceneManager::LoadScene, if any.
void ProcessPendingSceneLoad();
// Tears down and deletes every scene (the survivors too), with OnDisable/OnDestroy.
void UnloadAllScenes();

} // namespace engine::detail
