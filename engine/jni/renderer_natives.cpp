// The natives of the Java class org.tavrik.lib.TavrikRenderer: frames, touches, the back key and
// the life cycle, as the Java side delivers them. All are static natives. No C++ exception may
// cross into the VM, so each entry stops them here.
#include <jni.h>

#include <exception>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/log.h"
#include "engine/director/application.h"
#include "engine/director/director.h"
#include "engine/director/frame_clock.h"
#include "engine/director/gl_view.h"

namespace {

// Android's KeyEvent.KEYCODE_BACK.
constexpr jint kKeyCodeBack = 4;

// Runs the body and turns any C++ exception into a log line naming the entry point. The rest of
// the body is skipped, and the native then returns to Java normally. Java exceptions are a
// separate matter: readTouches clears its own.
template <class F>
void guarded(const char* entry, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        engine::log("TavrikRenderer.%s: stopped by an exception: %s", entry, e.what());
    } catch (...) {
        engine::log("TavrikRenderer.%s: stopped by an unknown exception", entry);
    }
}

// Java's parallel arrays as ids and view points; false (logged) when they do not line up.
bool readTouches(JNIEnv* env, const char* entry, jintArray ids, jfloatArray xs, jfloatArray ys,
                 std::vector<int>& outIds, std::vector<engine::Vec2>& outPoints) {
    // Checked before the first JNI call, since the array functions need real array references.
    if (!env || !ids || !xs || !ys) {
        engine::log("TavrikRenderer.%s: null touch arrays ignored", entry);
        return false;
    }
    // The three arrays describe one touch per index, so a length mismatch drops the whole event
    // rather than pairing an id with another finger's position. Three empty arrays pass and give
    // empty lists.
    const jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) != count || env->GetArrayLength(ys) != count) {
        engine::log("TavrikRenderer.%s: %d ids with %d x and %d y values ignored", entry, int(count),
                    int(env->GetArrayLength(xs)), int(env->GetArrayLength(ys)));
        return false;
    }
    const auto n = static_cast<std::size_t>(count);
    // Buffers of the JNI types receive the data, and the conversion to the engine's int and Vec2
    // follows. The Region calls copy, so there is nothing to release afterwards.
    std::vector<jint> idValues(n);
    std::vector<jfloat> xValues(n), yValues(n);
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, xValues.data());
    env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    // One check serves all three copies. The exception is cleared so that it does not surface in
    // Java once the native returns.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::log("TavrikRenderer.%s: touch arrays could not be read", entry);
        return false;
    }
    // The outputs are written only after every read has succeeded, so a failed call leaves them as
    // they were.
    outIds.assign(idValues.begin(), idValues.end());
    outPoints.clear();
    for (std::size_t i = 0; i < n; ++i) outPoints.emplace_back(xValues[i], yValues[i]);
    return true;
}

// A touch event of several fingers, read from Java's arrays and handed to the director.
void deliverTouches(JNIEnv* env, const char* entry, jintArray ids, jfloatArray xs, jfloatArray ys,
                    void (engine::Director::*handle)(const std::vector<int>&,
                                                     const std::vector<engine::Vec2>&)) {
    // The reading is inside the guard as well, because the vectors can throw when memory runs out.
    // The member pointer picks the director's handler, which lets move and cancel share this path.
    guarded(entry, [&] {
        std::vector<int> touchIds;
        std::vector<engine::Vec2> points;
        if (readTouches(env, entry, ids, xs, ys, touchIds, points))
            (engine::Director::getInstance()->*handle)(touchIds, points);
    });
}

// The life-cycle moments reach the game only once it has started.
engine::Application* startedApplication() {
    // Both conditions matter: an application object can exist before there is a view, and until
    // then pause and resume are dropped silently.
    engine::Application* application = engine::Application::getInstance();
    if (!application || !engine::Director::getInstance()->getOpenGLView()) return nullptr;
    return application;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_tavrik_lib_TavrikRenderer_nativeRender(JNIEnv*, jclass) {
    guarded("nativeRender", [] {
        // The clock ticks once per rendered frame, and its result is the argument to the main
        // loop. An exception ends this frame only; the next nativeRender call starts afresh.
        engine::Director::getInstance()->mainLoop(engine::FrameClock::instance().tick());
    });
}

JNIEXPORT void JNICALL Java_org_tavrik_lib_TavrikRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id,
                                                                             jfloat x, jfloat y) {
    guarded("nativeTouchesBegin", [&] {
        // Begin and end carry a single finger, so it is wrapped in one-element lists to fit the
        // director's handlers for several touches. The ids and points must stay in matching order.
        engine::Director::getInstance()->handleTouchesBegin({int(id)}, {engine::Vec2(x, y)});
    });
}

JNIEXPORT void JNICALL Java_org_tavrik_lib_TavrikRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                           jfloat x, jfloat y) {
    guarded("nativeTouchesEnd", [&] {
        engine::Director::getInstance()->handleTouchesEnd({int(id)}, {engine::Vec2(x, y)});
    });
}

JNIEXPORT void JNICALL Java_org_tavrik_lib_TavrikRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                            jintArray ids,
                                                                            jfloatArray xs,
                                                                            jfloatArray ys) {
    // A move can report several fingers at once, hence the arrays instead of the single id and
    // point of a begin.
    deliverTouches(env, "nativeTouchesMove", ids, xs, ys, &engine::Director::handleTouchesMove);
}

JNIEXPORT void JNICALL Java_org_tavrik_lib_TavrikRenderer_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                              jintArray ids,
                                                                              jfloatArray xs,
                                                                              jfloatArray ys) {
    deliverTouches(env, "nativeTouchesCancel", ids, xs, ys, &engine::Director::handleTouchesCancel);
}

JNIEXPORT jboolean JNICALL Java_org_tavrik_lib_TavrikRenderer_nativeKeyDown(JNIEnv*, jclass,
                                                                           jint keyCode) {
    // Declared outside the guarded body so the answer survives an exception thrown inside it.
    bool taken = false;
    guarded("nativeKeyDown", [&] {
        if (keyCode != kKeyCodeBack) return;
        // Set before the handler runs: the back key counts as taken even if handling it throws.
        // Other keys return false, which leaves them to the Java side.
        taken = true;
        engine::Director::getInstance()->handleBackKey();
    });
    return taken ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_tavrik_lib_TavrikRenderer_nativeOnPause(JNIEnv*, jclass) {
    guarded("nativeOnPause", [] {
        if (engine::Application* application = startedApplication())
            application->applicationDidEnterBackground();
    });
}

JNIEXPORT void JNICALL Java_org_tavrik_lib_TavrikRenderer_nativeOnResume(JNIEnv*, jclass) {
    guarded("nativeOnResume", [] {
        if (engine::Application* application = startedApplication())
            application->applicationWillEnterForeground();
    });
}

JNIEXPORT void JNICALL Java_org_tavrik_lib_TavrikRenderer_nativeOnSurfaceChanged(JNIEnv*, jclass,
                                                                                jint width,
                                                                                jint height) {
    guarded("nativeOnSurfaceChanged", [&] {
        // The design resolution stays; only the stretch over the surface changes.
        engine::GLView::sharedOpenGLView()->setFrameSize(float(width), float(height));
    });
}

}  // extern "C"
