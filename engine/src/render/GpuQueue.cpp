#include "render/GpuQueue.h"

#include <utility>

namespace engine::render_detail {

namespace {

// Never destroyed: textures held by other statics (a font's atlas pages) are released during the
// process's exit, after a static vector here would already be gone.
std::vector<unsigned>& Queue() {
    static auto* queue = new std::vector<unsigned>();
    return *queue;
}

unsigned& ContextCounter() {
    static unsigned counter = 0;
    return counter;
}

} // namespace

unsigned CurrentContext() {
    return ContextCounter();
}

unsigned BeginNewContext() {
    Queue().clear(); // names of the previous context died with it
    return ++ContextCounter();
}

void EndContext(unsigned context) {
    if (context != ContextCounter()) return;
    Queue().clear();
    ++ContextCounter();
}

void QueueTextureDelete(unsigned name, unsigned context) {
    if (name && context == ContextCounter()) Queue().push_back(name);
}

std::vector<unsigned> TakeQueuedTextureDeletes() {
    return std::exchange(Queue(), {});
}

} // namespace engine::render_detail
