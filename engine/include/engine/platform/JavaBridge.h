#pragma once
// The Java bridge: static calls on Java classes by name with string arguments, and messages from
// Java to a node by name.
//
// Calls go to the installed backend: JNI (on Android through SDL's JNI environment, on desktop
// through a JVM started with --jvm-classpath) or the desktop stand-in of the ad SDK. Where no
// backend is installed a call fails with an error that the caller logs.
//
// Messages may be sent from any thread (an SDK's callback thread). They are queued and delivered
// on the main thread at the start of the next frame: the node is looked up by name among the
// active nodes of the loaded scenes, and every handler that a component of that node registered
// for the method is called with the one string argument.
//
//   engine::JavaBridge::AddMessageHandler(*this, "OnRewardedAdResult",
//       [this](const std::string& result) { OnRewardedAdResult(result); });
//   if (auto r = engine::JavaBridge::CallStatic("com.example.Sdk", "triggerScene", { "9" }); !r)
//       engine::Log::Error(r.error);

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// The outcome of a Java call: empty error on success, otherwise what went wrong.
struct [[nodiscard]] JavaResult {
    std::string error;
    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};

// Where static calls go. Implemented by the JNI bridge and the desktop ad SDK stand-in.
class JavaBackend {
public:
    virtual ~JavaBackend() = default;
    // Calls `static void method(String...)` with one String per argument on the class named in
    // Java's dotted form ("com.example.Sdk"; nested classes with '$').
    virtual JavaResult CallStatic(const std::string& className, const std::string& method,
                                  const std::vector<std::string>& args) = 0;
    // Called on the main thread at the start of every frame with the unscaled frame time.
    virtual void OnFrame(float /*unscaledDelta*/) {}
    // A short name for log lines ("desktop JVM", "ad SDK stand-in").
    virtual std::string Name() const = 0;
};

class JavaBridge {
public:
    static JavaResult CallStatic(std::string_view className, std::string_view method,
                                 const std::vector<std::string>& args = {});

    // Main thread only. Null removes the backend: later calls fail.
    static void SetBackend(std::shared_ptr<JavaBackend> backend);
    static std::shared_ptr<JavaBackend> Backend();

    // --- Messages from Java ------------------------------------------------------------------
    // Safe from any thread.
    static void SendMessage(std::string nodeName, std::string method, std::string argument);
    // Runs the backend's frame step, then delivers the queued messages (main thread; the
    // platform subsystem calls it at the start of each frame). Messages sent while delivering
    // wait for the next frame.
    static void DeliverMessages(float unscaledDelta = 0.0f);
    static int PendingMessages();

    // The handler lives as long as the component; it is called for messages to the component's
    // node with this method name.
    using MessageHandler = std::function<void(const std::string& argument)>;
    static void AddMessageHandler(Component& component, std::string method, MessageHandler handler);
};

} // namespace engine
