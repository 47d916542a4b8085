#pragma once
// The tags of the UI component types the canvas walk looks for (Component::KindTag).

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {

enum class UiKind : std::uint8_t { None, Graphic, Mask, Canvas, CanvasGroup };

// The component as T when its tag is T's kind (T::Kind), else null: cheaper than a dynamic_cast on
// the paths every drawn frame walks.
template <typename T> T* AsKind(Component* c) {
    return c->KindTag() == static_cast<std::uint8_t>(T::Kind) ? static_cast<T*>(c) : nullptr;
}
template <typename T> const T* AsKind(const Component* c) {
    return c->KindTag() == static_cast<std::uint8_t>(T::Kind) ? static_cast<const T*>(c) : nullptr;
}

} // namespace engine
