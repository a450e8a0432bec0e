// engine::JniHelper against a real JVM that holds the Java side stand-in.
#include "engine/jni/jni_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/headless.h"
#include "tests/support/jvm.h"

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;
using testsupport::JavaSide;

constexpr const char* kActivity = "com/zembric/brisquel/Brisquel";
constexpr const char* kActivitySignature = "()Lcom/zembric/brisquel/Brisquel;";
constexpr const char* kEngineActivity = "org/tavrik/lib/TavrikActivity";
constexpr const char* kAnalytics = "org/tavrik/lib/TavrikGoogleAnalytics";
constexpr const char* kShareBridge = "com/quillore/tavrik/jni/AndroidJNI";
// One string and no return value: the form of the analytics and share calls.
constexpr const char* kStringArgument = "(Ljava/lang/String;)V";

// Gives each test a checked JVM, the env of the test's own thread, an empty call log and a sink
// that collects what the engine logs. What a test called is read back from the Java side with
// drainCalls, so a call counts only if it arrived there.
class JniHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::JavaSideOptions options;
        // Makes the JVM check every JNI call we make, and abort on the worst misuse.
        options.jvmOptions = {"-Xcheck:jni"};
        ASSERT_TRUE(JavaSide::start(options)) << JavaSide::error();
        // A JNIEnv belongs to one thread. This one is for the test's thread; worker threads must
        // ask for their own.
        env = JniHelper::getEnv();
        ASSERT_NE(env, nullptr);
        // The JVM and its call log outlive each test, so entries from the one before are dropped
        // here.
        JavaSide::drainCalls();
        previousSink = engine::setLogSink(&logs);
    }
    // The engine must not go on holding a pointer to logs, which is destroyed with the fixture.
    void TearDown() override { engine::setLogSink(previousSink); }

    // Calls the looked-up method as its return type needs, then drops the local class ref.
    void callAndRelease(JniMethodInfo& info, const char* signature, const char* argument) {
        // The return type comes last in a JNI signature: "()V" and "(Ljava/lang/String;)V" both
        // end in V, while the activity's signature ends in the semicolon of its class name.
        // Anything but V is called as returning an object, without an argument.
        const std::string sig(signature);
        jstring text = argument ? JniHelper::newStringUTF(info.env, argument) : nullptr;
        if (sig.back() == 'V') {
            if (text)
                info.env->CallStaticVoidMethod(info.classID, info.methodID, text);
            else
                info.env->CallStaticVoidMethod(info.classID, info.methodID);
        } else {
            jobject result = info.env->CallStaticObjectMethod(info.classID, info.methodID);
            EXPECT_NE(result, nullptr) << "the activity's methods return its instance";
            if (result) info.env->DeleteLocalRef(result);
        }
        // The test fails here if the Java method threw. This comes before the references are
        // dropped, so the fault is reported next to the call that caused it.
        EXPECT_FALSE(info.env->ExceptionCheck());
        if (text) info.env->DeleteLocalRef(text);
        // The test runs in native code that does not return to Java between calls, so local
        // references are not released on their own and would pile up over the rows.
        info.env->DeleteLocalRef(info.classID);
    }

    JNIEnv* env = nullptr;
    testsupport::CapturingLogSink logs;
    // The sink that was in place before the test, put back by TearDown.
    engine::LogSink* previousSink = nullptr;
};

// Every service the game calls, with the exact signature it looks up.
TEST_F(JniHelperTest, EveryServiceMethodIsFoundAndItsCallReachesJava) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
        const char* argument;
        const char* entry;
    };
    const Case cases[] = {
        {kActivity, "showMore", kActivitySignature, nullptr,
         "com/zembric/brisquel/Brisquel.showMore()"},
        {kActivity, "hideMore", kActivitySignature, nullptr,
         "com/zembric/brisquel/Brisquel.hideMore()"},
        {kActivity, "mainScreenTrue", kActivitySignature, nullptr,
         "com/zembric/brisquel/Brisquel.mainScreenTrue()"},
        {kActivity, "mainScreenFalse", kActivitySignature, nullptr,
         "com/zembric/brisquel/Brisquel.mainScreenFalse()"},
        {kActivity, "getInstance", kActivitySignature, nullptr,
         "com/zembric/brisquel/Brisquel.getInstance()"},
        {kEngineActivity, "showInterstitialAd", "()V", nullptr,
         "org/tavrik/lib/TavrikActivity.showInterstitialAd()"},
        {kAnalytics, "setTrackerWithTrackingId", kStringArgument, "UA-1234-5",
         "org/tavrik/lib/TavrikGoogleAnalytics.setTrackerWithTrackingId(UA-1234-5)"},
        {kAnalytics, "sendScreen", kStringArgument, "Brisquel_HelloWorld",
         "org/tavrik/lib/TavrikGoogleAnalytics.sendScreen(Brisquel_HelloWorld)"},
        {kShareBridge, "SaveImageAndroidJNI", kStringArgument, "Image_Save.png",
         "com/quillore/tavrik/jni/AndroidJNI.SaveImageAndroidJNI(Image_Save.png)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        JniMethodInfo info;
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, c.className, c.method, c.signature));
        // The lookup hands back the env of the calling thread, the same one that getEnv gives, so
        // the caller can use info.env directly.
        EXPECT_EQ(info.env, env);
        ASSERT_NE(info.classID, nullptr);
        ASSERT_NE(info.methodID, nullptr);
        callAndRelease(info, c.signature, c.argument);
        // Exactly one entry, with class, method and argument: this catches a call that reached the
        // wrong method or was made twice.
        EXPECT_EQ(JavaSide::drainCalls(), std::vector<std::string>{c.entry});
    }
}

