#pragma once
// Engine-internal: the frame loop advances the clock; the harness resets it. Not a public header.

namespace engine::detail {
void AdvanceTime();
void ResetTime();
} // namespace engine::detail
