#include "TrelixGame.h"

#include "TrelixCocosSourceMetadata.h"

#include "engine/core/Application.h"
#include "engine/scene/ComponentRegistry.h"

namespace TrelixPort {

void RegisterGame() {
    ENGINE_REGISTER_COMPONENT(TrelixCocosSourceMetadata);
}

void InstallGame() {
    RegisterGame();
}

} // namespace TrelixPort