TEST_F(JniHelperTest, CallStaticVoidMethodCallsWithAndWithoutAString) {
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kEngineActivity, "showInterstitialAd"));
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kAnalytics, "sendScreen", "Brisquel_BounchScreen"));
    // An empty string is still an argument: the method that takes a String is looked up and
    // called, and the log shows nothing between its parentheses.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kAnalytics, "sendScreen", ""));
    EXPECT_EQ(JavaSide::drainCalls(),
              (std::vector<std::string>{
                  "org/tavrik/lib/TavrikActivity.showInterstitialAd()",
                  "org/tavrik/lib/TavrikGoogleAnalytics.sendScreen(Brisquel_BounchScreen)",
                  "org/tavrik/lib/TavrikGoogleAnalytics.sendScreen()"}));
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniHelperTest, MissingClassesAndMethodsFailWithoutAPendingException) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
    };
    // The rows cover a class that does not exist, a name in the wrong form, a method that does not
    // exist, real methods asked for with another signature, text that is no signature, and null in
    // each of the three places.
    const Case cases[] = {
        {"org/tavrik/lib/NoSuchClass", "showInterstitialAd", "()V"},
        {"com.zembric.brisquel.Brisquel", "showMore", kActivitySignature},  // dots, not a JNI path
        {kActivity, "noSuchMethod", kActivitySignature},
        {kActivity, "showMore", "()V"},                            // wrong return type
        {kEngineActivity, "showInterstitialAd", kStringArgument},  // wrong arguments
        {kActivity, "showMore", "not a signature"},
        {nullptr, "showMore", kActivitySignature},
        {kActivity, nullptr, kActivitySignature},
        {kActivity, "showMore", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className ? c.className : "(null)") + "." +
                     (c.method ? c.method : "(null)") + " " +
                     (c.signature ? c.signature : "(null)"));
        JniMethodInfo info;
        info.classID = reinterpret_cast<jclass>(0x1);  // stale values must not survive a failure
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.className, c.method, c.signature));
        // Both fields must be null after a failure, so that a caller who ignores the result does
        // not pass a dead class reference to JNI.
        EXPECT_EQ(info.classID, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
        EXPECT_FALSE(env->ExceptionCheck());

        // A failed lookup leaves the env usable.
        ASSERT_TRUE(
            JniHelper::getStaticMethodInfo(info, kActivity, "hideMore", kActivitySignature));
        // The lookup succeeded, so its class reference has to be released in each round.
        env->DeleteLocalRef(info.classID);
    }
    EXPECT_FALSE(
        JniHelper::callStaticVoidMethod("org/tavrik/lib/NoSuchClass", "showInterstitialAd"));
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kAnalytics, "noSuchMethod", "text"));
    // showMore returns the instance, so it is not a "()V" method.
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(kActivity, "showMore"));
    EXPECT_FALSE(env->ExceptionCheck());
    // None of the failed calls may have reached Java, not even the one to showMore, which exists
    // but returns an object.
    EXPECT_TRUE(JavaSide::drainCalls().empty());
    // The game decides what a missing method is worth reporting.
    EXPECT_TRUE(logs.debugLines.empty());
}

