#pragma once
// The application's Java side, hosted as the Android application would: a real JVM with the
// stand-in classes, which loads the game library (so that the VM calls its JNI_OnLoad), and the
// Java wrappers through which every frame, touch, key and life-cycle event crosses into the
// library. All calls are made from the thread that started the JVM, the drawing thread.
#include <jni.h>

#include <string>

namespace runner {

class JavaHost {
public:
    // Creates the JVM with `classPath` and `writablePath` (the folder the share bridge looks
    // in), and loads `libraryPath`. False with the reason in error().
    bool start(const std::string& classPath, const std::string& writablePath,
               const std::string& libraryPath);
    const std::string& error() const { return error_; }

    // org.tavrik.lib.TavrikRenderer. Each is false when the Java side threw.
    bool surfaceCreated(int width, int height);
    bool surfaceChanged(int width, int height);
    bool drawFrame();
    bool touchDown(int id, float x, float y);
    bool touchMove(int id, float x, float y);
    bool touchUp(int id, float x, float y);
    bool backKey();
    bool pause();
    bool resume();

    // com.quillore.tavrik.jni.AndroidJNI: each report is made from a Java thread of its own.
    bool reportBannerRoom(const std::string& text);
    bool reportVideoAvailable();
    bool reportVideoShown();
    bool reportShareDone();

private:
    struct Method {
        jclass owner = nullptr;  // a global reference
        jmethodID id = nullptr;
    };
    bool find(Method& method, jclass owner, const char* name, const char* signature);
    jclass findClass(const char* path);
    // Clears a pending exception; false (and error()) when there was one.
    bool checked(const char* what);
    bool callVoid(const Method& method, const char* what, const jvalue* args = nullptr);

    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    std::string error_;

    Method surfaceCreated_, surfaceChanged_, drawFrame_, touchDown_, touchMove_, touchUp_,
        backKey_, pause_, resume_;
    Method bannerRoom_, videoAvailable_, videoShown_, shareDone_;
};

}  // namespace runner
