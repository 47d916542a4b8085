#pragma once
// TrelixParticlePlaceholder: what an authored node carries where the source scene had a particle
// system that was not converted: the source template and node it came from. No behaviour; it
// exists so that scenes carrying it load cleanly.

#include "engine/core/Component.h"

#include <string>

namespace TrelixPort {

class TrelixParticlePlaceholder : public engine::Component {
public:
    void Deserialize(engine::SerializedFields& fields) override;

    std::string sourcePrefab;
    std::string sourceNodeId;
};

} // namespace TrelixPort
