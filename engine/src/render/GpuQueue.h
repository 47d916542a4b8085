#pragma once
// GPU objects outlive nothing: a texture freed while no GL context is current (or from a test with
// no renderer) queues its GL name here, and the renderer deletes the queue at the start of a frame.

#include <vector>

namespace engine::render_detail {

// Every GL context the renderer makes gets a new number; GL names made under an older one are void.
unsigned CurrentContext();
unsigned BeginNewContext();
// Queues the name for deletion when it belongs to the current context.
void QueueTextureDelete(unsigned name, unsigned context);
// Returns and clears the queued names.
std::vector<unsigned> TakeQueuedTextureDeletes();

} // namespace engine::render_detail
