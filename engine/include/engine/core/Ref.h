#pragma once
// Ref<T>: a weak handle to an Object. It reads as empty once the object has been deleted, so code
// that holds nodes or components across frames checks it before use: `if (!spark) return;`.

#include "engine/core/Object.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _lifeline(object ? object->Lifeline() : nullptr), _object(object) {}
    Ref(T& object) : Ref(&object) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The object, or null once it has been deleted.
    T* Get() const { return _lifeline && _lifeline->target ? _object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() {
        _lifeline.reset();
        _object = nullptr;
    }

private:
    std::shared_ptr<detail::Lifeline> _lifeline;
    T* _object{nullptr};
};

} // namespace engine
