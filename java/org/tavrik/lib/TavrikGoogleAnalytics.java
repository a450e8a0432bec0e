package org.tavrik.lib;

/** The analytics client: the tracker and one screen view per screen. */
public final class TavrikGoogleAnalytics {
    private static final String PATH = "org/tavrik/lib/TavrikGoogleAnalytics";

    private TavrikGoogleAnalytics() {}

    public static void setTrackerWithTrackingId(String trackingId) {
        CallLog.record(PATH, "setTrackerWithTrackingId", trackingId);
    }

    public static void sendScreen(String screenName) {
        CallLog.record(PATH, "sendScreen", screenName);
    }
}
