#pragma once
// Base of everything that has an identity and a lifetime in the engine: nodes and components.
// Other objects refer to it through Ref<T>, which reads as empty once the object is deleted.

#include "engine/core/PassKeys.h"

#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every Ref to it; cleared when the object dies.
struct Lifeline {
    Object* target{nullptr};
};
} // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // True between Destroy() and the end of the frame, when the object is really deleted. A node's
    // whole subtree reads as pending once the node is.
    bool IsPendingDestroy() const { return _pendingDestroy; }

    const std::shared_ptr<detail::Lifeline>& Lifeline() const { return _lifeline; }
    void MarkPendingDestroy(detail::TreeKey, bool pending = true) { _pendingDestroy = pending; }

private:
    std::string _name;
    std::shared_ptr<detail::Lifeline> _lifeline;
    bool _pendingDestroy{false};
};

// Queues the object (a node with its subtree, or a single component) for deletion at the end of
// the frame. Refs keep reading it until then; destroying twice or destroying null is harmless.
void Destroy(Object* object);
inline void Destroy(Object& object) {
    Destroy(&object);
}
// Queues the object for deletion once `seconds` of real (unscaled) time have passed, at the end of
// the frame in which they have; `seconds` <= 0 is Destroy(object). An object destroyed before then
// (by another Destroy or with its parent) simply drops its timer.
void Destroy(Object* object, float seconds);

} // namespace engine
