#pragma once
// The game's installation into the engine: the components that scene data names, and the start-up
// hooks (the game font and the ad bridge before the first scene, the app right after it). The executable and
// the game tests install the game the same way.

#include "engine/app/UiSystem.h"

namespace TrelixPort {

// The game's name: its window's title, its preference folder's name (a saved game is found under
// it, so it never changes) and the tag of its lines in the system log.
inline constexpr const char* GameName = "Trelix";

// The UI subsystem's settings of the game: its name as the window's title; headless, the screen is
// the 750 x 1334 design screen.
engine::UiSystemSettings UiSettings();

// Registers every game component that authored scenes may carry. Safe to call more than once.
void RegisterGame();
// RegisterGame, then the start-up hooks. Call before the engine starts (the hooks are reset with
// the engine's static state, so tests call it again for every harness).
void InstallGame();

} // namespace TrelixPort
