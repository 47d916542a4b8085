#pragma once
// The names of C++ types as messages show them: unqualified ("engine::Text" → "Text").

#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

// The demangled, unqualified name of the type.
std::string TypeName(std::type_index type);

namespace detail {
inline std::string UnqualifiedName(std::string_view qualified) {
    const size_t colon = qualified.rfind(':');
    return std::string(colon == std::string_view::npos ? qualified : qualified.substr(colon + 1));
}
} // namespace detail

} // namespace engine
