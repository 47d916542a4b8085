#pragma once
// Plain records filled from JSON by member name. An absent field reads as 0, an empty text or an
// empty list, unless the record declares it required; unknown fields are ignored. Everything
// present must have the field's form: a value of the wrong type (a text where a number belongs,
// null, a number for a text), a number that is not finite as a 32-bit float, or a number an integer
// field cannot hold exactly is an error that names the field by its JSON pointer, as is a missing
// required field and text that is not a JSON object.
//
// The reader also names by JSON pointer what it finds doubtful but not wrong: keys no field reads
// (a typo would otherwise fall back to the default unseen) and keys an object holds twice (the
// last one is read). ReadRecordFile logs them as one warning, once per source.
//
//   struct AnimalDefinition { float x {}; float y {}; float angle {}; std::string type; };
//   ENGINE_RECORD(AnimalDefinition, x, y, angle, type)
//   ENGINE_RECORD_REQUIRED(AnimalDefinition, type)      // optional: fields that must be present
//   ...
//   auto db = engine::ReadRecordFile<LevelDatabase>(text, "Trelix/Data/levels.json", &error);
//   // std::optional; nullopt on an error
//
// ReadRecord itself logs nothing and needs only this header (the level tool links no engine).
//
// The record must be declared with ENGINE_RECORD (and ENGINE_RECORD_REQUIRED) in the same
// namespace as the struct.

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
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

// What a read found doubtful but not wrong, by JSON pointer.
struct Doubts {
    std::vector<std::string> unknown;    // keys no field of their record reads
    std::vector<std::string> duplicated; // keys an object holds more than once
};

// Where a value sits, as a chain up to the root; spelt out only when something is wrong there.
struct Place {
    const Place* parent{nullptr};
    const char* field{nullptr}; // a member name, or null for a list index
    std::size_t index{0};
    Doubts* doubts{nullptr}; // set on the root only

    std::string Pointer() const {
        std::string up = parent ? parent->Pointer() : std::string();
        if (!parent) return up;
        return up + "/" + (field ? std::string(field) : std::to_string(index));
    }
    Doubts* Root() const { return parent ? parent->Root() : doubts; }
};

// A key as a JSON pointer's step ("~" and "/" escaped), cut short past 60 bytes.
inline std::string PointerStep(std::string_view key) {
    constexpr std::size_t Longest = 60;
    std::string step = "/";
    for (char c : key.substr(0, Longest))
        step += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    if (key.size() > Longest) {
        while (!step.empty() && (static_cast<unsigned char>(step.back()) & 0xC0) == 0x80)
            step.pop_back();
        step += "...";
    }
    return step;
}

// Parses the text as JSON, noting every key an object holds twice (the parser keeps the last).
inline nlohmann::json ParseNotingDuplicates(std::string_view text, Doubts& doubts) {
    struct Open {
        bool object;
        std::string pointer;
        std::size_t index{0};            // lists: the next element's index
        std::string key{};               // objects: the key of the value being read
        std::vector<std::string> keys{}; // objects: the keys seen
    };
    std::vector<Open> open;
    using Event = nlohmann::json::parse_event_t;
    auto watch = [&](int, Event event, nlohmann::json& parsed) {
        switch (event) {
        case Event::object_start:
        case Event::array_start: {
            std::string pointer;
            if (!open.empty())
                pointer =
                    open.back().pointer + (open.back().object ? PointerStep(open.back().key)
                                                              : "/" + std::to_string(open.back().index));
            open.push_back(Open{event == Event::object_start, std::move(pointer)});
            break;
        }
        case Event::key: {
            Open& object = open.back();
            object.key = parsed.get<std::string>();
            if (std::find(object.keys.begin(), object.keys.end(), object.key) != object.keys.end())
                doubts.duplicated.push_back(object.pointer + PointerStep(object.key));
            else
                object.keys.push_back(object.key);
            break;
        }
        case Event::object_end:
        case Event::array_end:
            open.pop_back();
            if (!open.empty() && !open.back().object) ++open.back().index;
            break;
        case Event::value:
            if (!open.empty() && !open.back().object) ++open.back().index;
            break;
        }
        return true;
    };
    return nlohmann::json::parse(text, watch);
}

