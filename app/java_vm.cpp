/*
 * Creates the JVM, loads the game library through Java, and supplies the helpers that pack call
 * arguments and turn Java exceptions into text. createJavaVm() yields the env that
 * loadGameLibrary(), takeException() and LocalFrame work on, so it comes first; gameLibraryPath()
 * needs no VM. Failures come back as a reason in a string, not as C++ exceptions.
 */
#include "app/java_vm.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "engine/jni/jni_helper.h"

namespace javahost {

// A jvalue is a union, and the VM reads the member that the signature names without converting. An
// int passed where the signature says F would have its bits read as a float.
jvalue intArgument(jint value) {
    jvalue v;
    v.i = value;
    return v;
}

jvalue floatArgument(jfloat value) {
    jvalue v;
    v.f = value;
    return v;
}

jvalue booleanArgument(bool value) {
    jvalue v;
    v.z = value ? JNI_TRUE : JNI_FALSE;
    return v;
}

jvalue objectArgument(jobject value) {
    jvalue v;
    v.l = value;
    return v;
}

std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return {};
    jthrowable thrown = env->ExceptionOccurred();
    // Few JNI functions may be called while an exception is pending, so it is cleared before the
    // lookups below, but only after ExceptionOccurred() has fetched it.
    env->ExceptionClear();
    // Stays as the text when toString cannot be found or itself throws; callers read an empty
    // result as "nothing thrown".
    std::string text = "an exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toString =
        objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck()) engine::JniHelper::getStringUTF(env, description, text);
        if (description) env->DeleteLocalRef(description);
    }
    // Drops a second exception, raised by the lookups or by toString itself.
    env->ExceptionClear();
    if (objectClass) env->DeleteLocalRef(objectClass);
    env->DeleteLocalRef(thrown);
    return text;
}

namespace {

std::string realPath(const char* path) {
    char resolved[PATH_MAX];
    return ::realpath(path, resolved) ? std::string(resolved) : std::string();
}

}  // namespace

std::string gameLibraryPath(std::string& reason) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&engine::JniHelper::getJavaVM), &info) || !info.dli_fname) {
        reason = "dladdr found no library holding engine::JniHelper";
        return {};
    }
    std::string library = realPath(info.dli_fname);
    if (library.empty()) {
        reason = std::string("cannot resolve the library path ") + info.dli_fname;
        return {};
    }
    // When the engine is linked statically, dladdr names the executable. Both paths are resolved
    // through symbolic links, so the same file compares equal as text.
    if (library == realPath("/proc/self/exe")) {
        reason = "the engine is linked into the executable, not into libbrisquel.so";
        return {};
    }
    return library;
}

bool createJavaVm(const std::string& classPath, const std::string& writablePath,
                  const std::vector<std::string>& extraOptions, JavaVM*& vm, JNIEnv*& env,
                  std::string& error) {
    std::vector<std::string> texts = {"-Djava.class.path=" + classPath,
                                      "-Dbrisquel.writablePath=" + writablePath, "-Xrs"};
    texts.insert(texts.end(), extraOptions.begin(), extraOptions.end());
    std::vector<JavaVMOption> options(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The option points into texts, which must therefore stay alive and unchanged until
        // JNI_CreateJavaVM returns.
        options[i].optionString = texts[i].data();
        options[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = jint(options.size());
    args.options = options.data();
    // An option the VM does not recognize makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    const jint status = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (status == JNI_OK) return true;
    error = "cannot create the Java VM (JNI_CreateJavaVM returned " + std::to_string(status) + ")";
    vm = nullptr;
    env = nullptr;
    return false;
}

bool loadGameLibrary(JNIEnv* env, const std::string& libraryPath, std::string& error) {
    // Frees the string and class references on every return path.
    LocalFrame frame(env);
    jstring path = engine::JniHelper::newStringUTF(env, libraryPath);
    if (!path) {
        error = "cannot make a Java string of " + libraryPath;
        return false;
    }
    // Without the stand-in's classes (a "missing class" run) the VM loads it all the same.
    jclass owner = env->FindClass(kHostClass);
    const char* method = "loadLibrary";
    if (!owner) {
        // The failed FindClass left an exception pending, which must go before the next lookup.
        env->ExceptionClear();
        owner = env->FindClass("java/lang/System");
        // System.load accepts only an absolute path, which gameLibraryPath() provides.
        method = "load";
    }
    jmethodID load = owner ? env->GetStaticMethodID(owner, method, "(Ljava/lang/String;)V") : nullptr;
    if (!load) {
        error = "cannot load " + libraryPath + ": no " + method + " (" + takeException(env) + ")";
        return false;
    }
    const jvalue argument = objectArgument(path);
    env->CallStaticVoidMethodA(owner, load, &argument);
    if (const std::string thrown = takeException(env); !thrown.empty()) {
        error = "cannot load " + libraryPath + ": " + thrown;
        return false;
    }
    return true;
}

LocalFrame::LocalFrame(JNIEnv* env) : env_(env), pushed_(env->PushLocalFrame(32) == JNI_OK) {
    // A failed push leaves an OutOfMemoryError pending. Once it is cleared, the caller can go on
    // without a frame, and ok() tells it so.
    if (!pushed_) env->ExceptionClear();
}

LocalFrame::~LocalFrame() {
    // Popping without a successful push would release a frame that belongs to someone else.
    if (pushed_) env_->PopLocalFrame(nullptr);
}

}  // namespace javahost
