#pragma once
// TrelixCocosSourceMetadata: where a converted authored node came from. The values arrive with the
// scene data and no code writes them; the button feedback matches its profiles through them.

#include "engine/core/Component.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TrelixPort {

class TrelixCocosSourceMetadata : public engine::Component {
public:
    std::string sourcePrefab;                  // the source scene or reusable node tree
    std::string sourceNodeId;                  // the node's id in that source; may be empty
    std::vector<std::string> sourceComponents; // component types the node had there, e.g. "cc.Button"
    std::vector<std::string> sourceAnimations; // animation clips it had there; carried, not read
    bool HadComponent(std::string_view type) const {
        return std::find(sourceComponents.begin(), sourceComponents.end(), type) != sourceComponents.end();
    }

    void Deserialize(engine::SerializedFields& fields) override;
    std::unique_ptr<engine::Component> Clone() const override {
        auto copy = std::make_unique<TrelixCocosSourceMetadata>();
        copy->sourcePrefab = sourcePrefab;
        copy->sourceNodeId = sourceNodeId;
        copy->sourceComponents = sourceComponents;
        copy->sourceAnimations = sourceAnimations;
        return copy;
    }
};

} // namespace TrelixPort
