// The natives of the share bridge "com/quillore/tavrik/jni/AndroidJNI". The Java side calls them
// on threads of its own choosing, while the drawing thread owns the scene graph, the settings
// store and the game's globals; so each callback only reads its arguments here and queues its
// effect for the drawing thread, which runs it before the next frame.
#include <jni.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/drawing_thread_queue.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/jni/jni_helper.h"
#include "shell/banner_text.h"
#include "shell/game_state.h"
#include "shell/java_callbacks.h"
#include "shell/platform_bridge.h"

namespace {

// No C++ exception may unwind into the JVM.
void queue(const char* callback, std::function<void()> effect) {
    try {
        engine::runOnDrawingThread(std::move(effect));
    } catch (const std::exception& e) {
        engine::log("AndroidJNI.%s: dropped (%s)", callback, e.what());
    } catch (...) {
        engine::log("AndroidJNI.%s: dropped", callback);
    }
}

void setAdAvailable(bool available) {
    auto& store = engine::SettingsStore::instance();
    store.setBoolForKey("isAdColonyAdAvailable", available);
    store.flush();
}

}  // namespace

void onBannerRoom(const char* text) {
    int n = 0;
    try {
        n = parseBannerNumber(text ? std::string_view(text) : std::string_view());
    } catch (...) {
        n = 0;
    }
    queue("ScaleMyView", [n] {
        // Computed wide: n may be INT_MIN after clamping.
        ScalePixels = static_cast<float>(static_cast<long long>(n) - 1);
        ScaleMyView_Global();
        engine::log("%d View Scale", n);
    });
}

void onVideoAvailable() {
    queue("isAdColonyAdAvailable", [] {
        engine::showMessageBox("AdColony ad Available", "AdColony ad Available");
        setAdAvailable(true);
    });
}

void onVideoShown() {
    queue("AdColonyVideoShown", [] {
        engine::showMessageBox("AdColony Video Compelte", "AdColony Video Compelte");
        setAdAvailable(false);
    });
}

void onShareDone() {
    queue("saveShareCallback", [] { engine::log("Sharing Done"); });
}

extern "C" {

JNIEXPORT void JNICALL Java_com_quillore_tavrik_jni_AndroidJNI_ScaleMyView(JNIEnv* env, jclass,
                                                                          jstring text) {
    // A null string, or one that cannot be read, reads as text without digits.
    std::string utf8;
    try {
        engine::JniHelper::getStringUTF(env, text, utf8);
    } catch (...) {
        utf8.clear();
    }
    onBannerRoom(utf8.c_str());
}

JNIEXPORT void JNICALL Java_com_quillore_tavrik_jni_AndroidJNI_isAdColonyAdAvailable(JNIEnv*,
                                                                                    jclass) {
    onVideoAvailable();
}

JNIEXPORT void JNICALL Java_com_quillore_tavrik_jni_AndroidJNI_AdColonyVideoShown(JNIEnv*,
                                                                                 jclass) {
    onVideoShown();
}

JNIEXPORT void JNICALL Java_com_quillore_tavrik_jni_AndroidJNI_saveShareCallback(JNIEnv*, jclass) {
    onShareDone();
}

}  // extern "C"
