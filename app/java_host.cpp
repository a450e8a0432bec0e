/*
 * Starts a JVM, looks up the static Java methods once, and then turns each host event into a JNI
 * call through the stored class and method ID. start() must succeed before any event method is
 * called, since it fills env_ and the Method fields that they use without a check. After a call
 * into Java, checked() turns a thrown exception into error_ and a false result, so the next JNI
 * call starts with none pending.
 */
#include "app/java_host.h"

#include <vector>

#include "app/java_vm.h"
#include "engine/director/startup_timeline.h"
#include "engine/jni/jni_helper.h"

namespace runner {

namespace {

using javahost::floatArgument;
using javahost::intArgument;
using javahost::objectArgument;

}  // namespace

jclass JavaHost::findClass(const char* path) {
    jclass local = env_->FindClass(path);
    if (!local) {
        // Called for its side effects: it clears the exception that the failed lookup left pending
        // and puts its text in error_, which the next line wraps in a fuller message.
        checked(path);
        error_ = std::string("no Java class ") + path + " on the class path (" + error_ + ")";
        return nullptr;
    }
    // FindClass gives a local reference, which is tied to this thread. The global one lasts across
    // later calls and keeps the class from being unloaded, which would make its method IDs
    // invalid.
    auto global = static_cast<jclass>(env_->NewGlobalRef(local));
    env_->DeleteLocalRef(local);
    return global;
}

bool JavaHost::find(Method& method, jclass owner, const char* name, const char* signature) {
    method.owner = owner;
    method.id = env_->GetStaticMethodID(owner, name, signature);
    if (method.id) return true;
    // A failed lookup leaves an exception pending; this clears it and supplies the text in
    // parentheses below.
    checked(name);
    error_ = std::string("no static method ") + name + signature + " (" + error_ + ")";
    return false;
}

bool JavaHost::checked(const char* what) {
    // Taking the exception also clears it. error_ is written only on failure, so after a success
    // it still holds any older message.
    const std::string thrown = javahost::takeException(env_);
    if (thrown.empty()) return true;
    error_ = std::string(what) + " threw " + thrown;
    return false;
}

// The order matters: the lookups need the env_ that createJavaVm() sets, and the game library is
// loaded only once both classes and all their methods are found. A failure at any step returns at
// once with that step's reason in error_.
bool JavaHost::start(const std::string& classPath, const std::string& writablePath,
                     const std::string& libraryPath) {
    engine::StartupTimeline& startup = engine::StartupTimeline::instance();
    if (!javahost::createJavaVm(classPath, writablePath, {}, vm_, env_, error_)) return false;
    // main.cpp asks for this mark and for "classes found" by these exact names when it prints the
    // start-up times, so a renamed mark must change there too.
    startup.mark("JVM created");

    jclass renderer = findClass(javahost::kRendererClass);
    // The bridge is looked up only if the renderer was found, so one null test covers both and
    // error_ keeps the first failure.
    jclass bridge = renderer ? findClass(javahost::kShareBridgeClass) : nullptr;
    if (!bridge) return false;
    // The chain stops at the first missing method, which error_ then names. Each signature must
    // agree with the arguments its caller packs: "(IFF)V" is an int and two floats, as in
    // touchDown().
    if (!find(surfaceCreated_, renderer, "onSurfaceCreated", "(II)V") ||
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
    startup.mark("classes found");

    // The VM calls the library's JNI_OnLoad, as on the device.
    if (!javahost::loadGameLibrary(env_, libraryPath, error_)) return false;
    startup.mark("game library loaded");
    return true;
}

bool JavaHost::callVoid(const Method& method, const char* what, const jvalue* args) {
    // The VM reads args by the method's signature and does not check the array, so its count,
    // order and types must match. Null serves the methods that take no arguments.
    env_->CallStaticVoidMethodA(method.owner, method.id, args);
    return checked(what);
}

bool JavaHost::surfaceCreated(int width, int height) {
    const jvalue args[] = {intArgument(width), intArgument(height)};
    return callVoid(surfaceCreated_, "TavrikRenderer.onSurfaceCreated", args);
}

bool JavaHost::surfaceChanged(int width, int height) {
    const jvalue args[] = {intArgument(width), intArgument(height)};
    return callVoid(surfaceChanged_, "TavrikRenderer.onSurfaceChanged", args);
}

bool JavaHost::drawFrame() { return callVoid(drawFrame_, "TavrikRenderer.onDrawFrame"); }

bool JavaHost::touchDown(int id, float x, float y) {
    const jvalue args[] = {intArgument(id), floatArgument(x), floatArgument(y)};
    return callVoid(touchDown_, "TavrikRenderer.touchDown", args);
}

bool JavaHost::touchMove(int id, float x, float y) {
    const jvalue args[] = {intArgument(id), floatArgument(x), floatArgument(y)};
    return callVoid(touchMove_, "TavrikRenderer.touchMove", args);
}

bool JavaHost::touchUp(int id, float x, float y) {
    const jvalue args[] = {intArgument(id), floatArgument(x), floatArgument(y)};
    return callVoid(touchUp_, "TavrikRenderer.touchUp", args);
}

bool JavaHost::backKey() {
    // The boolean from Java is dropped; the result says only whether the call threw.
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
    const jvalue args[] = {objectArgument(javaText)};
    const bool ok = callVoid(bannerRoom_, "AndroidJNI.reportBannerRoom", args);
    // The call comes from native code, with no return to Java that would free the string, so it is
    // released here whether or not the call threw.
    env_->DeleteLocalRef(javaText);
    return ok;
}

bool JavaHost::reportVideoAvailable() {
    return callVoid(videoAvailable_, "AndroidJNI.reportVideoAvailable");
}

bool JavaHost::reportVideoShown() { return callVoid(videoShown_, "AndroidJNI.reportVideoShown"); }

bool JavaHost::reportShareDone() { return callVoid(shareDone_, "AndroidJNI.reportShareDone"); }

}  // namespace runner
