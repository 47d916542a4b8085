/*
 * Carries static calls out to a replaceable Java backend and brings named messages back to
 * handlers registered by components. SendMessage only queues under a mutex; DeliverMessages later
 * takes the whole batch, finds the active node each message names and runs the handlers on it. The
 * backend and the handler list have no lock, so they belong to the thread that delivers.
 */
#include "engine/platform/JavaBridge.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticReset.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

// Sections: state · calls · message queue · delivery

namespace engine {

// ---- State ----------------------------------------------------------------------------------

namespace {

struct Message {
    std::string nodeName;
    std::string method;
    std::string argument;
};

struct Handler {
    Ref<Component> owner;
    std::string method;
    JavaBridge::MessageHandler handler;
};

struct BridgeState {
    std::shared_ptr<JavaBackend> backend;
    std::vector<Handler> handlers;
};

BridgeState& State() {
    static BridgeState state;
    return state;
}

// The queue is the one part that other threads touch.
struct MessageQueue {
    std::mutex mutex;
    std::vector<Message> messages;
};

MessageQueue& Queue() {
    static MessageQueue queue;
    return queue;
}

StaticReset s_reset([] {
    State() = BridgeState{};
    std::lock_guard lock(Queue().mutex);
    Queue().messages.clear();
});

} // namespace

// ---- Calls ----------------------------------------------------------------------------------

JavaResult JavaBridge::CallStatic(std::string_view className, std::string_view method,
                                  const std::vector<std::string>& args) {
    // Hold the backend while it runs: a call may replace the backend (a test, or shutdown).
    std::shared_ptr<JavaBackend> backend = State().backend;
    // A missing backend is reported through the result, not thrown.
    if (!backend)
        return {"Java call " + std::string(className) + "." + std::string(method) +
                " failed: no Java bridge on this platform"};
    return backend->CallStatic(std::string(className), std::string(method), args);
}

void JavaBridge::SetBackend(std::shared_ptr<JavaBackend> backend) {
    State().backend = std::move(backend);
}

std::shared_ptr<JavaBackend> JavaBridge::Backend() {
    return State().backend;
}

// ---- Message queue --------------------------------------------------------------------------

void JavaBridge::SendMessage(std::string nodeName, std::string method, std::string argument) {
    auto& q = Queue();
    std::lock_guard lock(q.mutex);
    q.messages.push_back({std::move(nodeName), std::move(method), std::move(argument)});
}

// Counts only what is still queued: a batch already taken by DeliverMessages is no longer
// included.
int JavaBridge::PendingMessages() {
    auto& q = Queue();
    std::lock_guard lock(q.mutex);
    return int(q.messages.size());
}

void JavaBridge::AddMessageHandler(Component& component, std::string method, MessageHandler handler) {
    // Registering the same method twice keeps both entries, and both run, in registration order.
    State().handlers.push_back({Ref<Component>(component), std::move(method), std::move(handler)});
}

// ---- Delivery -------------------------------------------------------------------------------

namespace {

// Depth-first, parent before children. An inactive node ends the search of its whole subtree, so
// what this returns is active all the way up to the root.
Node* FindActiveNode(Node* node, std::string_view name) {
    if (!node->ActiveSelf()) return nullptr;
    if (node->Name() == name) return node;
    for (int i = 0; i < node->ChildCount(); ++i)
        if (Node* found = FindActiveNode(node->Child(i), name)) return found;
    return nullptr;
}

// With several active nodes of one name, the first in scene, root and child order gets the
// message.
Node* FindReceiver(std::string_view name) {
    for (Scene* scene : SceneManager::LoadedScenes())
        for (Node* root : scene->RootNodes())
            if (Node* found = FindActiveNode(root, name)) return found;
    return nullptr;
}

void Deliver(const Message& message) {
    Node* node = FindReceiver(message.nodeName);
    if (!node) {
        Log::Warning("JavaBridge: no active node \"" + message.nodeName + "\" for the message " +
                     message.method);
        return;
    }
    // Copy the matching handlers first: a handler may register more, or destroy components.
    std::vector<JavaBridge::MessageHandler> matching;
    for (const auto& h : State().handlers)
        if (h.owner && h.owner->NodePtr() == node && h.method == message.method)
            matching.push_back(h.handler);
    if (matching.empty()) {
        Log::Warning("JavaBridge: node \"" + message.nodeName + "\" has no handler for " + message.method);
        return;
    }
    // Exceptions are caught per handler, so one that throws stops neither the remaining handlers
    // nor the later messages of the batch.
    for (auto& handler : matching) {
        try {
            handler(message.argument);
        } catch (const std::exception& e) {
            Log::Error(std::string(e.what()));
        } catch (...) {
            Log::Error("JavaBridge: the handler for " + message.method + " threw");
        }
    }
}

} // namespace

void JavaBridge::DeliverMessages(float unscaledDelta) {
    // Runs before the queue is taken, so messages the backend sends from OnFrame are delivered in
    // this same call. The local shared_ptr keeps the backend alive if OnFrame replaces it.
    if (auto backend = State().backend) backend->OnFrame(unscaledDelta);

    std::vector<Message> messages;
    {
        auto& q = Queue();
        std::lock_guard lock(q.mutex);
        // Swapping lets the lock go before any handler runs. A handler that calls SendMessage
        // would otherwise lock a mutex its own thread holds; instead its message waits for the
        // next call.
        messages.swap(q.messages);
    }
    if (messages.empty()) return;
    // Drops handlers whose component is gone. This happens before the first delivery, so Deliver
    // still tests the owner, which an earlier message may have destroyed.
    std::erase_if(State().handlers, [](const Handler& h) { return !h.owner; });
    for (const auto& message : messages)
        Deliver(message);
}

} // namespace engine
