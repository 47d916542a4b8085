#pragma once
// TrelixSpineLibrary: the table that binds the game's skeleton keys ("zhu", "niu", "difficulty",
// ...) to skeleton files and the names of their idle and run animations (and of a calm one to play
// instead of the idle one when the player reduces motion). It is one resource,
// "Trelix/Spine/SpineLibrary", shared by the animals, the skin preview and the difficulty
// transition, and cached by the engine's resources like any other asset.

#include "engine/assets/JsonRecord.h"
#include "engine/assets/Resources.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SkeletonData;
}

namespace TrelixPort {

// One entry of the library. `skeletonData` is null when the file it names is missing or invalid;
// such a binding is found but draws nothing (its animals keep their sprite).
struct TrelixSpineBinding {
    std::string key;
    std::shared_ptr<const engine::SkeletonData> skeletonData;
    std::string idleAnimation{"daiji"};
    std::string runAnimation{"pao2"};
    std::string calmAnimation; // none: the idle one plays whatever the motion setting
    float uiScale{0.77f};
};

class TrelixSpineLibrary : public engine::Asset {
public:
    static constexpr const char* ResourcePath = "Trelix/Spine/SpineLibrary";

    // The library at its resource path, or null when it is missing or not a JSON object.
    static std::shared_ptr<TrelixSpineLibrary> Load();
    // Builds a library from its JSON text; skeleton files are loaded through the resources.
    // Null (with the reason in *error) when the text is not a JSON object or a binding lacks its
    // key or skeleton; unknown and twice-given keys are logged once as the library's.
    static std::shared_ptr<TrelixSpineLibrary> Parse(std::string_view json, std::string* error = nullptr);
    // Registers the ".json" loader for this asset type (idempotent; Load does it).
    static void RegisterLoader();

    // The binding for a skeleton key, ignoring case; "cangshu" is looked up as "yang" and "tu" as
    // "zhu_red". The first match in file order wins; entries without a key are skipped.
    const TrelixSpineBinding* Find(std::string_view key) const;
    // A skeleton with words drawn into it (the difficulty banner's title) has a binding per
    // language, "<key>_<language>" beside the Chinese "<key>": the one of `language`, else "<key>".
    const TrelixSpineBinding* FindInLanguage(std::string_view key, std::string_view language) const;

    const std::string& SkeletonGraphicMaterial() const { return _skeletonGraphicMaterial; }
    const std::vector<TrelixSpineBinding>& Bindings() const { return _bindings; }

private:
    std::string _skeletonGraphicMaterial;
    std::vector<TrelixSpineBinding> _bindings;
};

// The file's shape, read by the engine's record reader.
struct SpineBindingRecord {
    std::string key;
    std::string skeletonData; // resource path of a skeleton file
    std::string idleAnimation;
    std::string runAnimation;
    std::string calmAnimation;
    float uiScale{};
};
ENGINE_RECORD(SpineBindingRecord, key, skeletonData, idleAnimation, runAnimation, calmAnimation, uiScale)
// A binding has no default key or skeleton: without either it would animate nothing, unseen.
ENGINE_RECORD_REQUIRED(SpineBindingRecord, key, skeletonData)

struct SpineLibraryRecord {
    std::string skeletonGraphicMaterial;
    std::vector<SpineBindingRecord> bindings;
};
ENGINE_RECORD(SpineLibraryRecord, skeletonGraphicMaterial, bindings)

} // namespace TrelixPort
