// The registry of component types by name.

#include "engine/scene/ComponentRegistry.h"

#include "engine/core/TypeName.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine {

namespace {
// The transparent comparator lets Create look up a string_view without building a string. The
// second map goes the other way, from type to name.
struct Registry {
    std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    std::unordered_map<std::type_index, std::string> names;
};

// Built on first use, so registrations made during static initialisation find it ready.
Registry& R() {
    static Registry registry;
    return registry;
}
} // namespace

// The name is copied into the first map before it is moved into the second. Registering a name
// again replaces its factory.
void ComponentRegistry::Register(std::string name, std::type_index type, Factory factory) {
    R().names[type] = name;
    R().factories[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = R().factories.find(name);
    return it == R().factories.end() ? nullptr : it->second();
}

std::string ComponentRegistry::NameOf(std::type_index type) {
    if (auto it = R().names.find(type); it != R().names.end()) return it->second;
    return TypeName(type);
}

std::string ComponentRegistry::NameOf(const Component& component) {
    // typeid on a reference gives the object's actual class, not Component.
    return NameOf(typeid(component));
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, factory] : R().factories)
        names.push_back(name);
    return names;
}

} // namespace engine
