#pragma once
// The serialised fields of one component in a scene file, handed to Component::Deserialize.
//
//   void Text::Deserialize(engine::SerializedFields& f) {
//       f.Read("text", _text);                 // absent: the member keeps its default
//       f.Read("fontSize", _fontSize);
//       f.Read("color", _color);               // "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1
//       f.ReadResourcePath("font", _fontPath); // "Trelix/Fonts/NotoSansSC"
//       f.ReadEnum("alignment", _alignment, { { "left", Align::Left }, { "center", Align::Center } });
//       f.Read("target", _target);             // Ref<Node> or Ref<SomeComponent>: "Canvas/Panel/Bar"
//   }
//
// An absent field leaves the member as it is. A field of the wrong type, a malformed value or a
// reference that does not resolve is a fault of the scene file: the load fails with a message that
// names the file, the JSON pointer of the field and the node. References are node paths from the
// scene's roots (the first segment names a root); they resolve after the whole scene is built,
// before any Awake. For a component type the reference is the first such component on that node.

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct SceneBuild;
}

class SerializedFields {
public:
    // `pointer` is the JSON pointer of the fields object in its file, for messages.
    explicit SerializedFields(const nlohmann::json& fields, std::string pointer = {},
                              detail::SceneBuild* build = nullptr);

    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    // The raw value (for structures a component reads itself), or null when absent.
    const nlohmann::json* Find(std::string_view name) const;

    // Each Read returns true when the field was present and valid.
    bool Read(std::string_view name, float& out);
    bool Read(std::string_view name, int& out);
    bool Read(std::string_view name, bool& out);
    bool Read(std::string_view name, std::string& out);
    bool Read(std::string_view name, Color& out);
    bool Read(std::string_view name, Vec2& out);
    bool Read(std::string_view name, Vec3& out); // [x, y, z]; [x, y] keeps z
    bool Read(std::string_view name, Rect& out); // [x, y, width, height]
    bool Read(std::string_view name, std::vector<float>& out);
    bool Read(std::string_view name, std::vector<std::string>& out);
    // A resource path: relative, '/'-separated, no ".." segment; "" means none.
    bool ReadResourcePath(std::string_view name, std::string& out);

    template <typename E>
    bool ReadEnum(std::string_view name, E& out,
                  std::initializer_list<std::pair<std::string_view, E>> names) {
        std::string text;
        if (!ReadText(name, text)) return false;
        for (auto& [n, value] : names)
            if (n == text) {
                out = value;
                return true;
            }
        std::string known;
        for (auto& entry : names)
            known += (known.empty() ? "\"" : ", \"") + std::string(entry.first) + "\"";
        Fail(name, "unknown value \"" + text + "\" (expected one of " + known + ")");
        return false;
    }

    // A node, or a component found on the node; null in the file clears the reference.
    template <typename T> bool Read(std::string_view name, Ref<T>& out) {
        return Defer(
            name, typeid(T),
            [&out](Node& node) {
                if constexpr (std::is_same_v<T, Node>) {
                    out = &node;
                    return true;
                } else {
                    out = node.GetComponent<T>();
                    return static_cast<bool>(out);
                }
            },
            [&out] { out.Reset(); });
    }
    template <typename T> bool Read(std::string_view name, std::vector<Ref<T>>& out) {
        const nlohmann::json* v = Find(name);
        if (!v) return false;
        if (!v->is_array()) return Fail(name, "expected a list of node paths");
        out.assign(v->size(), Ref<T>{});
        bool ok = true;
        for (size_t i = 0; i < v->size(); ++i) {
            Ref<T>* slot = &out[i];
            ok = DeferPath(
                     std::string(name) + "/" + std::to_string(i), (*v)[i], typeid(T),
                     [slot](Node& node) {
                         if constexpr (std::is_same_v<T, Node>) {
                             *slot = &node;
                             return true;
                         } else {
                             *slot = node.GetComponent<T>();
                             return static_cast<bool>(*slot);
                         }
                     },
                     [slot] { slot->Reset(); }) &&
                 ok;
        }
        return ok;
    }

    // Lets a component report a value it finds wrong; the scene load fails with this message.
    bool Fail(std::string_view name, std::string_view message);
    const std::vector<std::string>& Errors() const { return _errors; }

private:
    using Bind = std::function<bool(Node&)>;
    bool ReadText(std::string_view name, std::string& out);
    bool Defer(std::string_view name, std::type_index type, Bind bind, std::function<void()> clear);
    bool DeferPath(std::string field, const nlohmann::json& value, std::type_index type, Bind bind,
                   std::function<void()> clear);

    const nlohmann::json& _fields;
    std::string _pointer;
    detail::SceneBuild* _build;
    std::vector<std::string> _errors;
};

} // namespace engine
