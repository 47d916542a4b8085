#pragma once
// The audio subsystem: opens the sound device through SDL2_mixer at start-up and makes it the
// current backend. When no device opens (no driver, no hardware) it logs why and leaves the silent
// backend in place: the game runs on without sound. Each frame it advances the backend's clock;
// at shutdown it stops every voice and closes the device. The executable adds it before it runs:
//   engine::Application::AddSubsystem(engine::CreateAudioSubsystem());

#include "engine/core/Application.h"

#include <memory>

namespace engine {

std::unique_ptr<Subsystem> CreateAudioSubsystem();

} // namespace engine
