#pragma once
// Component: behaviour attached to a node. The engine calls the lifecycle hooks in a fixed order
// (see engine/app/FrameLoop.h) and owns the routines a component starts: they end when the component is
// destroyed or its node is deactivated. Disabling the component alone does not end them.

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <source_location>
#include <string_view>

namespace engine {

class SerializedFields;

namespace detail {
// What the lifecycle keeps on each component.
struct ComponentLife {
    RoutineState* routines{nullptr}; // intrusive list of the routines it owns
    std::size_t registryIndex{0};    // place in the creation-ordered component list
    bool awoken{false};
    bool started{false};
    bool enabledCalled{false}; // OnEnable ran and OnDisable has not: active and enabled
    bool destroyCalled{false};
};
enum class Hook { Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy };
} // namespace detail

class Component : public Object {
public:
    Component();
    ~Component() override;

    Node& GetNode() const { return *_node; }
    Node* NodePtr() const { return _node; }
    template <typename T> T* GetComponent() const { return _node->GetComponent<T>(); }

    // A disabled component gets no Start/Update/LateUpdate; its node may still be active.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an active node.
    bool IsActiveAndEnabled() const;

    // --- Routines ------------------------------------------------------------------------------
    // Runs the routine at once up to its first suspension, then resumes it each frame it is ready.
    // A routine started on a component whose node is inactive is not run at all (an empty handle
    // is returned and a warning logged).
    // `where` (the caller's place in the source, by default) names the routine when it fails.
    RoutineHandle StartRoutine(Routine routine, std::source_location where = std::source_location::current());
    // Ends the routine if it runs on this component; the handle reads as empty afterwards.
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    int RunningRoutineCount() const;

    // --- Scene data ----------------------------------------------------------------------------
    // Fills serialised fields from scene data; references to other objects resolve after the whole
    // scene has been built, before Awake. The default reads nothing.
    virtual void Deserialize(SerializedFields& fields);

    // --- Copies --------------------------------------------------------------------------------
    // A new, unattached component with this one's settings (what scene data or code configured,
    // not its running state), for Node::Instantiate. Null, the default, when the type has no copy.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    // A small tag a layer gives the component types its walks look for, so a walk over every
    // component of a tree needs no dynamic_cast (0: untagged; the values are the layer's own).
    std::uint8_t KindTag() const { return _kindTag; }

    // --- Engine-internal -----------------------------------------------------------------------
    detail::ComponentLife& Life(detail::LifecycleKey) { return _life; }
    const detail::ComponentLife& Life(detail::LifecycleKey) const { return _life; }
    void Call(detail::LifecycleKey, detail::Hook hook);
    void SetNode(detail::TreeKey, Node* node) { _node = node; }

protected:
    void SetKindTag(std::uint8_t tag) { _kindTag = tag; }

    // --- Lifecycle hooks -----------------------------------------------------------------------
    // Awake: once, when the component first sits on an active node (inside AddComponent, or when
    //        a scene's nodes come alive, after every field and reference is filled).
    // OnEnable/OnDisable: each time the component becomes active-and-enabled or stops being so.
    // Start: once, before the first Update. OnDestroy: at deletion, if Awake ran.
    // NOTE: never call Component::Update() or Component::LateUpdate() from an override: reaching
    // the base version tells the engine the hook is not overridden, and it stops calling it.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    Node* _node{nullptr};
    bool _enabled{true};
    std::uint8_t _kindTag{0};
    detail::ComponentLife _life;
};

} // namespace engine