TEST_F(JniHelperTest, AnExceptionThrownByTheJavaMethodIsClearedAndLogged) {
    // System.loadLibrary throws UnsatisfiedLinkError for a library that does not exist.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod("java/lang/System", "loadLibrary",
                                                "brisquel-no-such-library"));
    // The call above returns true although Java threw: the result says that the method was found
    // and called, not that it ended normally. The exception must be gone by now, or the next JNI
    // call would be made with it pending.
    EXPECT_FALSE(env->ExceptionCheck());
    ASSERT_EQ(logs.debugLines.size(), 1u);
    EXPECT_NE(logs.debugLines[0].find(
                  "java/lang/System.loadLibrary threw java.lang.UnsatisfiedLinkError"),
              std::string::npos)
        << logs.debugLines[0];
    // An ordinary call straight afterwards shows that the thread can still call into Java.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kEngineActivity, "showInterstitialAd"));
    EXPECT_EQ(JavaSide::drainCalls().size(), 1u);
}

TEST_F(JniHelperTest, WithoutAVirtualMachineEveryCallIsSkipped) {
    // The pointer is kept so that it can be put back. While it is null the results are only
    // stored; they are checked after the VM is restored, which leaves the tests that follow with a
    // working helper whatever the outcome.
    JavaVM* vm = JniHelper::getJavaVM();
    JniHelper::setJavaVM(nullptr);
    JniMethodInfo info;
    const bool found =
        JniHelper::getStaticMethodInfo(info, kEngineActivity, "showInterstitialAd", "()V");
    const bool called =
        JniHelper::callStaticVoidMethod(kAnalytics, "sendScreen", "Brisquel_HelloWorld");
    JNIEnv* noEnv = JniHelper::getEnv();
    JniHelper::setJavaVM(vm);
    EXPECT_FALSE(found);
    EXPECT_FALSE(called);
    EXPECT_EQ(noEnv, nullptr);
    EXPECT_TRUE(JavaSide::drainCalls().empty());
}

// Follows one native thread through its life: unknown to the VM at first, attached by its first
// getEnv, still on the same env at the second, and detached once it has ended. The last step is
// judged from outside, by asking the Java Thread object whether it is alive.
TEST_F(JniHelperTest, AThreadIsAttachedOnFirstUseAndDetachedWhenItEnds) {
    JavaVM* vm = JniHelper::getJavaVM();
    // Only a global reference will do: a local one is valid in the thread that made it and is gone
    // once that thread detaches.
    jobject javaThread = nullptr;  // a global ref to the Java object of the native thread
    bool detachedBefore = false, sameEnvTwice = false, attachedAfter = false, called = false;

    // The worker only records what it sees in these variables, and the test's thread checks them
    // after the join. If the worker returns early, the flags it has not reached stay false and
    // javaThread stays null, so the test fails rather than passing unnoticed.
    std::thread worker([&] {
        JNIEnv* probe = nullptr;
        // GetEnv only asks and does not attach, so the probe leaves the state it is measuring as
        // it was.
        detachedBefore =
            vm->GetEnv(reinterpret_cast<void**>(&probe), JNI_VERSION_1_4) == JNI_EDETACHED;
        JNIEnv* first = JniHelper::getEnv();
        if (!first) return;
        sameEnvTwice = JniHelper::getEnv() == first;
        attachedAfter = vm->GetEnv(reinterpret_cast<void**>(&probe), JNI_VERSION_1_4) == JNI_OK &&
                        probe == first;
        // The class lookup from an attached thread must reach the application's classes.
        called = JniHelper::callStaticVoidMethod(kAnalytics, "sendScreen", "from a worker");

        jclass threadClass = first->FindClass("java/lang/Thread");
        jmethodID current =
            first->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
        jobject self = first->CallStaticObjectMethod(threadClass, current);
        if (first->ExceptionCheck()) return;
        javaThread = first->NewGlobalRef(self);
        first->DeleteLocalRef(self);
        first->DeleteLocalRef(threadClass);
    });
    // The join returns after the thread's own exit clean-up has run, so a detach made there is
    // complete before isAlive is asked.
    worker.join();

    EXPECT_TRUE(detachedBefore);
    EXPECT_TRUE(sameEnvTwice);
    EXPECT_TRUE(attachedAfter);
    EXPECT_TRUE(called);
    EXPECT_EQ(
        JavaSide::drainCalls(),
        std::vector<std::string>{"org/tavrik/lib/TavrikGoogleAnalytics.sendScreen(from a worker)"});
    ASSERT_NE(javaThread, nullptr);
    // A thread still attached after its end would stay alive in the VM for ever.
    jclass threadClass = env->FindClass("java/lang/Thread");
    jmethodID isAlive = env->GetMethodID(threadClass, "isAlive", "()Z");
    // Java reports an attached native thread as alive until it detaches, so false here means that
    // the detach took place.
    EXPECT_FALSE(env->CallBooleanMethod(javaThread, isAlive));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(threadClass);
    env->DeleteGlobalRef(javaThread);
}

