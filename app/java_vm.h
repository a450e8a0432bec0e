#pragma once
// Hosting the application's Java side in a real JVM, as the Android application does: the one
// JVM of the process with the stand-in's classes, the game library loaded through Java (so that
// the VM calls its JNI_OnLoad), and the small JNI chores around calls into Java. The runner and
// the tests' Java harness both stand on it.
#include <jni.h>

#include <string>
#include <vector>

namespace javahost {

constexpr const char* kHostClass = "org/tavrik/lib/TavrikHost";
constexpr const char* kRendererClass = "org/tavrik/lib/TavrikRenderer";
constexpr const char* kShareBridgeClass = "com/quillore/tavrik/jni/AndroidJNI";

jvalue intArgument(jint value);
jvalue floatArgument(jfloat value);
jvalue booleanArgument(bool value);
jvalue objectArgument(jobject value);

// Clears the pending exception; its toString() when there was one, else empty.
std::string takeException(JNIEnv* env);

// The absolute path of the libbrisquel.so this process runs on; empty, with the reason, when the
// engine is not in a shared library.
std::string gameLibraryPath(std::string& reason);

// Creates the process's JVM: the class path, the folder the share bridge looks in
// (-Dbrisquel.writablePath), -Xrs so that the JVM leaves the process's signals alone, then
// `extraOptions`. False with the reason when it cannot.
bool createJavaVm(const std::string& classPath, const std::string& writablePath,
                  const std::vector<std::string>& extraOptions, JavaVM*& vm, JNIEnv*& env,
                  std::string& error);

// Loads the game library through org.tavrik.lib.TavrikHost.loadLibrary (System.load itself when
// the stand-in's classes are missing), so the VM calls the library's JNI_OnLoad.
bool loadGameLibrary(JNIEnv* env, const std::string& libraryPath, std::string& error);

// Local references made outside any Java frame live until the thread detaches, so every call
// from the host keeps its own frame.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

}  // namespace javahost
