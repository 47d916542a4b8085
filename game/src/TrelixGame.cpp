#include "TrelixGame.h"

#include "TrelixCocosSourceMetadata.h"
#include "TrelixParticlePlaceholder.h"
#include "TrelixSpinePlaceholder.h"

#include "engine/core/Application.h"
#include "engine/scene/ComponentRegistry.h"

namespace TrelixPort {

void RegisterGame() {
    ENGINE_REGISTER_COMPONENT(TrelixCocosSourceMetadata);
    ENGINE_REGISTER_COMPONENT(TrelixSpinePlaceholder);
    ENGINE_REGISTER_COMPONENT(TrelixParticlePlaceholder);
}

void InstallGame() {
    RegisterGame();
}

} // namespace TrelixPort
