#pragma once
// Engine-internal access to the private state of objects, nodes and components, and the lifecycle
// entry points the frame loop, the scheduler and the scene loader share. Not a public header.

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/scene/SceneManager.h"

namespace engine::detail {
void MarkPendingDestroy(Node& node);
}

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace engine::detail {

struct EngineAccess {
    static void ResetApplication(Application& a) {
        a._started = false;
        a._quitting = false;
        a._headless = true;
        a._exitCode = 0;
    }
    static bool& PendingDestroy(Object& o) { return o._pendingDestroy; }

    static std::unique_ptr<Node> NewNode(std::string name) {
        return std::unique_ptr<Node>(new Node(std::move(name)));
    }
    static Node*& Parent(Node& n) { return n._parent; }
    static Scene*& SceneOf(Node& n) { return n._scene; }
    static std::vector<std::unique_ptr<Node>>& Children(Node& n) { return n._children; }
    static std::vector<std::unique_ptr<Component>>& Components(Node& n) { return n._components; }
    static bool& ActiveSelf(Node& n) { return n._activeSelf; }
    static bool& ActiveInHierarchy(Node& n) { return n._activeInHierarchy; }
    static void RecomputeActive(Node& n, bool callbacks) { n.PropagateActive(callbacks); }

    static std::vector<std::unique_ptr<Node>>& Roots(Scene& s) { return s._roots; }
    static bool& Loaded(Scene& s) { return s._loaded; }
    static std::string& SceneName(Scene& s) { return s._name; }

    static Node*& NodeOf(Component& c) { return c._node; }
    static RoutineState*& Routines(Component& c) { return c._routines; }
    static const RoutineState* Routines(const Component& c) { return c._routines; }
    static std::size_t& RegistryIndex(Component& c) { return c._registryIndex; }
    static bool& Enabled(Component& c) { return c._enabled; }
    static bool& Awoken(Component& c) { return c._awoken; }
    static bool& Started(Component& c) { return c._started; }
    static bool& EnabledCalled(Component& c) { return c._enabledCalled; }
    static bool& DestroyCalled(Component& c) { return c._destroyCalled; }

    static void CallAwake(Component& c) { c.Awake(); }
    static void CallOnEnable(Component& c) { c.OnEnable(); }
    static void CallStart(Component& c) { c.Start(); }
    static void CallUpdate(Component& c) { c.Update(); }
    static void CallLateUpdate(Component& c) { c.LateUpdate(); }
    static void CallOnDisable(Component& c) { c.OnDisable(); }
    static void CallOnDestroy(Component& c) { c.OnDestroy(); }
};

// --- Callback boundary ---------------------------------------------------------------------------
// Every call into game code goes through here: an exception is logged with its message and the
// frame goes on.
void LogException(std::exception_ptr error);
template <typename F> void Guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        LogException(std::current_exception());
    }
}

// --- Lifecycle (Lifecycle.cpp) -------------------------------------------------------------------
void RegisterComponent(Component& c);
void UnregisterComponent(Component& c);
// Brings the component's Awake/OnEnable/OnDisable in line with its node's activation and its flag.
void SyncComponent(Component& c);
// OnDisable and OnDestroy of a component, or of every component in a subtree, before deletion.
void TearDown(Component& c);
void TearDown(Node& node);
// Takes the node out of its parent or scene and deletes it (after TearDown).
void DeleteNode(Node& node);
// True while the node's scene is being built: components wait for Awake until it comes alive.
bool IsBuilding(const Node& node);

void RunStarts();
void RunUpdates();
void RunLateUpdates();
void FlushDestroyQueue();
std::size_t ComponentCount();
void ResetLifecycle();

// --- Scenes (SceneManager.cpp) -------------------------------------------------------------------
Scene& SurvivorScene();

} // namespace engine::detail
