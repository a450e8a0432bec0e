/*
 * Calls static Java methods over JNI and turns what goes wrong into a failed return plus a text
 * for error(). start() makes the VM, loads the game library and fills the globals; until then
 * env() is null and the calls fail. A host call packs its arguments as jvalue and goes to
 * invoke(), which finds the class through findClass(), picks the JNI function by return type and
 * takes the exception the method may have thrown. drainCalls() makes its own call, because it
 * needs the array that invoke() would drop. g_mutex guards the globals, but invoke() does not hold
 * it while Java code runs.
 */
#include "tests/support/jvm.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "app/java_vm.h"
#include "engine/jni/jni_helper.h"
#include "tests/support/headless.h"

namespace testsupport {

namespace {

using javahost::kRendererClass;
using javahost::kShareBridgeClass;
using javahost::LocalFrame;
using javahost::takeException;

constexpr const char* kCallLogClass = "org/tavrik/lib/CallLog";

// Recursive because start() holds it for its whole run and calls fail(), which locks it again; a
// plain mutex would deadlock there.
std::recursive_mutex g_mutex;
JavaVM* g_vm = nullptr;
std::string g_classPath;
std::string g_writablePath;
std::string g_error;
// Global references, so that a class is looked up once and not once a frame.
std::map<std::string, jclass> g_classes;

// Returns false so that a caller can write `return fail(...)`. The next failure replaces the text
// and a success does not clear it, so error() is meaningful only right after a call that failed.
bool fail(std::string reason) {
    std::lock_guard lock(g_mutex);
    g_error = std::move(reason);
    return false;
}

// Returns a global reference that belongs to the cache; callers must not delete it. On failure it
// returns null with `reason` filled and the Java exception already taken, and caches nothing, so
// the next call looks the class up again.
jclass findClass(JNIEnv* env, const char* className, std::string& reason) {
    {
        std::lock_guard lock(g_mutex);
        auto found = g_classes.find(className);
        if (found != g_classes.end()) return found->second;
    }
    jclass local = env->FindClass(className);
    if (!local) {
        const std::string thrown = takeException(env);
        reason = std::string("no Java class ") + className + " (" + thrown + ")";
        return nullptr;
    }
    // FindClass gives a local reference, which is valid only on this thread and until its frame
    // ends; the map needs a global one.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    std::lock_guard lock(g_mutex);
    g_classes.emplace(className, global);
    return global;
}

// Calls a static method whose return type the signature gives; `result` receives a boolean.
bool invoke(const char* className, const char* method, const char* signature,
            const std::vector<jvalue>& arguments, jboolean* result = nullptr) {
    JNIEnv* env = JavaSide::env();
    if (!env) return fail("the JVM is not running");
    const std::string_view sig(signature);
    // The return type is the character after the last parenthesis: in "(II)V" that parenthesis is
    // at index 3, so 'V' is read at 4. "()" has nothing after it and is refused before JNI sees
    // it.
    const auto close = sig.rfind(')');
    if (close == std::string_view::npos || close + 1 >= sig.size())
        return fail(std::string("bad JNI signature ") + signature);
    const char returnType = sig[close + 1];
    LocalFrame frame(env);
    if (!frame.ok()) return fail("no room for JNI local references");
    std::string reason;
    jclass classID = findClass(env, className, reason);
    if (!classID) return fail(reason);
    jmethodID methodID = env->GetStaticMethodID(classID, method, signature);
    // A failed lookup leaves a Java exception pending, which has to be taken before further JNI
    // calls.
    if (!methodID) {
        const std::string thrown = takeException(env);
        return fail(std::string("no static method ") + className + "." + method + signature + " (" +
                    thrown + ")");
    }
    const jvalue* args = arguments.empty() ? nullptr : arguments.data();
    // The JNI function must match the return type. Objects and arrays share one and their result
    // is dropped; a type such as 'I' is refused without the method being called.
    switch (returnType) {
        case 'V': env->CallStaticVoidMethodA(classID, methodID, args); break;
        case 'Z': {
            const jboolean value = env->CallStaticBooleanMethodA(classID, methodID, args);
            if (result) *result = value;
            break;
        }
        case 'L':
        case '[': env->CallStaticObjectMethodA(classID, methodID, args); break;
        default: return fail(std::string("unsupported return type in ") + signature);
    }
    // A method that threw returns no meaningful value, yet `result` may already be written by now,
    // so callers use it only when this function returns true.
    const std::string thrown = takeException(env);
    if (!thrown.empty()) return fail(std::string(className) + "." + method + " threw " + thrown);
    return true;
}

}  // namespace

bool JavaSide::start(const JavaSideOptions& options) {
    std::lock_guard lock(g_mutex);
    std::string classPath = options.classPath;
    // The default is filled in before the check for a running VM, so a second start() with an
    // empty class path compares the same full path as the first.
    if (classPath.empty()) {
        classPath = binFolder() + "/brisquel-java.jar";
        if (!std::filesystem::is_regular_file(classPath))
            return fail("no Java classes at " + classPath + " (build the brisquel_java target)");
    }
    if (g_vm) {
        if (classPath != g_classPath)
            return fail("the JVM runs with class path " + g_classPath +
                        " and cannot be made again for " + classPath);
        return true;
    }

    // The library is located before the VM is made: the VM cannot be made twice, so a missing
    // library has to show while start() can still be repeated.
    std::string library = options.libraryPath;
    if (options.loadLibrary && library.empty()) {
        std::string reason;
        library = javahost::gameLibraryPath(reason);
        if (library.empty()) return fail(reason);
    }

    JavaVM* existing = nullptr;
    jsize count = 0;
    // g_vm is still null here, so a count above 0 means that other code made a VM, with a class
    // path and options unknown to this class.
    if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0)
        return fail("a JVM was created in this process without JavaSide");

