#pragma once
// Pass-keys of the engine's internal operations. A public member that takes one of these can only
// be called by the engine code the key names as a friend: game code cannot make a key, and each
// key opens only the few operations its holders need.

namespace engine {

class Node;
class SceneManager;

namespace detail {

class Lifecycle;
class Scheduler;

// The component lifecycle and the routine scheduler: a component's lifecycle flags, its hooks and
// the routines it owns.
class LifecycleKey {
    friend class Lifecycle;
    friend class Scheduler;
    LifecycleKey() = default;
};

// The node tree's own bookkeeping: which node a component sits on, pending destruction, a scene's
// list of roots, taking a node or component out of the tree to delete it.
class TreeKey {
    friend class engine::Node;
    friend class Lifecycle;
    TreeKey() = default;
};

// Scene loading: a scene built from its file comes alive.
class SceneLoadKey {
    friend class engine::SceneManager;
    SceneLoadKey() = default;
};

} // namespace detail
} // namespace engine
