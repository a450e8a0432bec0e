// The bridge when the Java side lacks the classes: the JVM runs with a class path that holds
// none of the stand-in, so every lookup fails. The game goes on as if each call had been made;
// only the analytics operations say so, in the Android log.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/platform_bridge.h"
#include "tests/support/headless.h"
#include "tests/support/jvm.h"

namespace {

using testsupport::JavaSide;

class BridgeWithoutJavaTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        const std::string empty = testsupport::temporaryFolder() + "no-classes";
        std::filesystem::create_directories(empty);
        testsupport::JavaSideOptions options;
        options.classPath = empty;
        options.jvmOptions = {"-Xcheck:jni"};
        ASSERT_TRUE(JavaSide::start(options)) << JavaSide::error();
        logs.clear();
    }

    std::vector<std::string> androidMessages() const {
        std::vector<std::string> messages;
        for (const auto& line : logs.androidLines) {
            EXPECT_EQ(line.tag, "GoogleAnalyticsJni");
            EXPECT_EQ(line.priority, engine::LogPriority::Debug);
            messages.push_back(line.message);
        }
        return messages;
    }
};

TEST_F(BridgeWithoutJavaTest, TheActivityAndShareCallsAreSkippedSilently) {
    // With an application the advert is looked up, and its lookup fails like the others.
    testsupport::BareApplication application;
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"ShowMoreButton", demoClass::NirvPromotion_ShowMoreButton},
        {"HideMoreButton", demoClass::NirvPromotion_HideMoreButton},
        {"ShowHomeScreenPopup(true)", [] { demoClass::NirvPromotion_ShowHomeScreenPopup(true); }},
        {"ShowHomeScreenPopup(false)", [] { demoClass::NirvPromotion_ShowHomeScreenPopup(false); }},
        {"ShowFullScreenAd", demoClass::ShowFullScreenAd},
        {"Open_Share_Sheet", demoClass::Open_Share_Sheet},
    };
    for (const auto& [what, call] : calls) {
        logs.clear();
        call();
        EXPECT_TRUE(logs.debugLines.empty()) << what << ": " << logs.debugLines.front();
        EXPECT_TRUE(logs.androidLines.empty()) << what;
        EXPECT_TRUE(logs.consoleText.empty()) << what;
        // A failed lookup leaves nothing pending.
        EXPECT_FALSE(JavaSide::env()->ExceptionCheck()) << what;
    }
}

TEST_F(BridgeWithoutJavaTest, TheBackKeyCallStillLogsBothLines) {
    demoClass::getInstance();
    EXPECT_EQ(logs.debugLines, (std::vector<std::string>{"Open Web View......", "Back Key Click"}));
}

TEST_F(BridgeWithoutJavaTest, AnalyticsReportTheMissingMethod) {
    GoogleAnalytics::sendScreen("Brisquel_HelloWorld");
    EXPECT_EQ(androidMessages(), (std::vector<std::string>{
                                     "called", "Failed to find static method of sendScreen"}));
    logs.clear();
    GoogleAnalytics::setTrackerWithTrackingId("UA-1");
    EXPECT_EQ(androidMessages(),
              (std::vector<std::string>{"Failed to find static method of setTrackerWithTrackingId"}));
}

}  // namespace
