#pragma once
// Plain records filled from JSON by member name. An absent field reads as 0, an empty text or an
// empty list; unknown fields are ignored. Everything present must have the field's form: a value
// of the wrong type (a text where a number belongs, null, a number for a text), a number that is
// not finite as a 32-bit float, or a number an integer field cannot hold exactly is an error that
// names the field by its JSON pointer, as is text that is not a JSON object.
//
//   struct AnimalDefinition { float x {}; float y {}; float angle {}; std::string type; };
//   ENGINE_RECORD(AnimalDefinition, x, y, angle, type)
//   ...
//   auto db = engine::ReadRecord<LevelDatabase>(text, &error);  // std::optional; nullopt on an error
//
// The record must be declared with ENGINE_RECORD in the same namespace as the struct.

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

namespace json_record {

template <typename T> struct IsVector : std::false_type {};
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type {};

struct Place;
template <typename T>
concept Record = requires(T& t, const nlohmann::json& j, const Place& at) {
    EngineRecordRead(j, t, at);
};

// Where a value sits, as a chain up to the root; spelt out only when something is wrong there.
struct Place {
    const Place* parent{nullptr};
    const char* field{nullptr}; // a member name, or null for a list index
    std::size_t index{0};

    std::string Pointer() const {
        std::string up = parent ? parent->Pointer() : std::string();
        if (!parent) return up;
        return up + "/" + (field ? std::string(field) : std::to_string(index));
    }
};

// A value that does not have its field's form; ReadRecord turns it into the error text.
struct FormError {
    std::string message;
};

[[noreturn]] inline void Refuse(const Place& at, const char* expected) {
    std::string where = at.Pointer();
    throw FormError{(where.empty() ? std::string("the root") : where) + ": expected " + expected};
}

template <typename T> void ReadValue(const nlohmann::json& j, T& out, const Place& at) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) Refuse(at, "true or false");
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number()) Refuse(at, "a whole number");
        double d = j.get<double>();
        // Bounds as doubles: every 32-bit integer is exact there, so the cast below is defined.
        if (!(d == std::trunc(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
              d <= static_cast<double>(std::numeric_limits<T>::max())))
            Refuse(at, "a whole number the field can hold");
        out = static_cast<T>(d);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) Refuse(at, "a number");
        // Every number goes through a 32-bit float, as the data format promises.
        float f = static_cast<float>(j.get<double>());
        if (!std::isfinite(f)) Refuse(at, "a number within the range of a 32-bit float");
        out = static_cast<T>(f);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) Refuse(at, "a text");
        out = j.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) Refuse(at, "a list");
        out.clear();
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type v{};
            ReadValue(j[i], v, Place{&at, nullptr, i});
            out.push_back(std::move(v));
        }
    } else {
        static_assert(Record<T>, "ReadRecord: declare the type with ENGINE_RECORD");
        if (!j.is_object()) Refuse(at, "an object");
        out = T{};
        EngineRecordRead(j, out, at);
    }
}

template <typename T>
void ReadField(const nlohmann::json& obj, const char* name, T& out, const Place& parent) {
    auto it = obj.find(name);
    if (it == obj.end()) {
        out = T{};
        return;
    }
    ReadValue(*it, out, Place{&parent, name, 0});
}

} // namespace json_record

// Parses the text and fills a T. nullopt when the text is not JSON, its root is not an object or
// a field does not have its form; the error text, when asked for, says where.
template <typename T> std::optional<T> ReadRecord(std::string_view text, std::string* error = nullptr) {
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        T out{};
        json_record::ReadValue(j, out, json_record::Place{});
        return out;
    } catch (const nlohmann::json::exception& e) {
        // parse_error, and out_of_range for a number beyond a double (1e400).
        if (error) *error = e.what();
    } catch (const json_record::FormError& e) {
        if (error) *error = e.message;
    }
    return std::nullopt;
}

} // namespace engine

#define ENGINE_RECORD_FIELD(field) ::engine::json_record::ReadField(j, #field, r.field, at);
#define ENGINE_RECORD_EXPAND(...) __VA_ARGS__
#define ENGINE_RECORD_FOR_EACH_1(m, x) m(x)
#define ENGINE_RECORD_FOR_EACH_2(m, x, ...)                                                                  \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_1(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_3(m, x, ...)                                                                  \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_2(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_4(m, x, ...)                                                                  \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_3(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_5(m, x, ...)                                                                  \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_4(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_6(m, x, ...)                                                                  \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_5(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_7(m, x, ...)                                                                  \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_6(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_8(m, x, ...)                                                                  \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_7(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_9(m, x, ...)                                                                  \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_8(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_10(m, x, ...)                                                                 \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_9(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_11(m, x, ...)                                                                 \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_10(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_12(m, x, ...)                                                                 \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_11(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_13(m, x, ...)                                                                 \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_12(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_14(m, x, ...)                                                                 \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_13(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_15(m, x, ...)                                                                 \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_14(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_16(m, x, ...)                                                                 \
    m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_15(m, __VA_ARGS__))
#define ENGINE_RECORD_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, NAME, ...) \
    NAME
#define ENGINE_RECORD_FOR_EACH(m, ...)                                                                       \
    ENGINE_RECORD_EXPAND(                                                                                    \
        ENGINE_RECORD_PICK(__VA_ARGS__, ENGINE_RECORD_FOR_EACH_16, ENGINE_RECORD_FOR_EACH_15,                \
                           ENGINE_RECORD_FOR_EACH_14, ENGINE_RECORD_FOR_EACH_13, ENGINE_RECORD_FOR_EACH_12,  \
                           ENGINE_RECORD_FOR_EACH_11, ENGINE_RECORD_FOR_EACH_10, ENGINE_RECORD_FOR_EACH_9,   \
                           ENGINE_RECORD_FOR_EACH_8, ENGINE_RECORD_FOR_EACH_7, ENGINE_RECORD_FOR_EACH_6,     \
                           ENGINE_RECORD_FOR_EACH_5, ENGINE_RECORD_FOR_EACH_4, ENGINE_RECORD_FOR_EACH_3,     \
                           ENGINE_RECORD_FOR_EACH_2, ENGINE_RECORD_FOR_EACH_1)(m, __VA_ARGS__))

// Declares how a plain struct is filled from a JSON object, one member name per field.
#define ENGINE_RECORD(Type, ...)                                                                             \
    inline void EngineRecordRead([[maybe_unused]] const nlohmann::json& j, Type& r,                          \
                                 [[maybe_unused]] const ::engine::json_record::Place& at) {                  \
        ENGINE_RECORD_FOR_EACH(ENGINE_RECORD_FIELD, __VA_ARGS__)                                             \
    }
