#include "app/java_host.h"

#include <vector>

#include "engine/jni/jni_helper.h"

namespace runner {

namespace {

constexpr const char* kHostClass = "org/tavrik/lib/TavrikHost";
constexpr const char* kRendererClass = "org/tavrik/lib/TavrikRenderer";
constexpr const char* kShareBridgeClass = "com/quillore/tavrik/jni/AndroidJNI";

jvalue intValue(jint value) {
    jvalue v;
    v.i = value;
    return v;
}

jvalue floatValue(jfloat value) {
    jvalue v;
    v.f = value;
    return v;
}

jvalue objectValue(jobject value) {
    jvalue v;
    v.l = value;
    return v;
}

}  // namespace

jclass JavaHost::findClass(const char* path) {
    jclass local = env_->FindClass(path);
    if (!local) {
        checked(path);
        error_ = std::string("no Java class ") + path + " on the class path (" + error_ + ")";
        return nullptr;
    }
    auto global = static_cast<jclass>(env_->NewGlobalRef(local));
    env_->DeleteLocalRef(local);
    return global;
}

bool JavaHost::find(Method& method, jclass owner, const char* name, const char* signature) {
    method.owner = owner;
    method.id = env_->GetStaticMethodID(owner, name, signature);
    if (method.id) return true;
    checked(name);
    error_ = std::string("no static method ") + name + signature + " (" + error_ + ")";
    return false;
}

bool JavaHost::checked(const char* what) {
    if (!env_->ExceptionCheck()) return true;
    jthrowable thrown = env_->ExceptionOccurred();
    env_->ExceptionClear();
    error_ = std::string(what) + " threw";
    jclass objectClass = env_->FindClass("java/lang/Object");
    jmethodID toString =
        objectClass ? env_->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto text = static_cast<jstring>(env_->CallObjectMethod(thrown, toString));
        if (text && !env_->ExceptionCheck()) {
            if (const char* chars = env_->GetStringUTFChars(text, nullptr)) {
                error_ += std::string(" ") + chars;
                env_->ReleaseStringUTFChars(text, chars);
            }
        }
        if (text) env_->DeleteLocalRef(text);
    }
    env_->ExceptionClear();
    if (objectClass) env_->DeleteLocalRef(objectClass);
    env_->DeleteLocalRef(thrown);
    return false;
}

