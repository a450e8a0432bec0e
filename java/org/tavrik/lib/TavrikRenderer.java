package org.tavrik.lib;

/**
 * The engine's renderer: its natives are the library's frame, touch, key and life-cycle
 * entries. The desktop host calls the plain wrappers, so that each event crosses JNI as it
 * does on the device.
 */
public final class TavrikRenderer {
    /** The Android key code of the back key. */
    public static final int KEYCODE_BACK = 4;

    private TavrikRenderer() {}

    public static native void nativeInit(int w, int h);

    public static native void nativeRender();

    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    public static native boolean nativeKeyDown(int keyCode);

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    public static native void nativeOnSurfaceChanged(int w, int h);

    public static void onSurfaceCreated(int w, int h) {
        nativeInit(w, h);
    }

    public static void onSurfaceChanged(int w, int h) {
        nativeOnSurfaceChanged(w, h);
    }

    public static void onDrawFrame() {
        nativeRender();
    }

    public static void touchDown(int id, float x, float y) {
        nativeTouchesBegin(id, x, y);
    }

    public static void touchUp(int id, float x, float y) {
        nativeTouchesEnd(id, x, y);
    }

    public static void touchMove(int id, float x, float y) {
        nativeTouchesMove(new int[] {id}, new float[] {x}, new float[] {y});
    }

    public static void touchCancel(int id, float x, float y) {
        nativeTouchesCancel(new int[] {id}, new float[] {x}, new float[] {y});
    }

    /** Whether the game took the back key. */
    public static boolean backKey() {
        return nativeKeyDown(KEYCODE_BACK);
    }

    public static void onPause() {
        nativeOnPause();
    }

    public static void onResume() {
        nativeOnResume();
    }
}
