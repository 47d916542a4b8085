#pragma once
// Plain records filled from JSON by member name, with the defaults the game's data relies on:
// an absent field, or one of the wrong type, reads as 0, an empty text or an empty list; unknown
// fields are ignored; numbers are read as 32-bit floats. Text that is not JSON is an error the
// caller sees.
//
//   struct AnimalDefinition { float x {}; float y {}; float angle {}; std::string type; };
//   ENGINE_RECORD(AnimalDefinition, x, y, angle, type)
//   ...
//   auto db = engine::ReadRecord<LevelDatabase>(text);   // std::optional; nullopt on bad JSON
//
// The record must be declared with ENGINE_RECORD in the same namespace as the struct.

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

namespace json_record {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T>
concept Record = requires(T& t, const nlohmann::json& j) { EngineRecordRead(j, t); };

template <typename T>
void ReadValue(const nlohmann::json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        out = j.is_boolean() ? j.get<bool>() : false;
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Every number goes through a 32-bit float, as the data format promises.
        float f = j.is_number() ? j.get<float>() : 0.0f;
        // A value the integer cannot hold reads as the default; converting it would be undefined.
        if constexpr (std::is_integral_v<T>)
            out = std::isfinite(f) && f > static_cast<float>(std::numeric_limits<T>::min()) - 1.0f
                    && f < static_cast<float>(std::numeric_limits<T>::max())
                ? static_cast<T>(f)
                : T {};
        else
            out = static_cast<T>(f);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = j.is_string() ? j.get<std::string>() : std::string {};
    } else if constexpr (IsVector<T>::value) {
        out.clear();
        if (!j.is_array()) return;
        out.reserve(j.size());
        for (const auto& item : j) {
            typename T::value_type v {};
            ReadValue(item, v);
            out.push_back(std::move(v));
        }
    } else {
        static_assert(Record<T>, "ReadRecord: declare the type with ENGINE_RECORD");
        out = T {};
        if (j.is_object()) EngineRecordRead(j, out);
    }
}

template <typename T>
void ReadField(const nlohmann::json& obj, const char* name, T& out) {
    auto it = obj.find(name);
    if (it == obj.end()) {
        out = T {};
        return;
    }
    ReadValue(*it, out);
}

} // namespace json_record

// Parses the text and fills a T. nullopt when the text is not JSON or its root is not an object
// (the error text, when asked for, says where parsing failed).
template <typename T>
std::optional<T> ReadRecord(std::string_view text, std::string* error = nullptr) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) {
            try {
                nlohmann::json parsed = nlohmann::json::parse(text);
                *error = parsed.is_discarded() ? "not JSON" : "the root is not a JSON object";
            } catch (const nlohmann::json::parse_error& e) {
                *error = e.what();
            }
        }
        return std::nullopt;
    }
    T out {};
    json_record::ReadValue(j, out);
    return out;
}

} // namespace engine

#define ENGINE_RECORD_FIELD(field) ::engine::json_record::ReadField(j, #field, r.field);
#define ENGINE_RECORD_EXPAND(...) __VA_ARGS__
#define ENGINE_RECORD_FOR_EACH_1(m, x) m(x)
#define ENGINE_RECORD_FOR_EACH_2(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_1(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_3(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_2(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_4(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_3(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_5(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_4(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_6(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_5(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_7(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_6(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_8(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_7(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_9(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_8(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_10(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_9(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_11(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_10(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_12(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_11(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_13(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_12(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_14(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_13(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_15(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_14(m, __VA_ARGS__))
#define ENGINE_RECORD_FOR_EACH_16(m, x, ...) m(x) ENGINE_RECORD_EXPAND(ENGINE_RECORD_FOR_EACH_15(m, __VA_ARGS__))
#define ENGINE_RECORD_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, NAME, ...) NAME
#define ENGINE_RECORD_FOR_EACH(m, ...)                                                                        \
    ENGINE_RECORD_EXPAND(ENGINE_RECORD_PICK(__VA_ARGS__, ENGINE_RECORD_FOR_EACH_16, ENGINE_RECORD_FOR_EACH_15, \
        ENGINE_RECORD_FOR_EACH_14, ENGINE_RECORD_FOR_EACH_13, ENGINE_RECORD_FOR_EACH_12,                       \
        ENGINE_RECORD_FOR_EACH_11, ENGINE_RECORD_FOR_EACH_10, ENGINE_RECORD_FOR_EACH_9,                        \
        ENGINE_RECORD_FOR_EACH_8, ENGINE_RECORD_FOR_EACH_7, ENGINE_RECORD_FOR_EACH_6, ENGINE_RECORD_FOR_EACH_5, \
        ENGINE_RECORD_FOR_EACH_4, ENGINE_RECORD_FOR_EACH_3, ENGINE_RECORD_FOR_EACH_2,                          \
        ENGINE_RECORD_FOR_EACH_1)(m, __VA_ARGS__))

// Declares how a plain struct is filled from a JSON object, one member name per field.
#define ENGINE_RECORD(Type, ...)                                                        \
    inline void EngineRecordRead([[maybe_unused]] const nlohmann::json& j, Type& r) {   \
        ENGINE_RECORD_FOR_EACH(ENGINE_RECORD_FIELD, __VA_ARGS__)                        \
    }
