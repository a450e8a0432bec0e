package org.tavrik.lib;

/** What the desktop host needs of the Java side before the game runs. */
public final class TavrikHost {
    private TavrikHost() {}

    /** Loads the game library by its absolute path; the VM then calls its JNI_OnLoad. */
    public static void loadLibrary(String absolutePath) {
        System.load(absolutePath);
    }

    /** The game's writable folder, as the host gave it ("" when it gave none). */
    public static String writablePath() {
        return System.getProperty("brisquel.writablePath", "");
    }
}