    const std::string writable =
        options.writablePath.empty() ? temporaryFolder() : options.writablePath;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    std::string reason;
    if (!javahost::createJavaVm(classPath, writable, options.jvmOptions, vm, env, reason))
        return fail(reason);
    g_vm = vm;
    g_classPath = classPath;
    g_writablePath = writable;

    // The library's JNI_OnLoad hands the VM to the engine, as on the device; nothing here does it
    // in its place, or a load that forgets it would go unseen.
    if (options.loadLibrary && !javahost::loadGameLibrary(env, library, reason)) return fail(reason);
    // The stand-in records calls only for a test that asks.
    jclass callLog = env->FindClass(kCallLogClass);
    if (!callLog) {
        // A class path without the stand-in: nothing records, and drainCalls() says so.
        takeException(env);
        return true;
    }
    jmethodID keep = env->GetStaticMethodID(callLog, "keepEntries", "()V");
    if (keep) env->CallStaticVoidMethod(callLog, keep);
    // No LocalFrame covers start(), so the reference is deleted by hand. DeleteLocalRef is one of
    // the few JNI functions allowed while an exception is pending, as one may be here.
    env->DeleteLocalRef(callLog);
    // Two failures meet here: a null `keep` when the method is missing, and an exception from
    // keepEntries itself.
    if (const std::string thrown = takeException(env); !thrown.empty() || !keep)
        return fail("no CallLog.keepEntries (" + thrown + ")");
    return true;
}

bool JavaSide::running() {
    std::lock_guard lock(g_mutex);
    return g_vm != nullptr;
}

JavaVM* JavaSide::vm() {
    std::lock_guard lock(g_mutex);
    return g_vm;
}

JNIEnv* JavaSide::env() {
    JavaVM* javaVM = vm();
    if (!javaVM) return nullptr;
    JNIEnv* env = nullptr;
    // GetEnv succeeds only on a thread that is already attached to the VM; others go on to the
    // engine's helper, provided it holds this same VM.
    if (javaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) return env;
    // The engine attaches the thread and detaches it when the thread ends.
    if (engine::JniHelper::getJavaVM() == javaVM) return engine::JniHelper::getEnv();
    return nullptr;
}

std::string JavaSide::error() {
    std::lock_guard lock(g_mutex);
    return g_error;
}

std::string JavaSide::classPath() {
    std::lock_guard lock(g_mutex);
    return g_classPath;
}

std::string JavaSide::writablePath() {
    std::lock_guard lock(g_mutex);
    return g_writablePath;
}

// An empty list can mean no calls or a failure, and the list alone does not tell which; a failure
// also sets the text of error().
std::vector<std::string> JavaSide::drainCalls() {
    std::vector<std::string> calls;
    JNIEnv* env = JavaSide::env();
    if (!env) {
        fail("the JVM is not running");
        return calls;
    }
    LocalFrame frame(env);
    std::string reason;
    jclass callLog = findClass(env, kCallLogClass, reason);
    jmethodID drain =
        callLog ? env->GetStaticMethodID(callLog, "drain", "()[Ljava/lang/String;") : nullptr;
    if (!drain) {
        const std::string thrown = takeException(env);
        // `reason` is filled only when the class was not found, and findClass() has then taken the
        // exception; otherwise the text comes from the failed method lookup.
        fail(reason.empty() ? "no CallLog.drain (" + thrown + ")" : reason);
        return calls;
    }
    auto entries = static_cast<jobjectArray>(env->CallStaticObjectMethod(callLog, drain));
    const std::string thrown = takeException(env);
    if (!thrown.empty() || !entries) {
        fail("CallLog.drain failed: " + thrown);
        return calls;
    }
    const jsize count = env->GetArrayLength(entries);
    for (jsize i = 0; i < count; ++i) {
        auto entry = static_cast<jstring>(env->GetObjectArrayElement(entries, i));
        std::string text;
        engine::JniHelper::getStringUTF(env, entry, text);
        calls.push_back(std::move(text));
        // Released in each pass, or a long log would pile up one local reference per entry until
        // the frame ends.
        if (entry) env->DeleteLocalRef(entry);
    }
    return calls;
}

