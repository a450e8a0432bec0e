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

    public static void reportBannerRoom(final String text) {
        onOwnThread(new Callback("banner") {
            @Override
            void call() {
                ScaleMyView(text);
            }
        });
    }

    public static void reportVideoAvailable() {
        onOwnThread(new Callback("video-available") {
            @Override
            void call() {
                isAdColonyAdAvailable();
            }
        });
    }

    public static void reportVideoShown() {
        onOwnThread(new Callback("video-shown") {
            @Override
            void call() {
                AdColonyVideoShown();
            }
        });
    }

    public static void reportShareDone() {
        onOwnThread(new Callback("share-done") {
            @Override
            void call() {
                saveShareCallback();
            }
        });
    }

    /**
     * One callback into the library and what it threw. A plain class rather than a lambda: the
     * first lambda of a process bootstraps its call site for some 10 ms, in the middle of a frame.
     */
    private abstract static class Callback implements Runnable {
        final String name;
        Throwable failure;

        Callback(String name) {
            this.name = name;
        }

        abstract void call();

        @Override
        public final void run() {
            try {
                call();
            } catch (Throwable thrown) {
                failure = thrown;
            }
        }
    }

    /** Runs the callback on a new thread and waits; what it threw is thrown here. */
    private static void onOwnThread(Callback callback) {
        Thread thread = new Thread(callback, "AndroidJNI-" + callback.name);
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
        if (callback.failure != null) {
            throw new IllegalStateException("callback " + callback.name + " failed: "
                                            + callback.failure, callback.failure);
        }
    }
}
