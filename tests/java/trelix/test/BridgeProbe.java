package trelix.test;

import trelix.engine.GameBridge;

/** The far side of the Java bridge in the engine's tests: answers like an SDK does. */
public final class BridgeProbe {
    private BridgeProbe() {}

    /** Answers "1" from a thread of its own, as an SDK's callback would. */
    public static void showRewardVideoFromStage() {
        Thread answer = new Thread(() -> {
            try {
                Thread.sleep(5);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            GameBridge.sendMessage("TrelixQvAdsBridge", "OnRewardedAdResult", "1");
        });
        answer.start();
    }

    /** Sends the text back at once, with its length in UTF-16 units, so encodings can be checked. */
    public static void echo(String node, String text) {
        GameBridge.sendMessage(node, "OnEcho", text + "|" + text.length());
    }

    public static void fail(String why) {
        throw new IllegalStateException(why);
    }
}
