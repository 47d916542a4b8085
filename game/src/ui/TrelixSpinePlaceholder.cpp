/*
 * Fills the skeleton source, animation name and loop flag from serialized scene fields of the same
 * names.
 */
#include "ui/TrelixSpinePlaceholder.h"

#include "engine/scene/SerializedFields.h"

namespace TrelixPort {

void TrelixSpinePlaceholder::Deserialize(engine::SerializedFields& fields) {
    fields.Read("skeletonSource", skeletonSource);
    fields.Read("animationName", animationName);
    fields.Read("loop", loop);
}

} // namespace TrelixPort
