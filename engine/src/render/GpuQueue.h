#pragma once
// GPU objects outlive nothing: a texture freed while no GL context is current (or from a test with
// no renderer) queues its GL name here, and the renderer deletes the queue at the start of a frame
// and when it is released. Once its context has ended, a texture freed later (at shutdown, after
// the renderer) queues nothing: its name died with the context.

#include <vector>

namespace engine::render_detail {

// Every GL context the renderer makes gets a new number; GL names made under an older one are void.
unsigned CurrentContext();
unsigned BeginNewContext();
// The renderer of this context is gone: its queue is dropped and its names are void.
void EndContext(unsigned context);
// Queues the name for deletion when it belongs to the current context.
void QueueTextureDelete(unsigned name, unsigned context);
// Returns and clears the queued names.
std::vector<unsigned> TakeQueuedTextureDeletes();

} // namespace engine::render_detail
