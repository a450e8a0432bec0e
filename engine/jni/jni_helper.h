#pragma once
// The engine's JNI support: the recorded Java VM, the env of the calling thread, static-method
// lookup and Java strings. Without a VM every lookup fails, so calls into Java are skipped.
#include <jni.h>

#include <string>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a local reference: delete it when done
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The env of the calling thread, attaching the thread to the VM when needed (it is detached
    // again when the thread ends). Null without a VM.
    static JNIEnv* getEnv();
    // False when the class or the method cannot be found; the pending Java exception is cleared.
    // `className` is a JNI path such as "org/tavrik/lib/TavrikActivity".
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);
    // A new local Java string, or null (with the exception cleared) when it cannot be made.
    static jstring newStringUTF(JNIEnv* env, const std::string& text);
    // The text of a Java string; nothing for a null string.
    static bool getStringUTF(JNIEnv* env, jstring string, std::string& text);
    // Calls a static void method with no arguments, or with one string; skipped silently when
    // it cannot be found. Returns whether it was called.
    static bool callStaticVoidMethod(const char* className, const char* methodName);
    static bool callStaticVoidMethod(const char* className, const char* methodName,
                                     const std::string& argument);
};

}  // namespace engine
