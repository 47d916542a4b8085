/*
 * Connects the game to the engine before the frame loop starts. InstallGame registers the
 * component types through RegisterGame and then leaves two hooks, one for each side of the first
 * scene. RegisterGame also stands alone, for code that only parses scenes and must not launch the
 * game.
 */
#include "TrelixGame.h"

#include "TrelixAnimations.h"
#include "TrelixApp.h"
#include "TrelixAudio.h"
#include "TrelixButtonFeedback.h"
#include "TrelixCocosSourceMetadata.h"
#include "TrelixLoadingView.h"
#include "TrelixParticlePlaceholder.h"
#include "TrelixSpinePlaceholder.h"
#include "TrelixTmpFontBinder.h"
#include "TrelixUI.h"
#include "engine/core/Application.h"
#include "engine/scene/ComponentRegistry.h"

namespace TrelixPort {

void RegisterGame() {
    ENGINE_REGISTER_COMPONENT(TrelixApp);
    ENGINE_REGISTER_COMPONENT(TrelixAudio);
    ENGINE_REGISTER_COMPONENT(TrelixButtonFeedback);
    ENGINE_REGISTER_COMPONENT(TrelixCocosSourceMetadata);
    ENGINE_REGISTER_COMPONENT(TrelixEntranceAnimation);
    ENGINE_REGISTER_COMPONENT(TrelixLoadingView);
    ENGINE_REGISTER_COMPONENT(TrelixParticlePlaceholder);
    ENGINE_REGISTER_COMPONENT(TrelixPulseAnimation);
    ENGINE_REGISTER_COMPONENT(TrelixSpinePlaceholder);
    ENGINE_REGISTER_COMPONENT(TrelixTmpFontBinder);
}

void InstallGame() {
    RegisterGame();
    // The hooks are only stored here and run later, during start-up, so InstallGame has to be
    // called before the frame loop is started.
    engine::Application::AddStartupHook(engine::StartupStage::BeforeFirstScene,
                                        [] { TrelixUI::InitializeChineseFont(); });
    engine::Application::AddStartupHook(engine::StartupStage::AfterFirstScene, [] { TrelixApp::Launch(); });
}

} // namespace TrelixPort