bool JavaHost::start(const std::string& classPath, const std::string& writablePath,
                     const std::string& libraryPath) {
    std::vector<std::string> texts = {"-Djava.class.path=" + classPath,
                                      "-Dbrisquel.writablePath=" + writablePath,
                                      // The JVM leaves the process's signals to SDL and to us.
                                      "-Xrs"};
    std::vector<JavaVMOption> options(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        options[i].optionString = texts[i].data();
        options[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = jint(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    const jint status = JNI_CreateJavaVM(&vm_, reinterpret_cast<void**>(&env_), &args);
    if (status != JNI_OK) {
        error_ = "cannot create the Java VM (JNI_CreateJavaVM returned " + std::to_string(status) +
                 ")";
        return false;
    }

    jclass host = findClass(kHostClass);
    jclass renderer = host ? findClass(kRendererClass) : nullptr;
    jclass bridge = renderer ? findClass(kShareBridgeClass) : nullptr;
    if (!bridge) return false;
    Method loadLibrary;
    if (!find(loadLibrary, host, "loadLibrary", "(Ljava/lang/String;)V") ||
        !find(surfaceCreated_, renderer, "onSurfaceCreated", "(II)V") ||
        !find(surfaceChanged_, renderer, "onSurfaceChanged", "(II)V") ||
        !find(drawFrame_, renderer, "onDrawFrame", "()V") ||
        !find(touchDown_, renderer, "touchDown", "(IFF)V") ||
        !find(touchMove_, renderer, "touchMove", "(IFF)V") ||
        !find(touchUp_, renderer, "touchUp", "(IFF)V") ||
        !find(backKey_, renderer, "backKey", "()Z") ||
        !find(pause_, renderer, "onPause", "()V") ||
        !find(resume_, renderer, "onResume", "()V") ||
        !find(bannerRoom_, bridge, "reportBannerRoom", "(Ljava/lang/String;)V") ||
        !find(videoAvailable_, bridge, "reportVideoAvailable", "()V") ||
        !find(videoShown_, bridge, "reportVideoShown", "()V") ||
        !find(shareDone_, bridge, "reportShareDone", "()V"))
        return false;

    // System.load: the VM calls the library's JNI_OnLoad, as on the device.
    jstring path = engine::JniHelper::newStringUTF(env_, libraryPath);
    if (!path) {
        error_ = "cannot make a Java string of " + libraryPath;
        return false;
    }
    const jvalue pathArg = objectValue(path);
    const bool loaded = callVoid(loadLibrary, "TavrikHost.loadLibrary", &pathArg);
    env_->DeleteLocalRef(path);
    if (!loaded) error_ = "cannot load " + libraryPath + ": " + error_;
    return loaded;
}

bool JavaHost::callVoid(const Method& method, const char* what, const jvalue* args) {
    env_->CallStaticVoidMethodA(method.owner, method.id, args);
    return checked(what);
}

bool JavaHost::surfaceCreated(int width, int height) {
    const jvalue args[] = {intValue(width), intValue(height)};
    return callVoid(surfaceCreated_, "TavrikRenderer.onSurfaceCreated", args);
}

bool JavaHost::surfaceChanged(int width, int height) {
    const jvalue args[] = {intValue(width), intValue(height)};
    return callVoid(surfaceChanged_, "TavrikRenderer.onSurfaceChanged", args);
}

bool JavaHost::drawFrame() { return callVoid(drawFrame_, "TavrikRenderer.onDrawFrame"); }

bool JavaHost::touchDown(int id, float x, float y) {
    const jvalue args[] = {intValue(id), floatValue(x), floatValue(y)};
    return callVoid(touchDown_, "TavrikRenderer.touchDown", args);
}

bool JavaHost::touchMove(int id, float x, float y) {
    const jvalue args[] = {intValue(id), floatValue(x), floatValue(y)};
    return callVoid(touchMove_, "TavrikRenderer.touchMove", args);
}

bool JavaHost::touchUp(int id, float x, float y) {
    const jvalue args[] = {intValue(id), floatValue(x), floatValue(y)};
    return callVoid(touchUp_, "TavrikRenderer.touchUp", args);
}

bool JavaHost::backKey() {
    env_->CallStaticBooleanMethodA(backKey_.owner, backKey_.id, nullptr);
    return checked("TavrikRenderer.backKey");
}

bool JavaHost::pause() { return callVoid(pause_, "TavrikRenderer.onPause"); }

bool JavaHost::resume() { return callVoid(resume_, "TavrikRenderer.onResume"); }

bool JavaHost::reportBannerRoom(const std::string& text) {
    jstring javaText = engine::JniHelper::newStringUTF(env_, text);
    if (!javaText) {
        error_ = "cannot make a Java string of \"" + text + "\"";
        return false;
    }
    const jvalue args[] = {objectValue(javaText)};
    const bool ok = callVoid(bannerRoom_, "AndroidJNI.reportBannerRoom", args);
    env_->DeleteLocalRef(javaText);
    return ok;
}

bool JavaHost::reportVideoAvailable() {
    return callVoid(videoAvailable_, "AndroidJNI.reportVideoAvailable");
}

bool JavaHost::reportVideoShown() { return callVoid(videoShown_, "AndroidJNI.reportVideoShown"); }

bool JavaHost::reportShareDone() { return callVoid(shareDone_, "AndroidJNI.reportShareDone"); }

}  // namespace runner
