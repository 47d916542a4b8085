// TrelixButtonFeedback: profile matching, binding and the press animation.
//
// Sections: profiles · binding · press tracking · animation
#include "TrelixButtonFeedback.h"


#include "TrelixCocosSourceMetadata.h"

#include "engine/assets/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/core/Time.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace TrelixPort {

// --- Profiles --------------------------------------------------------------------------------------

namespace {

using ProfileTable = std::unordered_map<std::string, ButtonFeedbackProfile>;
std::optional<ProfileTable> s_profiles;
engine::StaticReset s_reset([] { s_profiles.reset(); });

// Built on the first lookup of the process; a missing or empty file leaves it empty for good.
const ProfileTable& Profiles() {
    if (s_profiles) return *s_profiles;
    s_profiles.emplace();
    auto text = engine::Resources::Load<engine::TextAsset>(TrelixButtonFeedback::ProfilesPath);
    if (!text) return *s_profiles;
    auto file = engine::ReadRecord<ButtonFeedbackProfiles>(text->Text());
    if (!file) return *s_profiles;
    for (const auto& p : file->buttons) {
        (*s_profiles)[p.source + "|path:" + p.path] = p;
        (*s_profiles)[p.source + "|relative:" + TrelixButtonFeedback::RelativePath(p.path)] = p;
        if (!p.nodeId.empty()) (*s_profiles)[p.source + "|id:" + p.nodeId] = p;
    }
    return *s_profiles;
}

const ButtonFeedbackProfile* Lookup(const std::string& key) {
    const auto& table = Profiles();
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

} // namespace

std::string TrelixButtonFeedback::RelativePath(std::string_view path) {
    auto slash = path.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
}

const ButtonFeedbackProfile* TrelixButtonFeedback::FindProfile(const engine::Node& node) {
    auto* record = node.GetComponent<TrelixCocosSourceMetadata>();
    if (!record) return nullptr;
    const std::string& source = record->sourcePrefab;
    if (!record->sourceNodeId.empty())
        if (auto* hit = Lookup(source + "|id:" + record->sourceNodeId)) return hit;
    // The node's path inside its source: up through the parents converted from the same source.
    std::string path = node.Name();
    for (const engine::Node* parent = node.Parent(); parent; parent = parent->Parent()) {
        auto* parentRecord = parent->GetComponent<TrelixCocosSourceMetadata>();
        if (!parentRecord || parentRecord->sourcePrefab != source) break;
        path = parent->Name() + "/" + path;
    }
    if (auto* hit = Lookup(source + "|path:" + path)) return hit;
    return Lookup(source + "|relative:" + RelativePath(path));
}

} // namespace TrelixPort