// Notes the keys of `object` that are none of `fields`.
inline void NoteUnknownKeys(const nlohmann::json& object, std::span<const char* const> fields,
                            const Place& at) {
    Doubts* doubts = at.Root();
    if (!doubts) return;
    for (const auto& item : object.items())
        if (std::find_if(fields.begin(), fields.end(), [&](const char* f) { return item.key() == f; }) ==
            fields.end())
            doubts->unknown.push_back(at.Pointer() + PointerStep(item.key()));
}

// The doubts as one bounded line ("" when there are none).
inline std::string DescribeDoubts(const Doubts& doubts) {
    constexpr std::size_t Listed = 10;
    auto list = [&](const std::vector<std::string>& pointers) {
        std::string text;
        for (std::size_t i = 0; i < pointers.size() && i < Listed; ++i)
            text += (i ? ", " : "") + pointers[i];
        if (pointers.size() > Listed) text += " and " + std::to_string(pointers.size() - Listed) + " more";
        return text;
    };
    std::string line;
    if (!doubts.unknown.empty()) line = "unknown keys, ignored: " + list(doubts.unknown);
    if (!doubts.duplicated.empty())
        line += (line.empty() ? "" : "; ") + std::string("keys given twice, the last one read: ") +
                list(doubts.duplicated);
    return line;
}

// A value that does not have its field's form; ReadRecord turns it into the error text.
struct FormError {
    std::string message;
};

[[noreturn]] inline void Refuse(const Place& at, const char* expected) {
    std::string where = at.Pointer();
    throw FormError{(where.empty() ? std::string("the root") : where) + ": expected " + expected};
}

[[noreturn]] inline void RefuseMissing(const Place& at) {
    throw FormError{at.Pointer() + ": missing; the field is required"};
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
        if constexpr (requires { EngineRecordRequired(static_cast<const T*>(nullptr)); }) {
            for (const char* name : EngineRecordRequired(static_cast<const T*>(nullptr)))
                if (!j.contains(name)) RefuseMissing(Place{&at, name, 0});
        }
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

// Parses the text and fills a T. nullopt when the text is not JSON, its root is not an object, a
// required field is missing or a field does not have its form; the error text, when asked for,
// says where. `doubts`, when asked for, receives the unknown and twice-given keys of a record that
// was read, as one line ("" when there are none).
template <typename T>
std::optional<T> ReadRecord(std::string_view text, std::string* error = nullptr,
                            std::string* doubts = nullptr) {
    try {
        json_record::Doubts found;
        nlohmann::json j = json_record::ParseNotingDuplicates(text, found);
        T out{};
        json_record::ReadValue(j, out, json_record::Place{.doubts = &found});
        if (doubts) *doubts = json_record::DescribeDoubts(found);
        return out;
    } catch (const nlohmann::json::exception& e) {
        // parse_error, and out_of_range for a number beyond a double (1e400).
        if (error) *error = e.what();
    } catch (const json_record::FormError& e) {
        if (error) *error = e.message;
    }
    return std::nullopt;
}

// ReadRecord for the text of a file or resource named `source`: its doubts are logged as one
// warning, once per source for the run.
template <typename T>
std::optional<T> ReadRecordFile(std::string_view text, std::string_view source,
                                std::string* error = nullptr) {
    std::string doubts;
    std::optional<T> record = ReadRecord<T>(text, error, &doubts);
    if (!doubts.empty())
        Log::Once(LogLevel::Warning, "record-doubts:" + std::string(source),
                  std::string(source) + ": " + doubts);
    return record;
}

} // namespace engine

#define ENGINE_RECORD_FIELD(field) ::engine::json_record::ReadField(j, #field, r.field, at);
#define ENGINE_RECORD_NAME(field) #field,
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
        static constexpr const char* fields[] = {ENGINE_RECORD_FOR_EACH(ENGINE_RECORD_NAME, __VA_ARGS__)};   \
        ::engine::json_record::NoteUnknownKeys(j, fields, at);                                               \
    }

// Declares the fields of a record that must be present (by member name); a missing one is an error.
#define ENGINE_RECORD_REQUIRED(Type, ...)                                                                    \
    inline std::span<const char* const> EngineRecordRequired(const Type*) {                                  \
        static constexpr const char* required[] = {ENGINE_RECORD_FOR_EACH(ENGINE_RECORD_NAME, __VA_ARGS__)}; \
        return required;                                                                                     \
    }
