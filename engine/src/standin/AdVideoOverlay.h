#pragma once
// The stand-in's "video" drawn with the engine's UI (private to the platform layer).

#include "engine/standin/AdSdkStandIn.h"

#include <memory>

namespace engine::detail {

// A full-screen overlay above every game canvas: a dark backdrop that swallows taps, a 16:9
// "video" whose colour drifts, a progress bar, a countdown and a close button.
std::unique_ptr<AdVideoOverlay> MakeUiAdVideoOverlay();

} // namespace engine::detail
