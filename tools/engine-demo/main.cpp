// engine-demo: the UI layer's own demo scene. Launch options are the engine's (see README):
//   engine-demo --headless --screenshot 0.5=demo.png --seconds 1
//   engine-demo --font FILE       another TrueType/OpenType font for the texts

#include "DemoScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/UiSystem.h"
#include "engine/core/CommandLine.h"

int main(int argc, char** argv) {
    engine::UiSystemSettings settings;
    settings.title = "Trelix engine demo";
    settings.clearColor = {0.1f, 0.1f, 0.12f, 1};
    settings.headlessWidth = 750; // headless, the screen is the scene's reference canvas
    settings.headlessHeight = 1334;
    engine::UiSystem::Install(settings);
    engine::CommandLine::RegisterOption("--font", "FILE: the font of the demo's texts");
    engine::Application::AddStartupHook(engine::StartupStage::AfterFirstScene, [] {
        demo::BuildScene(engine::CommandLine::Value("--font").value_or(TRELIX_DEMO_FONT));
    });
    engine::LaunchSettings launch;
    launch.firstScene.clear(); // the scene is built in code
    launch.applicationName = "TrelixEngineDemo";
    launch.resourceRoot = TRELIX_RESOURCE_DIR;
    return engine::FrameLoop::Run(argc, argv, launch);
}
