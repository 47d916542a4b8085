/*
 * Hands the engine what it needs to run the game, mostly as callbacks for later. InstallGame
 * registers the component types and the command-line option at once, then ties language, font,
 * ads, app launch and cache release to stages of the engine's life. The hooks capture nothing, so
 * they depend on no object that might be gone when they run.
 */
#include "app/TrelixGame.h"

#include "ads/TrelixQvAds.h"
#include "app/TrelixApp.h"
#include "app/TrelixAudio.h"
#include "app/TrelixLoadingView.h"
#include "data/TrelixLanguage.h"
#include "engine/core/Application.h"
#include "engine/core/CommandLine.h"
#include "engine/scene/ComponentRegistry.h"
#include "guidance/TrelixCocosAnimationPlayer.h"
#include "overlays/TrelixVictoryView.h"
#include "ui/TrelixAnimations.h"
#include "ui/TrelixButtonFeedback.h"
#include "ui/TrelixCocosSourceMetadata.h"
#include "ui/TrelixParticlePlaceholder.h"
#include "ui/TrelixSpinePlaceholder.h"
#include "ui/TrelixTmpFontBinder.h"
#include "ui/TrelixUI.h"

namespace TrelixPort {

engine::UiSystemSettings UiSettings() {
    return {.title = GameName, .headlessWidth = 750, .headlessHeight = 1334};
}

// A component type that scene data is to name needs its own line here, along with its header
// above.
void RegisterGame() {
    ENGINE_REGISTER_COMPONENT(TrelixApp);
    ENGINE_REGISTER_COMPONENT(TrelixAudio);
    ENGINE_REGISTER_COMPONENT(TrelixButtonFeedback);
    ENGINE_REGISTER_COMPONENT(TrelixCocosAnimationPlayer);
    ENGINE_REGISTER_COMPONENT(TrelixCocosSourceMetadata);
    ENGINE_REGISTER_COMPONENT(TrelixEntranceAnimation);
    ENGINE_REGISTER_COMPONENT(TrelixLoadingView);
    ENGINE_REGISTER_COMPONENT(TrelixParticlePlaceholder);
    ENGINE_REGISTER_COMPONENT(TrelixPulseAnimation);
    ENGINE_REGISTER_COMPONENT(TrelixSpinePlaceholder);
    ENGINE_REGISTER_COMPONENT(TrelixTmpFontBinder);
    ENGINE_REGISTER_COMPONENT(TrelixVictoryView);
}

void InstallGame() {
    RegisterGame();
    // The option's name is TrelixApp's own constant, so a renaming there carries over to the
    // command line.
    engine::CommandLine::RegisterOption(
        TrelixApp::EndlessDelayOption, "S: an endless level is ready S seconds after its making began at the "
                                       "earliest, as on a slower phone (shows the waiting screen)");
    // The texts first: the first scene's already name their ids.
    engine::Application::AddStartupHook(engine::StartupStage::BeforeFirstScene,
                                        [] { TrelixLanguage::Install(); });
    engine::Application::AddStartupHook(engine::StartupStage::BeforeFirstScene,
                                        [] { TrelixUI::InitializeChineseFont(); });
    engine::Application::AddStartupHook(engine::StartupStage::BeforeFirstScene,
                                        [] { TrelixQvAds::Install(); });
    // Launch waits for the first scene to be loaded, by which time the hooks of the earlier stage
    // have installed texts, font and ads.
    engine::Application::AddStartupHook(engine::StartupStage::AfterFirstScene, [] { TrelixApp::Launch(); });
    // The game's caches hold textures: they go in the engine's shutdown, while its renderer can
    // still delete them, not in static destruction after it.
    engine::Application::AddShutdownHook([] { TrelixUI::ReleaseCaches(); });
}

} // namespace TrelixPort
