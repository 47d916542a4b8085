#pragma once
// TrelixCollectionData: the pet catalog read once from "Trelix/Data/collection" and shared,
// read-only, for the rest of the run. Pet number n is both the item with id n and the n-th item.

#include "engine/assets/JsonRecord.h"

#include <string>
#include <vector>

namespace TrelixPort {

struct TrelixCollectionItem {
    int id{};
    std::string name;
    std::string description;
    std::string sprite; // resource path of the pet's picture

    // What the player reads: the string table's "pet.<id>.name" / ".description", else the
    // catalog's own text.
    std::string ShownName() const;
    std::string ShownDescription() const;
};
ENGINE_RECORD(TrelixCollectionItem, id, name, description, sprite)
ENGINE_RECORD_REQUIRED(TrelixCollectionItem, id) // the pet's number: the list must go 1, 2, ...

struct TrelixCollection {
    std::vector<TrelixCollectionItem> items;
};
ENGINE_RECORD(TrelixCollection, items)
ENGINE_RECORD_REQUIRED(TrelixCollection, items)

class TrelixCollectionData {
public:
    static constexpr const char* CatalogPath = "Trelix/Data/collection";

    // The catalog, loaded on the first call. A missing or unreadable catalog is logged once and
    // reads as empty for the whole run, so the game plays on without pets instead of failing.
    static const std::vector<TrelixCollectionItem>& Items();
};

} // namespace TrelixPort
