/*
 * Reads the pet catalog on the first call to Items and keeps the result, even an empty one, until
 * the engine's static reset drops it. Load and read failures are logged and give an empty list, so
 * callers need no error path. The items' shown texts are looked up in the string table at each
 * call, so they follow the language in use while the catalog stays as read.
 */
#include "data/TrelixCollectionData.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Strings.h"
#include "engine/core/Log.h"
#include "engine/core/StaticReset.h"

#include <memory>
#include <optional>

namespace TrelixPort {

namespace {

// An unset optional means not read yet, an empty vector means read without result; the difference
// keeps a failed read from being repeated and logged at every call.
std::optional<std::vector<TrelixCollectionItem>> s_items;
// After a reset the next Items call reads again, and references handed out before it no longer
// hold.
engine::StaticReset s_reset([] { s_items.reset(); });

std::vector<TrelixCollectionItem> ReadCatalog() {
    auto text = engine::Resources::Load<engine::TextAsset>(TrelixCollectionData::CatalogPath);
    if (!text) {
        engine::Log::Error(std::string("The pet catalog ") + TrelixCollectionData::CatalogPath +
                           " was not found; the collection is empty.");
        return {};
    }
    std::string error;
    auto catalog =
        engine::ReadRecordFile<TrelixCollection>(text->Text(), TrelixCollectionData::CatalogPath, &error);
    if (!catalog) {
        engine::Log::Error(std::string("The pet catalog ") + TrelixCollectionData::CatalogPath +
                           " is not readable (" + error + "); the collection is empty.");
        return {};
    }
    if (catalog->items.empty())
        engine::Log::Error(std::string("The pet catalog ") + TrelixCollectionData::CatalogPath +
                           " holds no \"items\"; the collection is empty.");
    // Pet n is owned once n pets are collected, so an id of 0 or below would read as owned from
    // the start: such an item is left out.
    std::erase_if(catalog->items, [](const TrelixCollectionItem& item) {
        if (item.id > 0) return false;
        engine::Log::Error(std::string("The pet catalog ") + TrelixCollectionData::CatalogPath + " item \"" +
                           item.name + "\" has id " + std::to_string(item.id) +
                           "; ids start at 1, it is left out.");
        return true;
    });
    // The move is needed: `items` is a member of a local, so a plain return would copy the list.
    return std::move(catalog->items);
}

} // namespace

// For id 3 the key is "pet.3.name"; the catalog's name is passed along as the text to fall back
// on.
std::string TrelixCollectionItem::ShownName() const {
    return engine::Strings::Get("pet." + std::to_string(id) + ".name", name);
}

std::string TrelixCollectionItem::ShownDescription() const {
    return engine::Strings::Get("pet." + std::to_string(id) + ".description", description);
}

const std::vector<TrelixCollectionItem>& TrelixCollectionData::Items() {
    if (!s_items) s_items = ReadCatalog();
    return *s_items;
}

} // namespace TrelixPort
