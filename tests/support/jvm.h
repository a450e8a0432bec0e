#pragma once
// The application's Java side in a real JVM, for tests that cross JNI: the stand-in classes of
// bin/brisquel-java.jar, the game library loaded through System.load (so that the VM calls its
// JNI_OnLoad), the call log of every service the game asked for, and the host's calls into the
// library's natives.
#include <jni.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/java_vm.h"
#include "engine/director/application.h"
#include "tests/support/headless.h"

namespace testsupport {

struct JavaSideOptions {
    // Empty: brisquel-java.jar in binFolder(). Any other path, such as an empty folder, is
    // used as it stands (with no classes every Java lookup of the game fails).
    std::string classPath;
    // The folder the Java side shares pictures from; empty: temporaryFolder(), which the
    // headless engine also uses as its writable path.
    std::string writablePath;
    // The game library to load; empty: the libbrisquel.so this process has loaded.
    std::string libraryPath;
    // False: the library is not loaded, so no JNI_OnLoad runs and the engine has no VM.
    bool loadLibrary = true;
    // More JVM options, e.g. "-Xcheck:jni".
    std::vector<std::string> jvmOptions;
};

// One JVM per process: a JVM cannot be created twice, so the first start() fixes the options.
// Every call returns false when it fails, with the reason in error() and no Java exception left
// pending.
class JavaSide {
public:
    // Creates the JVM and loads the library. A later call does nothing and succeeds, unless it
    // asks for another class path.
    static bool start(const JavaSideOptions& options = {});
    static bool running();
    static JavaVM* vm();
    // The calling thread's env (attached when needed); null before start().
    static JNIEnv* env();
    // Why the last failing call failed.
    static std::string error();
    // The class path and the writable folder the JVM runs with.
    static std::string classPath();
    static std::string writablePath();

    // The entries of the call log since the last drain, e.g.
    // "org/tavrik/lib/TavrikGoogleAnalytics.sendScreen(Brisquel_HelloWorld)".
    static std::vector<std::string> drainCalls();
    // The next call of the stand-in's className.method is logged as always, then throws an
    // IllegalStateException back to its caller.
    static bool failNextCall(const char* className, const char* method);

    // A static method of any return type (a result is dropped); false when the class or the
    // method is missing or the method threw.
    static bool callStatic(const char* className, const char* method, const char* signature,
                           const std::vector<jvalue>& arguments = {});
    // A static method "(Ljava/lang/String;)V"; nullopt passes a null string.
    static bool callStatic(const char* className, const char* method,
                           const std::optional<std::string>& argument);
    static bool callStaticBoolean(const char* className, const char* method, const char* signature,
                                  const std::vector<jvalue>& arguments, bool& result);

    // The host's side of org/tavrik/lib/TavrikRenderer, each through its Java wrapper.
    static bool surfaceCreated(int width, int height);
    static bool surfaceChanged(int width, int height);
    static bool drawFrame();
    static bool touchDown(int id, float x, float y);
    static bool touchMove(int id, float x, float y);
    static bool touchUp(int id, float x, float y);
    static bool touchCancel(int id, float x, float y);
    // The back key; `taken` receives whether the game took it.
    static bool backKey(bool* taken = nullptr);
    static bool pause();
    static bool resume();

    // The callbacks of com/quillore/tavrik/jni/AndroidJNI, each made from a new Java thread.
    // nullopt reports a null string.
    static bool reportBannerRoom(const std::optional<std::string>& text);
    static bool reportVideoAvailable();
    static bool reportVideoShown();
    static bool reportShareDone();
};

// The engine's application object, which the advert goes through (the engine's activity is
// reached from it), without the game's launch: while one lives, it is the application.
class BareApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The log lines and the Java calls in the one order they happened: each line, as it arrives,
// first takes the calls that the stand-in recorded since the line before. Lines read "log ...",
// "android TAG ..." and "java CLASS.METHOD(...)".
class TimelineSink : public CapturingLogSink {
public:
    void debug(std::string_view line) override {
        takeCalls();
        timeline.push_back("log " + std::string(line));
        CapturingLogSink::debug(line);
    }
    void android(engine::LogPriority priority, std::string_view tag, std::string_view message) override {
        takeCalls();
        timeline.push_back("android " + std::string(tag) + " " + std::string(message));
        CapturingLogSink::android(priority, tag, message);
    }
    // The timeline so far, the calls since the last line included; it starts again empty.
    std::vector<std::string> finish() {
        takeCalls();
        return std::exchange(timeline, {});
    }

private:
    void takeCalls() {
        for (const std::string& call : JavaSide::drainCalls()) timeline.push_back("java " + call);
    }
    std::vector<std::string> timeline;
};

// Arguments for JavaSide::callStatic.
using javahost::booleanArgument;
using javahost::floatArgument;
using javahost::intArgument;
using javahost::objectArgument;

}  // namespace testsupport
