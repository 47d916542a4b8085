package trelix.qvads;

/**
 * Desktop stand-in of the rewarded-video SDK's entry class, for runs with --jvm-classpath: the
 * game reports moments of play here. Lines go to standard error (standard output belongs to the
 * game's automation answers).
 */
public final class QvAdsSdk {
    private QvAdsSdk() {}

    public static void triggerScene(String code) {
        log("scene " + code);
    }

    static void log(String line) {
        System.err.println("Ad SDK stand-in (Java): " + line);
        System.err.flush();
    }
}
