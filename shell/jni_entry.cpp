// The library's entry points on the Java side: the load, and the renderer's initialisation each
// time the drawing surface has been created.
#include <jni.h>

#include <exception>

#include "engine/core/log.h"
#include "engine/core/memory_policy.h"
#include "engine/core/notification_center.h"
#include "engine/director/application.h"
#include "engine/director/director.h"
#include "engine/director/gl_state.h"
#include "engine/director/gl_view.h"
#include "engine/jni/jni_helper.h"
#include "shell/game_application.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    engine::keepFreedMemoryForReuse();
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_org_tavrik_lib_TavrikRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                    jint height) {
    try {
        auto* director = engine::Director::getInstance();
        if (!director->getOpenGLView()) {
            engine::GLView::sharedOpenGLView()->setFrameSize(float(width), float(height));
            // The engine's application class records it as the one application.
            new GameApplication();
            engine::Application::getInstance()->run();
            return;
        }
        // The surface was made again: only the drawing state is reset. The game goes on as it
        // was, and textures are not reloaded.
        engine::gl::invalidateStateCache();
        engine::shader_cache::reloadDefaultShaders();
        engine::draw_primitives::init();
        engine::NotificationCenter::instance().postNotification("event_come_to_foreground",
                                                                nullptr);
        director->setGLDefaultValues();
    } catch (const std::exception& e) {
        engine::log("nativeInit: %s", e.what());
    } catch (...) {
        engine::log("nativeInit: unknown failure");
    }
}

}  // extern "C"
