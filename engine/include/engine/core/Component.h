#pragma once
// Component: behaviour attached to a node. The engine calls the lifecycle hooks in a fixed order
// (see Application) and owns the routines a component starts: they end when the component is
// destroyed or its node is deactivated.

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

#include <string_view>

namespace engine {

class SerializedFields;

class Component : public Object {
public:
    Component();
    ~Component() override;

    Node& GetNode() const { return *_node; }
    Node* NodePtr() const { return _node; }
    template <typename T>
    T* GetComponent() const { return _node->GetComponent<T>(); }

    // A disabled component gets no Update/LateUpdate; its node may still be active.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an active node.
    bool IsActiveAndEnabled() const;

    // --- Routines ------------------------------------------------------------------------------
    // Runs the routine at once up to its first suspension, then resumes it each frame it is ready.
    // A routine started on an inactive component is not run at all (an empty handle is returned).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // --- Scene data ----------------------------------------------------------------------------
    // Fills serialised fields from scene data; references to other objects resolve after the whole
    // scene has been built. The default reads nothing.
    virtual void Deserialize(SerializedFields& fields);

protected:
    // --- Lifecycle hooks -----------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Application;
    friend class RoutineScheduler;

    Node* _node { nullptr };
    bool _enabled { true };
    bool _awoken { false };
    bool _started { false };
    bool _enabledCalled { false };
};

} // namespace engine