// Eight threads attach, look up and call at the same time. Their order is not fixed, so only the
// number of entries is checked: 8 times 25 makes 200, and a call that failed or was lost leaves
// fewer.
TEST_F(JniHelperTest, ManyThreadsCallAtOnce) {
    std::vector<std::thread> workers;
    // The number i is captured by value, since the loop goes on changing it while the workers run.
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([i] {
            for (int k = 0; k < 25; ++k)
                JniHelper::callStaticVoidMethod(kAnalytics, "sendScreen", std::string("t").append(std::to_string(i)));
        });
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(JavaSide::drainCalls().size(), 8u * 25u);
}

TEST_F(JniHelperTest, StringsRoundTripThroughJava) {
    struct Case {
        const char* name;
        std::string text;
        // The length differs from the number of bytes: the CJK row has 16 bytes of UTF-8 but 9
        // units, and the game pad takes 4 bytes but 2 units, which gives 3 + 2 + 1 = 6.
        jsize javaLength;  // in UTF-16 units
    };
    // The last two rows matter most. JNI's own NewStringUTF expects a modified UTF-8, in which a
    // NUL and characters outside the BMP are encoded differently, so plain UTF-8 cannot simply be
    // passed on. The NUL row gives its length because a std::string made from the bare literal
    // would stop after the "a".
    const Case cases[] = {
        {"ascii", "Brisquel_HelloWorld", 19},
        {"empty", "", 0},
        {"accents and CJK", "Ün été 漢字", 9},
        {"outside the BMP", "go 🎮!", 6},  // a surrogate pair in Java
        {"embedded NUL", std::string("a\0b", 3), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jstring string = JniHelper::newStringUTF(env, c.text);
        ASSERT_NE(string, nullptr);
        EXPECT_EQ(env->GetStringLength(string), c.javaLength);
        // The old content makes the empty row meaningful: success has to replace the text, not
        // merely add nothing to it.
        std::string back = "untouched";
        EXPECT_TRUE(JniHelper::getStringUTF(env, string, back));
        EXPECT_EQ(back, c.text);
        env->DeleteLocalRef(string);

        // And through Java's own string handling, and back out of the call log.
        EXPECT_TRUE(JniHelper::callStaticVoidMethod(kAnalytics, "sendScreen", c.text));
        EXPECT_EQ(JavaSide::drainCalls(),
                  std::vector<std::string>{"org/tavrik/lib/TavrikGoogleAnalytics.sendScreen(" +
                                           c.text + ")"});
    }
}

TEST_F(JniHelperTest, MalformedUtf8AndNullStringsAreHandled) {
    // A stray byte, a truncated sequence, an overlong form and an encoded surrogate each become
    // U+FFFD rather than reaching the JVM as invalid text.
    jstring string = JniHelper::newStringUTF(env,
                                             "a\xff"
                                             "b\xe6\xbc"
                                             "c\xc0\xaf"
                                             "d\xed\xa0\x80");
    // The literal above is cut into pieces because a hex escape takes in every hex digit that
    // follows: "\xff" joined to "b" would be read as one longer number.
    ASSERT_NE(string, nullptr);
    std::string back;
    EXPECT_TRUE(JniHelper::getStringUTF(env, string, back));
    // U+FFFD written as UTF-8.
    const std::string r = "\xef\xbf\xbd";
    // Each bad byte is replaced on its own, not each bad sequence: one for the stray byte, two for
    // the truncated sequence, two for the overlong form and three for the surrogate, eight in all.
    // The letters between them survive, so reading picks up again right after the damage.
    EXPECT_EQ(back, "a" + r + "b" + r + r + "c" + r + r + "d" + r + r + r);
    env->DeleteLocalRef(string);

    std::string text = "untouched";
    // A null string is a failure, not an empty text, and the caller's string keeps what it held.
    EXPECT_FALSE(JniHelper::getStringUTF(env, nullptr, text));
    EXPECT_EQ(text, "untouched");
    // A null env, as getEnv gives when there is no VM, is refused in both directions without a
    // call into JNI.
    EXPECT_FALSE(JniHelper::getStringUTF(nullptr, nullptr, text));
    EXPECT_EQ(JniHelper::newStringUTF(nullptr, "text"), nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
