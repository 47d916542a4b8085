// trelix: the game's executable. The engine owns the command line, the window and the frame loop;
// the game plugs in through its start-up hooks: the game font before the first scene ("loading"),
// TrelixApp::Launch right after it. Every argument that is not an engine option (the self-play
// switch "-trelix-autogame") reaches the game untouched through engine::CommandLine::Args().
#include "app/TrelixApp.h"
#include "app/TrelixGame.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/UiSystem.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/platform/PlatformServices.h"
#include "engine/standin/AdSdkStandIn.h"

#include <memory>

int main(int argc, char** argv) {
    engine::UiSystem::Install(TrelixPort::UiSettings());
    engine::Application::AddSubsystem(engine::CreateAudioSubsystem());
    engine::Application::AddSubsystem(std::make_unique<engine::PlatformServices>(engine::AdSdkStandIn::Make));
    TrelixPort::InstallGame();

    engine::LaunchSettings settings;
    settings.firstScene = TrelixPort::TrelixApp::LoadingScene;
    settings.applicationName = TrelixPort::GameName;
    settings.installedResources = TRELIX_INSTALLED_RESOURCES;
    return engine::FrameLoop::Run(argc, argv, settings);
}
