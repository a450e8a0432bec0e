package com.quillore.tavrik.jni;

import java.io.File;
import org.tavrik.lib.CallLog;
import org.tavrik.lib.TavrikHost;

/**
 * The share bridge. The game calls SaveImageAndroidJNI; the Java side calls the natives back.
 * The real Java side makes those callbacks on threads of its own, so each report helper makes
 * its call from a new thread and waits for it.
 */
public final class AndroidJNI {
    private static final String PATH = "com/quillore/tavrik/jni/AndroidJNI";

    private AndroidJNI() {}

    /** Shares the picture that the game saved under fileName in its writable folder. */
    public static void SaveImageAndroidJNI(String fileName) {
        String path = sharedPath(fileName);
        String state = new File(path).isFile() ? "exists" : "missing";
        CallLog.recordWithLine(PATH, "SaveImageAndroidJNI", fileName,
                               "java: SaveImageAndroidJNI " + path + " (" + state + ")");
    }

    static String sharedPath(String fileName) {
        String folder = TavrikHost.writablePath();
        if (folder.isEmpty() || folder.endsWith(File.separator)) return folder + fileName;
        return folder + File.separator + fileName;
    }

    /** The height left to the running scene beside a banner, in percent, as text. */
    public static native void ScaleMyView(String s);

    public static native void isAdColonyAdAvailable();

    public static native void AdColonyVideoShown();

    public static native void saveShareCallback();

    public static void reportBannerRoom(String text) {
        onOwnThread("banner", () -> ScaleMyView(text));
    }

    public static void reportVideoAvailable() {
        onOwnThread("video-available", AndroidJNI::isAdColonyAdAvailable);
    }

    public static void reportVideoShown() {
        onOwnThread("video-shown", AndroidJNI::AdColonyVideoShown);
    }

    public static void reportShareDone() {
        onOwnThread("share-done", AndroidJNI::saveShareCallback);
    }

    /** Runs the callback on a new thread and waits; what it threw is thrown here. */
    private static void onOwnThread(String name, Runnable callback) {
        Throwable[] failure = new Throwable[1];
        Thread thread = new Thread(() -> {
            try {
                callback.run();
            } catch (Throwable thrown) {
                failure[0] = thrown;
            }
        }, "AndroidJNI-" + name);
        thread.start();
        boolean interrupted = false;
        while (true) {
            try {
                thread.join();
                break;
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) Thread.currentThread().interrupt();
        if (failure[0] != null) {
            throw new IllegalStateException("callback " + name + " failed: " + failure[0],
                                            failure[0]);
        }
    }
}
