#pragma once
// The registry of component types by name, through which scene files create components. Each
// layer registers its types from its own init function (static registration in a static library
// can be dropped by the linker, so there is none):
//
//   void RegisterUiComponents() {
//       engine::RegisterComponent<engine::Image>("Image");
//       ENGINE_REGISTER_COMPONENT(engine::Text);      // registers under "Text"
//   }
//
// Registrations are configuration, not state: they survive StaticReset, and registering a name
// again replaces the earlier entry.

#include "engine/core/Component.h"
#include "engine/core/TypeName.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static void Register(std::string name, std::type_index type, Factory factory);
    // A new, unattached component of that type, or null for an unknown name.
    static std::unique_ptr<Component> Create(std::string_view name);
    // The registered name of the component's type (or of the type), else a readable C++ name.
    static std::string NameOf(const Component& component);
    static std::string NameOf(std::type_index type);
    static std::vector<std::string> Names();
};

template <typename T> void RegisterComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>);
    ComponentRegistry::Register(std::move(name), typeid(T), [] { return std::make_unique<T>(); });
}

} // namespace engine

// Registers a type under its unqualified name ("engine::Text" → "Text").
#define ENGINE_REGISTER_COMPONENT(Type)                                                                      \
    ::engine::RegisterComponent<Type>(::engine::detail::UnqualifiedName(#Type))
