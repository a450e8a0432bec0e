package org.tavrik.lib;

/** The engine's activity: the full-screen advert. */
public final class TavrikActivity {
    private static final String PATH = "org/tavrik/lib/TavrikActivity";

    private TavrikActivity() {}

    public static void showInterstitialAd() {
        CallLog.record(PATH, "showInterstitialAd");
    }
}
