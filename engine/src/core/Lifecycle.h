#pragma once
// The component lifecycle as the engine's own code drives it: registration, activation callbacks,
// the per-frame phases and deferred destruction; and the slots of the active and surviving scenes.
// Not a public header.

#include "core/Guarded.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <memory>
#include <vector>

namespace engine::detail {

// --- Lifecycle (Lifecycle.cpp) -------------------------------------------------------------------
class Lifecycle {
public:
    // A component joins the creation-ordered list when it is attached to its node, and leaves it
    // when it is deleted.
    static void Register(Component& c, Node& node);
    static void Unregister(Component& c);
    // Brings the component's Awake/OnEnable/OnDisable in line with its node's activation and its flag.
    static void Sync(Component& c);
    // OnDisable and OnDestroy of a component, or of every component in a subtree, before deletion.
    static void TearDown(Component& c);
    static void TearDown(Node& node);
    // True while the node's scene is being built: components wait for Awake until it comes alive.
    static bool IsBuilding(const Node& node);
    // Queues an object for deletion at the end of the frame (engine::Destroy).
    static void Destroy(Object& object);

    static void RunStarts();
    static void RunUpdates();
    static void RunLateUpdates();
    static void FlushDestroyQueue();
    static void Reset();
};

// --- Walks that call out (Node.cpp) --------------------------------------------------------------
// Handles to what a node holds right now. A walk that calls into components goes over these and
// skips what has left the node since (a callback may reparent, destroy or add nodes and components).
std::vector<Ref<Component>> ComponentsOf(const Node& node);
std::vector<Ref<Node>> ChildrenOf(const Node& node);

// --- Scene slots (Scene.cpp) ---------------------------------------------------------------------
// The scene new roots join (an empty one is made on first use), and the one holding the roots that
// survive scene loads.
Scene& ActiveScene();
Scene& SurvivorScene();
// Puts a scene in the active slot and hands back the one it replaces (either may be null).
std::unique_ptr<Scene> ReplaceActiveScene(std::unique_ptr<Scene> scene);
std::unique_ptr<Scene> TakeSurvivorScene();

} // namespace engine::detail
