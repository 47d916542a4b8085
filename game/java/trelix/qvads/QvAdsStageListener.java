package trelix.qvads;

import java.util.concurrent.atomic.AtomicBoolean;
import trelix.engine.GameBridge;

/**
 * Desktop stand-in of the SDK's listener class: a video request "plays" for VIDEO_MILLIS on a
 * thread of its own, which then answers as a real SDK's callback does, through the game's bridge.
 * The answer follows the system property "trelix.ads" (the game's --ads): complete sends "1", fail
 * "0", silent nothing. One video plays at a time; a request meanwhile is ignored, as on a phone.
 */
public final class QvAdsStageListener {
    static final long VIDEO_MILLIS = 2000;
    private static final AtomicBoolean playing = new AtomicBoolean();

    private QvAdsStageListener() {}

    public static void showRewardVideoFromStage() {
        final String mode = System.getProperty("trelix.ads", "complete");
        if (!playing.compareAndSet(false, true)) {
            QvAdsSdk.log("a video is already playing; the request is ignored");
            return;
        }
        QvAdsSdk.log("playing a rewarded video (--ads " + mode + ")");
        Thread video = new Thread(() -> play(mode), "qvads-video");
        video.setDaemon(true);
        video.start();
    }

    private static void play(String mode) {
        try {
            Thread.sleep(VIDEO_MILLIS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        playing.set(false);
        if (mode.equals("silent")) {
            QvAdsSdk.log("the video ended; no answer (--ads silent)");
            return;
        }
        String result = mode.equals("complete") ? "1" : "0";
        QvAdsSdk.log("the video ended; answering \"" + result + "\" from thread " + Thread.currentThread().getName());
        GameBridge.sendMessage("TrelixQvAdsBridge", "OnRewardedAdResult", result);
    }
}