bool JavaSide::failNextCall(const char* className, const char* method) {
    JNIEnv* env = JavaSide::env();
    if (!env) return fail("the JVM is not running");
    // This frame keeps both strings alive until invoke() returns; the frame that invoke() opens is
    // nested inside it.
    LocalFrame frame(env);
    jstring javaClass = engine::JniHelper::newStringUTF(env, className);
    jstring javaMethod = engine::JniHelper::newStringUTF(env, method);
    if (!javaClass || !javaMethod) return fail("no room for Java strings");
    return invoke(kCallLogClass, "failNextCall", "(Ljava/lang/String;Ljava/lang/String;)V",
                  {objectArgument(javaClass), objectArgument(javaMethod)});
}

bool JavaSide::callStatic(const char* className, const char* method, const char* signature,
                          const std::vector<jvalue>& arguments) {
    return invoke(className, method, signature, arguments);
}

bool JavaSide::callStatic(const char* className, const char* method,
                          const std::optional<std::string>& argument) {
    JNIEnv* env = JavaSide::env();
    if (!env) return fail("the JVM is not running");
    LocalFrame frame(env);
    // Stays null for nullopt, so Java still gets its one argument, a null. A null from
    // newStringUTF for real text is a failure instead, and must not be passed on as if nullopt had
    // been asked for.
    jstring text = nullptr;
    if (argument) {
        text = engine::JniHelper::newStringUTF(env, *argument);
        if (!text) return fail("cannot make a Java string of \"" + *argument + "\"");
    }
    return invoke(className, method, "(Ljava/lang/String;)V", {objectArgument(text)});
}

// `result` is left as it was when the call fails. The signature must end in Z: with "()V" the call
// succeeds and `result` becomes false, whatever the method did.
bool JavaSide::callStaticBoolean(const char* className, const char* method, const char* signature,
                                 const std::vector<jvalue>& arguments, bool& result) {
    jboolean value = JNI_FALSE;
    if (!invoke(className, method, signature, arguments, &value)) return false;
    result = value == JNI_TRUE;
    return true;
}

bool JavaSide::surfaceCreated(int width, int height) {
    return invoke(kRendererClass, "onSurfaceCreated", "(II)V",
                  {intArgument(width), intArgument(height)});
}

bool JavaSide::surfaceChanged(int width, int height) {
    return invoke(kRendererClass, "onSurfaceChanged", "(II)V",
                  {intArgument(width), intArgument(height)});
}

bool JavaSide::drawFrame() {
    return invoke(kRendererClass, "onDrawFrame", "()V", {});
}

bool JavaSide::touchDown(int id, float x, float y) {
    return invoke(kRendererClass, "touchDown", "(IFF)V",
                  {intArgument(id), floatArgument(x), floatArgument(y)});
}

bool JavaSide::touchMove(int id, float x, float y) {
    return invoke(kRendererClass, "touchMove", "(IFF)V",
                  {intArgument(id), floatArgument(x), floatArgument(y)});
}

bool JavaSide::touchUp(int id, float x, float y) {
    return invoke(kRendererClass, "touchUp", "(IFF)V",
                  {intArgument(id), floatArgument(x), floatArgument(y)});
}

bool JavaSide::touchCancel(int id, float x, float y) {
    return invoke(kRendererClass, "touchCancel", "(IFF)V",
                  {intArgument(id), floatArgument(x), floatArgument(y)});
}

// The return value says whether the call went through, `taken` what the game answered; `taken` may
// be null and is not written on failure.
bool JavaSide::backKey(bool* taken) {
    bool result = false;
    if (!callStaticBoolean(kRendererClass, "backKey", "()Z", {}, result)) return false;
    if (taken) *taken = result;
    return true;
}

bool JavaSide::pause() {
    return invoke(kRendererClass, "onPause", "()V", {});
}

bool JavaSide::resume() {
    return invoke(kRendererClass, "onResume", "()V", {});
}

bool JavaSide::reportBannerRoom(const std::optional<std::string>& text) {
    return callStatic(kShareBridgeClass, "reportBannerRoom", text);
}

bool JavaSide::reportVideoAvailable() {
    return invoke(kShareBridgeClass, "reportVideoAvailable", "()V", {});
}

bool JavaSide::reportVideoShown() {
    return invoke(kShareBridgeClass, "reportVideoShown", "()V", {});
}

bool JavaSide::reportShareDone() {
    return invoke(kShareBridgeClass, "reportShareDone", "()V", {});
}

}  // namespace testsupport
