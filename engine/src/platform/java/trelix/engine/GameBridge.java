package trelix.engine;

/**
 * The Java side of the engine's bridge: Java code (an SDK's callback, any thread) sends a message
 * to a node of the running game. The engine queues it and delivers it on its main thread at the
 * start of the next frame, to the handler that a component of the node registered for the method.
 * The native method is registered by the engine when it starts the bridge.
 */
public final class GameBridge {
    private GameBridge() {}

    public static native void sendMessage(String nodeName, String method, String argument);

    /** Lets the engine hand launch settings to Java code (--ads as "trelix.ads"). */
    public static void setProperty(String key, String value) {
        System.setProperty(key, value);
    }
}
