// The bridge to the Java side on a real JVM: each outgoing call's class, method, signature and
// argument, and each callback's effect, which waits for the next frame on the drawing thread.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/drawing_thread_queue.h"
#include "engine/core/file_utils.h"
#include "engine/core/settings_store.h"
#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "shell/game_state.h"
#include "shell/platform_bridge.h"
#include "tests/support/headless.h"
#include "tests/support/jvm.h"

namespace {

using engine::SettingsStore;
using testsupport::JavaSide;

// The debug lines equal to one of `wanted`, in the order logged.
std::vector<std::string> linesAmong(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& wanted) {
    std::vector<std::string> found;
    // A line is kept once for each entry of `wanted` that it equals, so the entries have to differ
    // from one another, or one logged line would be counted twice.
    for (const std::string& line : lines)
        for (const std::string& w : wanted)
            if (line == w) found.push_back(line);
    return found;
}

// The value a key holds in the settings file itself, so that a missing flush shows.
std::optional<SettingsStore::Value> storedInFile(const char* key) {
    // The file is parsed apart from the store's own values. An unreadable file, text that does not
    // parse and a missing key all give nullopt, which equals no stored value, so the caller's
    // comparison fails in each case.
    const auto bytes = engine::FileUtils::readFile(SettingsStore::instance().getFilePath());
    if (!bytes) return std::nullopt;
    const auto values =
        SettingsStore::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!values) return std::nullopt;
    const auto found = values->find(key);
    if (found == values->end()) return std::nullopt;
    return found->second;
}

class BridgeTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        testsupport::JavaSideOptions options;
        // Makes the JVM check the JNI calls themselves, such as their arguments and a call made
        // while an exception is pending.
        options.jvmOptions = {"-Xcheck:jni"};
        ASSERT_TRUE(JavaSide::start(options)) << JavaSide::error();
        JavaSide::drainCalls();
        logs.clear();
    }
};

TEST_F(BridgeTest, EachOutgoingCallReachesItsJavaMethod) {
    struct Case {
        const char* what;
        std::function<void()> call;
        // The call log's entry: it is written only when the lookup with the exact signature
        // found the stand-in's method.
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"ShowMoreButton", demoClass::NirvPromotion_ShowMoreButton,
         {"com/zembric/brisquel/Brisquel.showMore()"}},
        {"HideMoreButton", demoClass::NirvPromotion_HideMoreButton,
         {"com/zembric/brisquel/Brisquel.hideMore()"}},
        {"ShowHomeScreenPopup(true)", [] { demoClass::NirvPromotion_ShowHomeScreenPopup(true); },
         {"com/zembric/brisquel/Brisquel.mainScreenTrue()"}},
        {"ShowHomeScreenPopup(false)", [] { demoClass::NirvPromotion_ShowHomeScreenPopup(false); },
         {"com/zembric/brisquel/Brisquel.mainScreenFalse()"}},
        {"getInstance", demoClass::getInstance, {"com/zembric/brisquel/Brisquel.getInstance()"}},
        {"Open_Share_Sheet", demoClass::Open_Share_Sheet,
         {"com/quillore/tavrik/jni/AndroidJNI.SaveImageAndroidJNI(Image_Save.png)"}},
        {"setTrackerWithTrackingId", [] { GoogleAnalytics::setTrackerWithTrackingId("UA-12345-6"); },
         {"org/tavrik/lib/TavrikGoogleAnalytics.setTrackerWithTrackingId(UA-12345-6)"}},
        {"sendScreen", [] { GoogleAnalytics::sendScreen("Brisquel_Level_Screen_3"); },
         {"org/tavrik/lib/TavrikGoogleAnalytics.sendScreen(Brisquel_Level_Screen_3)"}},
        // Without an application object there is no engine activity to ask for the advert.
        {"ShowFullScreenAd without an application", demoClass::ShowFullScreenAd, {}},
    };
    for (const Case& c : cases) {
        c.call();
        // The whole list is compared, so an extra Java call fails the row just as a missing one
        // does. Draining also leaves the log empty for the next row.
        EXPECT_EQ(JavaSide::drainCalls(), c.calls) << c.what;
    }
    // Found methods are not reported as missing.
    for (const auto& line : logs.androidLines)
        EXPECT_EQ(line.message.find("Failed"), std::string::npos) << line.message;
}

