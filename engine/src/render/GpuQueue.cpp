#include "render/GpuQueue.h"

#include <utility>

namespace engine::render_detail {

namespace {

std::vector<unsigned>& Queue() {
    static std::vector<unsigned> queue;
    return queue;
}

unsigned& ContextCounter() {
    static unsigned counter = 0;
    return counter;
}

} // namespace

unsigned CurrentContext() { return ContextCounter(); }

unsigned BeginNewContext() {
    Queue().clear(); // names of the previous context died with it
    return ++ContextCounter();
}

void QueueTextureDelete(unsigned name, unsigned context) {
    if (name && context == ContextCounter()) Queue().push_back(name);
}

std::vector<unsigned> TakeQueuedTextureDeletes() { return std::exchange(Queue(), {}); }

} // namespace engine::render_detail
