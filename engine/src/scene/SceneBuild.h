#pragma once
// Engine-internal: the state of one scene being built from JSON, shared by the loader and the
// SerializedFields it hands to components. Not a public header.

#include "engine/scene/SceneManager.h"
#include "engine/scene/SerializedFields.h"

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine::detail {

struct SceneBuild {
    struct PendingReference {
        std::string pointer;  // of the field, for messages
        std::string owner;    // path of the node whose component holds the field
        std::string path;     // the node path the field names
        std::type_index type; // what the field expects
        std::function<bool(Node&)> bind;
    };

    std::string file; // names the file in every message
    Scene* scene{nullptr};
    std::vector<std::string> errors;
    std::vector<PendingReference> references;
    std::string currentNode; // path of the node being built

    void Error(const std::string& pointer, const std::string& message, const std::string& node) {
        errors.push_back(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message +
                         (node.empty() ? "" : " (node \"" + node + "\")"));
    }
};

// A JSON pointer segment with '~' and '/' escaped.
std::string PointerSegment(std::string_view name);

} // namespace engine::detail
