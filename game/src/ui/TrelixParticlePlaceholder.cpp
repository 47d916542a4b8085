/*
 * Fills two strings naming a particle system's origin from scene fields of the same names.
 */
#include "ui/TrelixParticlePlaceholder.h"

#include "engine/scene/SerializedFields.h"

namespace TrelixPort {

void TrelixParticlePlaceholder::Deserialize(engine::SerializedFields& fields) {
    fields.Read("sourcePrefab", sourcePrefab);
    fields.Read("sourceNodeId", sourceNodeId);
}

} // namespace TrelixPort