TEST_F(BridgeTest, LogLinesStandWhereTheyBelongAroundTheJavaCalls) {
    struct Case {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> timeline;
    };
    const Case cases[] = {
        {"a screen view: \"called\" first", [] { GoogleAnalytics::sendScreen("Brisquel_HelloWorld"); },
         {"android GoogleAnalyticsJni called",
          "java org/tavrik/lib/TavrikGoogleAnalytics.sendScreen(Brisquel_HelloWorld)"}},
        {"the back-key call between its two lines", demoClass::getInstance,
         {"log Open Web View......", "java com/zembric/brisquel/Brisquel.getInstance()",
          "log Back Key Click"}},
    };
    for (const Case& c : cases) {
        // This sink puts log lines and Java calls into one list, which the separate logs of the
        // fixture cannot do, so the order between the two kinds can be checked. It lives for one
        // pass of the loop only, and the previous sink therefore has to be back in place before
        // the pass ends.
        testsupport::TimelineSink sink;
        engine::LogSink* previous = engine::setLogSink(&sink);
        c.call();
        engine::setLogSink(previous);
        EXPECT_EQ(sink.finish(), c.timeline) << c.what;
    }
}

// A Java service that throws, in each family of calls: the bridge clears what was thrown and
// says so in the debug log, the call was made all the same, and the next one goes through.
TEST_F(BridgeTest, WhatAJavaMethodThrowsStaysOnTheJavaSide) {
    // ShowFullScreenAd makes no Java call while there is no application object, so its row needs
    // this one to reach the method that throws.
    testsupport::BareApplication application;
    struct Case {
        const char* className;
        const char* method;
        std::function<void()> call;
        const char* entry;
    };
    const Case cases[] = {
        {"com/zembric/brisquel/Brisquel", "mainScreenTrue",
         [] { demoClass::NirvPromotion_ShowHomeScreenPopup(true); },
         "com/zembric/brisquel/Brisquel.mainScreenTrue()"},
        {"org/tavrik/lib/TavrikActivity", "showInterstitialAd", demoClass::ShowFullScreenAd,
         "org/tavrik/lib/TavrikActivity.showInterstitialAd()"},
        {"org/tavrik/lib/TavrikGoogleAnalytics", "sendScreen",
         [] { GoogleAnalytics::sendScreen("Brisquel_BounchScreen"); },
         "org/tavrik/lib/TavrikGoogleAnalytics.sendScreen(Brisquel_BounchScreen)"},
        {"com/quillore/tavrik/jni/AndroidJNI", "SaveImageAndroidJNI", demoClass::Open_Share_Sheet,
         "com/quillore/tavrik/jni/AndroidJNI.SaveImageAndroidJNI(Image_Save.png)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Arms a single failure: the first call below throws, and the second one, made without
        // arming again, has to go through.
        ASSERT_TRUE(JavaSide::failNextCall(c.className, c.method)) << JavaSide::error();
        logs.clear();
        c.call();
        // An exception left pending would make most later JNI calls invalid, so it must be gone by
        // the time the bridge returns.
        EXPECT_FALSE(JavaSide::env()->ExceptionCheck());
        EXPECT_EQ(JavaSide::drainCalls(), std::vector<std::string>{c.entry});
        EXPECT_EQ(logs.countDebug("threw"), 1u);
        EXPECT_TRUE(logs.hasDebug(c.method));

        // Without this the "threw" line of the first call would still be there and fail the last
        // check of the pass.
        logs.clear();
        c.call();
        EXPECT_EQ(JavaSide::drainCalls(), std::vector<std::string>{c.entry});
        EXPECT_FALSE(logs.hasDebug("threw"));
    }
}

TEST_F(BridgeTest, EveryScreenViewLogsCalled) {
    GoogleAnalytics::sendScreen("Brisquel_HelloWorld");
    GoogleAnalytics::sendScreen("Brisquel_BounchScreen");
    ASSERT_EQ(logs.androidLines.size(), 2u);
    for (const auto& line : logs.androidLines) {
        EXPECT_EQ(line.priority, engine::LogPriority::Debug);
        EXPECT_EQ(line.tag, "GoogleAnalyticsJni");
        EXPECT_EQ(line.message, "called");
    }
    // Setting the tracker is not a screen view.
    GoogleAnalytics::setTrackerWithTrackingId("UA-1");
    // Still the two lines of the screen views, while the Java side has seen three calls: two
    // screens and one tracker.
    EXPECT_EQ(logs.androidLines.size(), 2u);
    EXPECT_EQ(JavaSide::drainCalls().size(), 3u);
}

// Each row reports from the Java side, checks that nothing has shown yet, runs one frame and then
// looks at the message box, the store and the file. The rows follow each other on the same store,
// so the flag goes true, false, true, and the last row proves that a cleared flag can be set
// again.
TEST_F(BridgeTest, AdvertNoticesShowAMessageBoxAndStoreTheFlagAfterTheNextFrame) {
    struct Case {
        const char* what;
        bool (*report)();
        const char* message;
        bool available;
    };
    const Case cases[] = {
        {"available", JavaSide::reportVideoAvailable, "AdColony ad Available", true},
        {"shown", JavaSide::reportVideoShown, "AdColony Video Compelte", false},
        {"available again", JavaSide::reportVideoAvailable, "AdColony ad Available", true},
    };
    for (const Case& c : cases) {
        logs.clear();
        ASSERT_TRUE(c.report()) << JavaSide::error();
        // The callback came from a Java thread: nothing happens until the drawing thread runs.
        EXPECT_TRUE(logs.messageBoxes.empty()) << c.what;
        runFrames(1);
        ASSERT_EQ(logs.messageBoxes.size(), 1u) << c.what;
        EXPECT_EQ(logs.messageBoxes[0].first, c.message);
        EXPECT_EQ(logs.messageBoxes[0].second, c.message);
        // The default passed is the opposite of the expected value. If the key were missing, the
        // row expecting true would read false and the other way round, so a flag that was not
        // stored cannot pass unnoticed.
        EXPECT_EQ(SettingsStore::instance().getBoolForKey("isAdColonyAdAvailable", !c.available),
                  c.available)
            << c.what;
        EXPECT_EQ(storedInFile("isAdColonyAdAvailable"), SettingsStore::Value(c.available)) << c.what;
    }
}

TEST_F(BridgeTest, ShareDoneIsLoggedOnTheNextFrame) {
    ASSERT_TRUE(JavaSide::reportShareDone()) << JavaSide::error();
    EXPECT_FALSE(logs.hasDebug("Sharing Done"));
    runFrames(1);
    EXPECT_EQ(logs.countDebug("Sharing Done"), 1u);
}

// A running plain scene at scale 1.0, with the banner keys as launch leaves them.
class BannerTest : public BridgeTest {
protected:
    // The store and ScalePixels are shared by the whole process, so both are set to known values
    // here and not left as an earlier test had them. The log is cleared last, which keeps the
    // lines of the scene's start out of the counts.
    void SetUp() override {
        BridgeTest::SetUp();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
        ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
        auto& store = SettingsStore::instance();
        store.setFloatForKey("Scale_Ratio", 1.0f);
        store.setBoolForKey("Ad_Gravity_Bottom", false);
        store.flush();
        ScalePixels = 100.0f;
        logs.clear();
    }
    // Reported from a Java thread; the scene scales after the next frame, for 0.5 s.
    void report(const std::optional<std::string>& text) {
        // A fatal failure in here leaves only this helper; the test that called it goes on to its
        // next statement.
        ASSERT_TRUE(JavaSide::reportBannerRoom(text)) << JavaSide::error();
    }

    // The fixture takes no reference of its own, so a test that resets the director should not use
    // this pointer afterwards.
    engine::Scene* scene = nullptr;
};

// Follows one report from start to end. The number 90 gives ScalePixels 90 - 1 = 89 and the ratio
// 90 / 100 = 0.9. The anchor, the log lines and the stored ratio are all there after the first
// frame, while the scale itself takes 0.5 s to arrive.
TEST_F(BannerTest, NinetyPercentWithTheBannerOnTopScalesTheSceneFromItsBottomEdge) {
    report("90");
    // Queued for the drawing thread: nothing has changed yet.
    EXPECT_EQ(ScalePixels, 100.0f);
    EXPECT_EQ(scene->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    runFrames(1);
    EXPECT_EQ(ScalePixels, 89.0f);
    EXPECT_EQ(scene->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    EXPECT_EQ(linesAmong(logs.debugLines,
                         {"Scale :e 89.000000", "Scale : 0.900000", "90 View Scale"}),
              (std::vector<std::string>{"Scale :e 89.000000", "Scale : 0.900000",
                                        "Scale : 0.900000", "90 View Scale"}));
    EXPECT_EQ(SettingsStore::instance().getFloatForKey("Scale_Ratio"), 0.9f);
    EXPECT_EQ(storedInFile("Scale_Ratio"), SettingsStore::Value(0.9f));

    // At 60 frames a second the action lasts 30 frames. These bring the count to 15, about half
    // way, so the scale must lie strictly between its two ends; the 30 frames after them run well
    // past the end.
    runFrames(14);
    EXPECT_GT(scene->getScaleY(), 0.9f);
    EXPECT_LT(scene->getScaleY(), 1.0f);
    runFrames(30);
    // Compared exactly: the finished action has to land on the target itself and not merely near
    // it.
    EXPECT_EQ(scene->getScaleY(), 0.9f);
    EXPECT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_EQ(scene->getPosition(), engine::Vec2(0, 0));
}

// In each row ScalePixels is the number less one, and the scale is the number over 100. With the
// banner on top "-50" gives -51 and |-50| / 100 = 0.5; "  75 percent" is read as 75 and gives 74
// and 0.75.
TEST_F(BannerTest, ReportedNumbersGiveTheirScale) {
    struct Case {
        std::optional<std::string> text;
        bool bannerAtBottom;
        float scalePixels;
        engine::Vec2 anchor;
        float scaleY;  // after the 0.5 s action
        const char* viewScaleLine;
    };
    const engine::Vec2 bottomEdge(0.5f, 0.0f), topEdge(0.5f, 1.0f);
    const Case cases[] = {
        {"90", true, 89.f, topEdge, 0.9f, "90 View Scale"},
        {"-50", false, -51.f, bottomEdge, 0.5f, "-50 View Scale"},
        // With the banner at the bottom no absolute value is taken: the scene is mirrored.
        {"-50", true, -51.f, topEdge, -0.5f, "-50 View Scale"},
        {"  75 percent", false, 74.f, bottomEdge, 0.75f, "75 View Scale"},
    };
    for (const Case& c : cases) {
        const std::string what = (c.text ? *c.text : "null") + (c.bannerAtBottom ? " bottom" : " top");
        // A scale-to left from the row before would go on changing the scene, and a scene already
        // scaled would not start from 1.0, so both are undone before each report.
        scene->stopAllActions();
        scene->setScale(1.0f, 1.0f);
        SettingsStore::instance().setBoolForKey("Ad_Gravity_Bottom", c.bannerAtBottom);
        logs.clear();
        report(c.text);
        // Ten frames more than the 30 of the action, so the final scale is reached.
        runFrames(40);
        EXPECT_EQ(ScalePixels, c.scalePixels) << what;
        EXPECT_EQ(scene->getAnchorPoint(), c.anchor) << what;
        EXPECT_FLOAT_EQ(scene->getScaleY(), c.scaleY) << what;
        EXPECT_EQ(scene->getScaleX(), 1.0f) << what;
        EXPECT_FLOAT_EQ(SettingsStore::instance().getFloatForKey("Scale_Ratio"), c.scaleY) << what;
        EXPECT_EQ(logs.countDebug(c.viewScaleLine), 1u) << what;
        // Only the top banner logs ScalePixels first.
        EXPECT_EQ(logs.countDebug("Scale :e "), c.bannerAtBottom ? 0u : 1u) << what;
    }
}

TEST_F(BannerTest, NoDigitsOrANullStringCountAsZeroAndShrinkTheSceneToAlmostNothing) {
    const std::optional<std::string> texts[] = {"0", "banner", "", std::nullopt};
    for (const auto& text : texts) {
        const std::string what = text ? '"' + *text + '"' : "null";
        scene->stopAllActions();
        scene->setScale(1.0f, 1.0f);
        logs.clear();
        report(text);
        runFrames(40);
        // Zero less one. This is what pins the number down, because the fragment "0 View Scale"
        // below would be found in "90 View Scale" too.
        EXPECT_EQ(ScalePixels, -1.0f) << what;
        // The range accepts exact zero as well as a tiny positive scale, but not a negative one,
        // which would mirror the scene.
        EXPECT_GE(scene->getScaleY(), 0.0f) << what;
        EXPECT_LT(scene->getScaleY(), 1e-6f) << what;
        EXPECT_EQ(logs.countDebug("0 View Scale"), 1u) << what;
    }
}

TEST_F(BannerTest, AFullHeightOnAnUnscaledSceneOnlyMovesTheAnchor) {
    // A ratio that differs from both the scene's scale and the reported one: if 1.0 were stored,
    // or 0.25 were applied to the scene, one of the checks below would fail.
    SettingsStore::instance().setFloatForKey("Scale_Ratio", 0.25f);
    report("100");
    runFrames(1);
    EXPECT_EQ(ScalePixels, 99.0f);
    EXPECT_EQ(scene->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    // 100 / 100 is the scale the scene already has, so no scale-to is started.
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(scene->getScaleY(), 1.0f);
    // Nothing is stored, and the stored ratio is not read back.
    EXPECT_EQ(SettingsStore::instance().getFloatForKey("Scale_Ratio"), 0.25f);
    EXPECT_EQ(logs.countDebug("Scale : 1.000000"), 1u);
    EXPECT_EQ(logs.countDebug("100 View Scale"), 1u);
}

TEST_F(BannerTest, ANumberBeyondTheIntRangeIsClamped) {
    report("99999999999");
    runFrames(1);
    // The subtraction is done in long long because INT_MIN - 1 does not fit an int. A float cannot
    // hold these values exactly: 2147483646 becomes 2147483648 and -2147483649 becomes
    // -2147483648. The exact clamped number is therefore checked in the log line.
    EXPECT_EQ(ScalePixels, static_cast<float>(static_cast<long long>(INT_MAX) - 1));
    EXPECT_EQ(logs.countDebug("2147483647 View Scale"), 1u);
    report("-99999999999");
    runFrames(1);
    EXPECT_EQ(ScalePixels, static_cast<float>(static_cast<long long>(INT_MIN) - 1));
    EXPECT_EQ(logs.countDebug("-2147483648 View Scale"), 1u);
}

TEST_F(BannerTest, AReportBeforeAnySceneRunsRecordsTheNumberAndScalesNothing) {
    // Drops the scene that SetUp started. The frame below still runs the queued report although no
    // scene is running.
    engine::Director::getInstance()->reset();
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    SettingsStore::instance().setFloatForKey("Scale_Ratio", 1.0f);
    report("90");
    runFrames(1);
    EXPECT_EQ(ScalePixels, 89.0f);
    EXPECT_EQ(logs.countDebug("90 View Scale"), 1u);
    EXPECT_FALSE(logs.hasDebug("Scale :e"));
    EXPECT_EQ(SettingsStore::instance().getFloatForKey("Scale_Ratio"), 1.0f);

    // The next scene starts unscaled: nothing re-applies the report.
    auto* next = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(next);
    runFrames(40);
    EXPECT_EQ(next->getScaleY(), 1.0f);
}

TEST_F(BannerTest, ReportsFromManyJavaThreadsAllTakeEffectInOrder) {
    for (const char* text : {"80", "70", "60"}) report(text);
    // Exactly three also means that SetUp left nothing waiting in the queue.
    EXPECT_EQ(engine::DrawingThreadQueue::instance().pendingCount(), 3u);
    // One frame has to take all three reports. ScalePixels then holds the last one, 60 - 1 = 59,
    // and linesAmong keeps the logged order, so the comparison proves that they ran first in,
    // first out.
    runFrames(1);
    EXPECT_EQ(ScalePixels, 59.0f);
    EXPECT_EQ(linesAmong(logs.debugLines, {"80 View Scale", "70 View Scale", "60 View Scale"}),
              (std::vector<std::string>{"80 View Scale", "70 View Scale", "60 View Scale"}));
    runFrames(40);
    // The last scale-to started last and ends last.
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.6f);
}

}  // namespace
