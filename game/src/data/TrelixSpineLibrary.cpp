/*
 * Turns a JSON record into a list of spine bindings and answers lookups by key. Load registers the
 * loader and then requests the library; the loader reads the file's text and hands it to Parse,
 * which builds the bindings and loads their skeletons. Find and FindInLanguage then search that
 * list and return pointers into it, so a result must not outlive the library.
 */
#include "data/TrelixSpineLibrary.h"

#include "engine/assets/Files.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"

#include <mutex>
#include <sstream>

namespace TrelixPort {

namespace {

// Folds only ASCII letters, so other bytes must match exactly. The size check also keeps b[i] in
// range.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

} // namespace

std::shared_ptr<TrelixSpineLibrary> TrelixSpineLibrary::Load() {
    // Must come first, so that the loader is known when the load below needs it.
    RegisterLoader();
    return engine::Resources::Load<TrelixSpineLibrary>(ResourcePath);
}

void TrelixSpineLibrary::RegisterLoader() {
    static std::once_flag once;
    // Repeated or concurrent calls to Load register the loader a single time.
    std::call_once(once, [] {
        engine::Resources::RegisterLoader<TrelixSpineLibrary>(
            {".json"}, [](const std::string& file) -> std::shared_ptr<engine::Asset> {
                std::string error;
                auto text = engine::Files::ReadText(file, &error);
                if (!text) {
                    engine::Log::Error(error);
                    return nullptr;
                }
                auto library = Parse(*text, &error);
                if (!library) engine::Log::Error(file + ": " + error);
                return library;
            });
    });
}

std::shared_ptr<TrelixSpineLibrary> TrelixSpineLibrary::Parse(std::string_view json, std::string* error) {
    auto record = engine::ReadRecordFile<SpineLibraryRecord>(json, ResourcePath, error);
    if (!record) return nullptr;
    auto library = std::make_shared<TrelixSpineLibrary>();
    library->_skeletonGraphicMaterial = record->skeletonGraphicMaterial;
    library->_bindings.reserve(record->bindings.size());
    for (const SpineBindingRecord& r : record->bindings) {
        TrelixSpineBinding binding;
        binding.key = r.key;
        // The record reader cannot tell an absent field from an empty one; an empty animation
        // name or a zero scale would make the binding useless, so both take the documented defaults.
        if (!r.idleAnimation.empty()) binding.idleAnimation = r.idleAnimation;
        if (!r.runAnimation.empty()) binding.runAnimation = r.runAnimation;
        // Copied even when empty, unlike the two names above.
        binding.calmAnimation = r.calmAnimation;
        if (r.uiScale != 0) binding.uiScale = r.uiScale;
        if (!r.skeletonData.empty()) {
            binding.skeletonData = engine::Resources::Load<engine::SkeletonData>(r.skeletonData);
            if (!binding.skeletonData)
                engine::Log::Once(engine::LogLevel::Warning, "spine.missing:" + r.skeletonData,
                                  "The skeleton \"" + r.skeletonData + "\" of \"" + r.key +
                                      "\" was not found; the animal shows its still picture.");
        }
        // A binding whose skeleton failed to load is kept, with a null skeletonData.
        library->_bindings.push_back(std::move(binding));
    }
    return library;
}

const TrelixSpineBinding* TrelixSpineLibrary::Find(std::string_view key) const {
    if (key.empty()) return nullptr;
    // Two keys borrow another animal's binding: "Tu" finds "zhu_red", and an entry stored as "tu"
    // is not reached. Among duplicate keys the first wins.
    if (EqualsIgnoreCase(key, "cangshu")) key = "yang";
    if (EqualsIgnoreCase(key, "tu")) key = "zhu_red";
    for (const TrelixSpineBinding& binding : _bindings)
        if (!binding.key.empty() && EqualsIgnoreCase(binding.key, key)) return &binding;
    return nullptr;
}

// Tries the key with its language suffix, then the plain key. The aliases match whole keys, so
// "tu" in "en" looks for "tu_en" first and reaches "zhu_red" only in the fallback.
const TrelixSpineBinding* TrelixSpineLibrary::FindInLanguage(std::string_view key,
                                                             std::string_view language) const {
    const TrelixSpineBinding* own = Find(std::string(key) + "_" + std::string(language));
    return own ? own : Find(key);
}

} // namespace TrelixPort
