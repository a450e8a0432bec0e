// The Java side stand-in and the harness that hosts it: what each service prints, the share
// path, the call log, and a run with no Java classes at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/jni/jni_helper.h"
#include "tests/support/headless.h"
#include "tests/support/jvm.h"

namespace {

using engine::JniHelper;
using testsupport::JavaSide;

constexpr const char* kActivity = "com/zembric/brisquel/Brisquel";
// No arguments, and the activity as return type. JNI matches the return type as well, so "()V"
// would not find these methods.
constexpr const char* kActivitySignature = "()Lcom/zembric/brisquel/Brisquel;";

// Every test here shares the one JVM of the process. SetUp asks for it again each time and gets
// the running one, so state left in Java by one test is visible to the next unless it is drained.
class JavaSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::JavaSideOptions options;
        // Makes the JVM check the arguments and the state of each JNI call. It is read when the VM
        // is created, so it has to be in the options of the first start.
        options.jvmOptions = {"-Xcheck:jni"};
        ASSERT_TRUE(JavaSide::start(options)) << JavaSide::error();
        // Throws away entries logged before the test, so that the counts and lists below hold only
        // its own calls.
        JavaSide::drainCalls();
    }
};

TEST_F(JavaSideTest, TheLibraryIsLoadedIntoTheVirtualMachine) {
    EXPECT_TRUE(JavaSide::running());
    // The load's JNI_OnLoad handed the VM to the engine; nothing else does.
    EXPECT_EQ(JniHelper::getJavaVM(), JavaSide::vm());
    // With the pointer cleared, the check after JNI_OnLoad can pass only if that call has set it
    // again.
    JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(JNI_OnLoad(JavaSide::vm(), nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(JniHelper::getJavaVM(), JavaSide::vm());
    EXPECT_EQ(JavaSide::writablePath(), testsupport::temporaryFolder());
    // A second start with the same class path is the same JVM; another one cannot be made.
    EXPECT_TRUE(JavaSide::start());
    // The class path is fixed when the VM is created, so a start that asks for a different one has
    // to be refused rather than quietly given the running VM.
    testsupport::JavaSideOptions other;
    other.classPath = testsupport::temporaryFolder();
    EXPECT_FALSE(JavaSide::start(other));
    EXPECT_NE(JavaSide::error().find("cannot be made again"), std::string::npos)
        << JavaSide::error();
}

// Each service prints one line naming itself and its argument, for the person at the console.
TEST_F(JavaSideTest, EveryServicePrintsOneLine) {
    // A row has either a signature or an argument: those with a string argument leave the
    // signature null, and the call below chooses its overload by that.
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
        const char* argument;
        const char* line;
    };
    const Case cases[] = {
        {kActivity, "showMore", kActivitySignature, nullptr, "java: showMore\n"},
        {kActivity, "hideMore", kActivitySignature, nullptr, "java: hideMore\n"},
        {kActivity, "mainScreenTrue", kActivitySignature, nullptr, "java: mainScreenTrue\n"},
        {kActivity, "mainScreenFalse", kActivitySignature, nullptr, "java: mainScreenFalse\n"},
        {kActivity, "getInstance", kActivitySignature, nullptr, "java: getInstance\n"},
        {"org/tavrik/lib/TavrikActivity", "showInterstitialAd", "()V", nullptr,
         "java: showInterstitialAd\n"},
        {"org/tavrik/lib/TavrikGoogleAnalytics", "setTrackerWithTrackingId", nullptr, "UA-7",
         "java: setTrackerWithTrackingId UA-7\n"},
        {"org/tavrik/lib/TavrikGoogleAnalytics", "sendScreen", nullptr, "Brisquel_HelloWorld",
         "java: sendScreen Brisquel_HelloWorld\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The capture redirects the file descriptor, so it also receives what Java prints in this
        // process, which bypasses the C++ streams.
        testing::internal::CaptureStdout();
        // The argument is wrapped in std::string to select the overload that takes a Java string;
        // as a plain const char* it would be taken for a signature.
        const bool called =
            c.argument ? JavaSide::callStatic(c.className, c.method, std::string(c.argument))
                       : JavaSide::callStatic(c.className, c.method, c.signature);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(called) << JavaSide::error();
        EXPECT_EQ(printed, c.line);
        // Draining in each round keeps the count at one entry per call instead of adding up over
        // the rows.
        EXPECT_EQ(JavaSide::drainCalls().size(), 1u);
    }
}

TEST_F(JavaSideTest, TheShareBridgeNamesTheFullPathAndWhetherTheFileExists) {
    const std::string path = testsupport::temporaryFolder() + "Image_Save.png";
    // A file left by an earlier run would turn the first answer into "(exists)". Removing one that
    // is not there is no error.
    std::filesystem::remove(path);
    const char* bridge = "com/quillore/tavrik/jni/AndroidJNI";

    testing::internal::CaptureStdout();
    EXPECT_TRUE(JavaSide::callStatic(bridge, "SaveImageAndroidJNI", std::string("Image_Save.png")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "java: SaveImageAndroidJNI " + path + " (missing)\n");

    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // Java looks for it. Its content does not matter, only that it exists.
    std::ofstream(path) << "png";
    testing::internal::CaptureStdout();
    EXPECT_TRUE(JavaSide::callStatic(bridge, "SaveImageAndroidJNI", std::string("Image_Save.png")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "java: SaveImageAndroidJNI " + path + " (exists)\n");
    std::filesystem::remove(path);

    // The log keeps the bare name the game passed.
    EXPECT_EQ(JavaSide::drainCalls(),
              std::vector<std::string>(
                  2, "com/quillore/tavrik/jni/AndroidJNI.SaveImageAndroidJNI(Image_Save.png)"));
}

// Three calls from two threads must come out as one list in the order in which they were made.
TEST_F(JavaSideTest, TheCallLogKeepsOrderAcrossThreadsAndEmptiesOnDrain) {
    EXPECT_TRUE(JavaSide::callStatic(kActivity, "showMore", kActivitySignature));
    std::thread worker([] { JavaSide::callStatic(kActivity, "hideMore", kActivitySignature); });
    // Joining before the next call fixes the order: hideMore is logged after showMore and before
    // sendScreen. Without it the last two could change places.
    worker.join();
    EXPECT_TRUE(
        JavaSide::callStatic("org/tavrik/lib/TavrikGoogleAnalytics", "sendScreen", std::nullopt));
    // The nullopt above arrives in Java as a null reference and is logged as "null", which keeps
    // it apart from an empty string.
    EXPECT_EQ(JavaSide::drainCalls(),
              (std::vector<std::string>{"com/zembric/brisquel/Brisquel.showMore()",
                                        "com/zembric/brisquel/Brisquel.hideMore()",
                                        "org/tavrik/lib/TavrikGoogleAnalytics.sendScreen(null)"}));
    EXPECT_TRUE(JavaSide::drainCalls().empty());
}

TEST_F(JavaSideTest, FailedHostCallsSayWhyAndLeaveNoException) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
        const char* reason;
    };
    // The rows fail at different stages: the class lookup, the method lookup, the check of the
    // return type, the reading of the signature and, in the last one, inside the Java method
    // itself, which runs and throws on its null argument.
    const Case cases[] = {
        {"org/tavrik/lib/Nothing", "run", "()V", "no Java class org/tavrik/lib/Nothing"},
        {kActivity, "showMore", "()V",
         "no static method com/zembric/brisquel/Brisquel.showMore()V"},
        {"java/lang/Integer", "parseInt", "(Ljava/lang/String;)I", "unsupported return type"},
        {kActivity, "showMore", "garbage", "bad JNI signature"},
        {"java/lang/System", "loadLibrary", "(Ljava/lang/String;)V",
         "threw java.lang.NullPointerException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        // A null string argument, for the one case that takes it.
        std::vector<jvalue> arguments;
        if (std::string(c.signature).find("String") != std::string::npos)
            arguments.push_back(testsupport::objectArgument(nullptr));
        EXPECT_FALSE(JavaSide::callStatic(c.className, c.method, c.signature, arguments));
        EXPECT_NE(JavaSide::error().find(c.reason), std::string::npos) << JavaSide::error();
        // An exception left pending would make most further JNI calls illegal, so one failed row
        // could spoil the rows after it.
        EXPECT_FALSE(JavaSide::env()->ExceptionCheck());
    }
    EXPECT_TRUE(JavaSide::drainCalls().empty());
}

// Runs in a process of its own (see CMakeLists.txt): a JVM whose class path holds none of the
// Java side's classes, as for a build without it.
TEST(WithoutJavaClasses, EveryLookupOfTheGameFailsAndTheVmStillWorks) {
    const std::string emptyFolder = testsupport::temporaryFolder() + "no-classes";
    std::filesystem::create_directories(emptyFolder);
    testsupport::JavaSideOptions options;
    options.classPath = emptyFolder;
    options.jvmOptions = {"-Xcheck:jni"};
    // A process gets one JVM. If start fails while one is running, an earlier test in this process
    // made it with the normal class path, and the lookups below would then succeed; skipping is
    // the only honest result.
    if (!JavaSide::start(options) && JavaSide::running())
        GTEST_SKIP() << "the JVM of this process already holds the Java classes";
    ASSERT_TRUE(JavaSide::running()) << JavaSide::error();
    ASSERT_NE(JniHelper::getJavaVM(), nullptr);

    const char* classes[][3] = {
        {kActivity, "showMore", kActivitySignature},
        {"org/tavrik/lib/TavrikActivity", "showInterstitialAd", "()V"},
        {"org/tavrik/lib/TavrikGoogleAnalytics", "sendScreen", "(Ljava/lang/String;)V"},
        {"com/quillore/tavrik/jni/AndroidJNI", "SaveImageAndroidJNI", "(Ljava/lang/String;)V"},
    };
    JNIEnv* env = JniHelper::getEnv();
    for (const auto& c : classes) {
        SCOPED_TRACE(c[0]);
        engine::JniMethodInfo info;
        // FindClass leaves a pending NoClassDefFoundError for a missing class; the helper has to
        // clear it before it returns false.
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c[0], c[1], c[2]));
        EXPECT_FALSE(env->ExceptionCheck());
    }
    EXPECT_FALSE(
        JniHelper::callStaticVoidMethod("org/tavrik/lib/TavrikGoogleAnalytics", "sendScreen", "x"));
    EXPECT_TRUE(JavaSide::drainCalls().empty());
    // The call log is a Java class too and is absent here, so the empty list above does not prove
    // by itself that nothing was called. The error names the class that was not found.
    EXPECT_NE(JavaSide::error().find("org/tavrik/lib/CallLog"), std::string::npos)
        << JavaSide::error();

    // A class of the JDK itself is still found, which shows that the failures above come from the
    // class path and not from a VM that is out of order.
    engine::JniMethodInfo info;
    ASSERT_TRUE(
        JniHelper::getStaticMethodInfo(info, "java/lang/System", "currentTimeMillis", "()J"));
    EXPECT_GT(info.env->CallStaticLongMethod(info.classID, info.methodID), 0);
    // A successful lookup leaves the caller a local reference to the class to delete; a method ID
    // is not a reference and needs no release.
    info.env->DeleteLocalRef(info.classID);
}

}  // namespace
