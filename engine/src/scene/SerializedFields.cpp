// Reading a component's serialised fields from scene data.

#include "engine/scene/SerializedFields.h"

#include "engine/scene/ComponentRegistry.h"
#include "scene/SceneBuild.h"

#include <cmath>

namespace engine {

using nlohmann::json;

namespace detail {
// Turns the JSON fields of one component into typed values and gathers an error text for each
// value it refuses. The Read overloads share one path: Find looks the name up, the JSON type is
// checked, and `out` is written only once the whole value has passed, so a caller's default
// survives an absent or wrong field. Both of those cases return false; only a wrong field also
// adds to _errors. References to nodes can't be read on the spot, so Defer and DeferPath queue
// them in the SceneBuild.
std::string PointerSegment(std::string_view name) {
    std::string out;
    for (char ch : name) {
        // JSON Pointer escapes: '~' has to be escaped as well, or a literal "~1" in a name would
        // read back as '/'. "a/b~c" becomes "a~1b~0c".
        if (ch == '~')
            out += "~0";
        else if (ch == '/')
            out += "~1";
        else
            out += ch;
    }
    return out;
}
} // namespace detail

namespace {
// Writes `out` as it goes, so a bad third item leaves the first two changed; callers pass a
// scratch array.
bool ReadNumbers(const json& v, float* out, size_t count) {
    if (!v.is_array() || v.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

bool ParseHexColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    // Starts past '#' and takes two digits at a time. The length is odd (7 or 9), so text[i + 1]
    // exists. "#FF8000" gives 1, 0.502, 0 and keeps the preset alpha of 1.
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color{channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// Checks segment by segment: "a//b" and a trailing '/' give an empty one, and "ui/../x" stops at
// "..". The empty path is accepted, so a field can name no resource.
bool ValidResourcePath(const std::string& path) {
    if (path.empty()) return true;
    if (path.front() == '/' || path.find('\\') != std::string::npos || path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string segment = path.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}
} // namespace

SerializedFields::SerializedFields(const json& fields, std::string pointer, detail::SceneBuild* build)
    : _fields(fields), _pointer(std::move(pointer)), _build(build) {}

// A JSON null counts as present, so the Read methods report it as a wrong type, while DeferPath
// takes it as "no reference".
const json* SerializedFields::Find(std::string_view name) const {
    if (!_fields.is_object()) return nullptr;
    auto it = _fields.find(name);
    return it == _fields.end() ? nullptr : &*it;
}

// Returns false so that a reader can report and leave in one statement. With _pointer "/nodes/2",
// the name "size" gives "/nodes/2/size: " and then the message.
bool SerializedFields::Fail(std::string_view name, std::string_view message) {
    _errors.push_back(_pointer + "/" + detail::PointerSegment(name) + ": " + std::string(message));
    return false;
}

bool SerializedFields::Read(std::string_view name, float& out) {
    const json* v = Find(name);
    if (!v) return false;
    if (!v->is_number()) return Fail(name, "expected a number");
    out = v->get<float>();
    return true;
}

bool SerializedFields::Read(std::string_view name, int& out) {
    const json* v = Find(name);
    if (!v) return false;
    // Goes through double, which holds an int exactly: 3.0 passes, 3.5 doesn't. The limit on the
    // magnitude keeps the cast to int defined and leaves -2147483647 to 2147483647.
    const double d = v->is_number() ? v->get<double>() : NAN;
    if (!v->is_number() || d != std::floor(d) || std::fabs(d) > 2147483647.0)
        return Fail(name, "expected a whole number");
    out = static_cast<int>(d);
    return true;
}

bool SerializedFields::Read(std::string_view name, bool& out) {
    const json* v = Find(name);
    if (!v) return false;
    if (!v->is_boolean()) return Fail(name, "expected true or false");
    out = v->get<bool>();
    return true;
}

bool SerializedFields::ReadText(std::string_view name, std::string& out) {
    const json* v = Find(name);
    if (!v) return false;
    if (!v->is_string()) return Fail(name, "expected a text");
    out = v->get<std::string>();
    return true;
}

bool SerializedFields::Read(std::string_view name, std::string& out) {
    return ReadText(name, out);
}

bool SerializedFields::Read(std::string_view name, Color& out) {
    const json* v = Find(name);
    if (!v) return false;
    if (v->is_string()) {
        if (ParseHexColor(v->get<std::string>(), out)) return true;
    } else if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        if (ReadNumbers(*v, c, v->size())) {
            out = Color{c[0], c[1], c[2], c[3]};
            return true;
        }
    }
    return Fail(name, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] in 0..1");
}

bool SerializedFields::Read(std::string_view name, Vec2& out) {
    const json* v = Find(name);
    if (!v) return false;
    float c[2];
    if (!ReadNumbers(*v, c, 2)) return Fail(name, "expected [x, y]");
    out = Vec2{c[0], c[1]};
    return true;
}

bool SerializedFields::Read(std::string_view name, Vec3& out) {
    const json* v = Find(name);
    if (!v) return false;
    // Two numbers are enough: z then keeps the caller's value, so [1, 2] over z = 5 reads as (1,
    // 2, 5).
    float c[3] = {0, 0, out.z};
    if (!(v->is_array() && (v->size() == 2 || v->size() == 3) && ReadNumbers(*v, c, v->size())))
        return Fail(name, "expected [x, y, z]");
    out = Vec3{c[0], c[1], c[2]};
    return true;
}

bool SerializedFields::Read(std::string_view name, Rect& out) {
    const json* v = Find(name);
    if (!v) return false;
    float c[4];
    if (!ReadNumbers(*v, c, 4)) return Fail(name, "expected [x, y, width, height]");
    out = Rect{c[0], c[1], c[2], c[3]};
    return true;
}

bool SerializedFields::Read(std::string_view name, std::vector<float>& out) {
    const json* v = Find(name);
    if (!v) return false;
    // Collected aside, so one bad item refuses the list and leaves `out` as it was. An empty array
    // is valid and empties `out`.
    std::vector<float> values;
    if (v->is_array())
        for (auto& item : *v) {
            if (!item.is_number()) return Fail(name, "expected a list of numbers");
            values.push_back(item.get<float>());
        }
    else
        return Fail(name, "expected a list of numbers");
    out = std::move(values);
    return true;
}

bool SerializedFields::Read(std::string_view name, std::vector<std::string>& out) {
    const json* v = Find(name);
    if (!v) return false;
    std::vector<std::string> values;
    if (v->is_array())
        for (auto& item : *v) {
            if (!item.is_string()) return Fail(name, "expected a list of texts");
            values.push_back(item.get<std::string>());
        }
    else
        return Fail(name, "expected a list of texts");
    out = std::move(values);
    return true;
}

bool SerializedFields::ReadResourcePath(std::string_view name, std::string& out) {
    std::string path;
    if (!ReadText(name, path)) return false;
    if (!ValidResourcePath(path))
        return Fail(name, "\"" + path + "\" is not a resource path (relative, '/'-separated, no \"..\")");
    out = std::move(path);
    return true;
}

bool SerializedFields::Defer(std::string_view name, std::type_index type, Bind bind,
                             std::function<void()> clear) {
    const json* v = Find(name);
    if (!v) return false;
    // The name is escaped here because DeferPath joins its field to the pointer unchanged.
    return DeferPath(detail::PointerSegment(name), *v, type, std::move(bind), std::move(clear));
}

bool SerializedFields::DeferPath(std::string field, const json& value, std::type_index type, Bind bind,
                                 std::function<void()> clear) {
    const std::string pointer = _pointer + "/" + field;
    // Null comes before the _build check, so a reference can be cleared even when no scene is
    // being built.
    if (value.is_null()) {
        clear();
        return true;
    }
    if (!value.is_string()) {
        _errors.push_back(pointer + ": expected a node path or null");
        return false;
    }
    if (!_build) {
        _errors.push_back(pointer + ": references resolve only while a scene is built");
        return false;
    }
    // True means queued, not resolved: the path and `bind` wait together with the node being built
    // and the pointer that a later error would need.
    _build->references.push_back(
        {pointer, _build->currentNode, value.get<std::string>(), type, std::move(bind)});
    return true;
}

} // namespace engine
