/*
 * Fills the record from serialized scene fields; each key must match the name under which the
 * converted data stores it.
 */
#include "ui/TrelixCocosSourceMetadata.h"

#include "engine/scene/SerializedFields.h"

namespace TrelixPort {

void TrelixCocosSourceMetadata::Deserialize(engine::SerializedFields& fields) {
    fields.Read("sourcePrefab", sourcePrefab);
    fields.Read("sourceNodeId", sourceNodeId);
    fields.Read("sourceComponents", sourceComponents);
    fields.Read("sourceAnimations", sourceAnimations);
}

} // namespace TrelixPort
