package com.zembric.brisquel;

import org.tavrik.lib.CallLog;

/** The application's activity: promotion pop-ups, the more-games button and the back key. */
public final class Brisquel {
    private static final String PATH = "com/zembric/brisquel/Brisquel";
    private static final Brisquel instance = new Brisquel();

    private Brisquel() {}

    public static Brisquel showMore() {
        CallLog.record(PATH, "showMore");
        return instance;
    }

    public static Brisquel hideMore() {
        CallLog.record(PATH, "hideMore");
        return instance;
    }

    public static Brisquel mainScreenTrue() {
        CallLog.record(PATH, "mainScreenTrue");
        return instance;
    }

    public static Brisquel mainScreenFalse() {
        CallLog.record(PATH, "mainScreenFalse");
        return instance;
    }

    public static Brisquel getInstance() {
        CallLog.record(PATH, "getInstance");
        return instance;
    }
}
