#pragma once
// TrelixSpinePlaceholder: what an authored node carries where the source scene showed a skeleton
// animation. The game reads none of it; it keeps the source's intent with the node so the scene
// loads cleanly and a later tool can restore the animation.

#include "engine/core/Component.h"

#include <string>

namespace TrelixPort {

class TrelixSpinePlaceholder : public engine::Component {
public:
    void Deserialize(engine::SerializedFields& fields) override;

    std::string skeletonSource;
    std::string animationName;
    bool loop{true};
};

} // namespace TrelixPort
