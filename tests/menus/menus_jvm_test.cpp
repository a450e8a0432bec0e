// What the menu screens ask of the Java side, seen in the stand-in's call log on a real JVM:
// screen views, promotion, adverts and the share sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/file_utils.h"
#include "engine/scene/menu.h"
#include "menus/level_choosers.h"
#include "menus/main_menu.h"
#include "menus/splash_screen.h"
#include "menus/stage_choice.h"
#include "tests/menus/menu_fixture.h"
#include "tests/support/jvm.h"

namespace {

using engine::Vec2;
using testsupport::JavaSide;
using Calls = std::vector<std::string>;

const std::string kActivity = "com/zembric/brisquel/Brisquel.";
const std::string kAnalytics = "org/tavrik/lib/TavrikGoogleAnalytics.";
const std::string kAdvert = "org/tavrik/lib/TavrikActivity.showInterstitialAd()";
const std::string kShare = "com/quillore/tavrik/jni/AndroidJNI.SaveImageAndroidJNI(Image_Save.png)";

std::string screenView(const std::string& name) { return kAnalytics + "sendScreen(" + name + ")"; }

class MenusOnTheJvmTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The advert goes through the application object, which the game's launch makes; a
        // bare one stands in, so that no launch runs.
        static testsupport::BareApplication application;
        ASSERT_TRUE(JavaSide::start()) << JavaSide::error();
        JavaSide::drainCalls();
    }

    static std::size_t count(const Calls& calls, const std::string& entry) {
        return std::size_t(std::count(calls.begin(), calls.end(), entry));
    }
    // Runs frames until no fade runs any more.
    static void finishFade() {
        for (int i = 0; i < 120 && runningFade(); ++i) runFrames(1);
    }
};

TEST_F(MenusOnTheJvmTest, SplashHidesTheMoreButtonAndSendsNoScreenView) {
    start<SplashActivity>(SplashActivity::scene());
    EXPECT_EQ(JavaSide::drainCalls(), Calls{kActivity + "hideMore()"});
    backKey();
    EXPECT_EQ(JavaSide::drainCalls(), Calls{kActivity + "getInstance()"});
}

TEST_F(MenusOnTheJvmTest, MainMenuSendsItsViewAndAsksForThePromotion) {
    start<HelloWorld>(HelloWorld::scene());
    EXPECT_EQ(JavaSide::drainCalls(), (Calls{screenView("Brisquel_HelloWorld"), kActivity + "mainScreenTrue()",
                                             kActivity + "showMore()"}));
    backKey();
    EXPECT_EQ(JavaSide::drainCalls(), Calls{kActivity + "getInstance()"});
}

// Every build of the stage choice, also on the way back, sends its view and asks for an advert.
TEST_F(MenusOnTheJvmTest, StageChoiceAsksForAnAdvertOnEveryBuild) {
    BounchScreen* screen = start<BounchScreen>(BounchScreen::scene());
    EXPECT_EQ(JavaSide::drainCalls(), (Calls{screenView("Brisquel_BounchScreen"), kAdvert}));

    tap(centreOf(screen->stageItem(2)));
    runFrames(1);
    finishFade();
    EXPECT_EQ(JavaSide::drainCalls(), Calls{screenView("Brisquel_Level_Screen_2")});
    backKey();
    runFrames(1);
    ASSERT_NE(layerOf<BounchScreen>(running()), nullptr);
    EXPECT_EQ(JavaSide::drainCalls(), (Calls{screenView("Brisquel_BounchScreen"), kAdvert}));
}

TEST_F(MenusOnTheJvmTest, EachChooserSendsItsOwnView) {
    ASSERT_NE(Level_Screen_1::create(), nullptr);
    ASSERT_NE(Level_Screen_2::create(), nullptr);
    ASSERT_NE(Level_Screen_3::create(), nullptr);
    EXPECT_EQ(JavaSide::drainCalls(), (Calls{screenView("Brisquel_Level_Screen_1"),
                                             screenView("Brisquel_Level_Screen_2"),
                                             screenView("Brisquel_Level_Screen_3")}));
}

TEST_F(MenusOnTheJvmTest, PreviewOfPageSevenOfStageTwoOpensLevelSeventeen) {
    LevelChooser* chooser = start<LevelChooser>(Level_Screen_2::scene());
    for (int i = 0; i < 6; ++i) tap(Vec2(614, 60));
    ASSERT_EQ(chooser->page(), 7);
    JavaSide::drainCalls();
    tap(Vec2(512, 359));
    runFrames(1);
    finishFade();
    const Calls calls = JavaSide::drainCalls();
    EXPECT_EQ(count(calls, screenView("Brisquel_level_2_7")), 1u);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.starts_with(kAnalytics + "sendScreen("); }),
              1);
}

// The share's steps as the Java side and the log see them, in one timeline: the more-games
// button hidden in the tap; the success line and the share sheet once the file is whole, at the
// start of a frame after it; the more-games button back half a second after the tap. A write
// slower than that half second is waited for, so the order stays; a write that fails says why
// and shares nothing.
TEST_F(MenusOnTheJvmTest, ShareSheetComesOnceTheFileIsWholeAndBeforeTheMoreButton) {
    const std::string shot = engine::FileUtils::instance().getWritablePath() + "Image_Save.png";
    const std::string blocker = testsupport::temporaryFolder() + "jvm-not-a-folder";
    std::FILE* file = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const Calls hidden = {"java " + kActivity + "hideMore()"};
    const Calls shared = {"log Image Captured Successfully", "java " + kShare};
    struct Case {
        const char* what;
        bool slowDisk;
        // A folder below a plain file can be made by nobody, not even root.
        std::string writable;
        Calls inTheTap, afterTheWrite;
    };
    const Case cases[] = {
        {"written at once", false, "", hidden, shared},
        {"written slower than half a second", true, "", hidden, shared},
        {"cannot be written", false, blocker + "/shots/",
         {hidden[0], "log files: cannot create the writable folder '" + blocker + "/shots/': Not a directory"},
         {"log render texture: cannot save '" + blocker + "/shots/Image_Save.png': cannot create '" + blocker +
              "/shots/Image_Save.png.",
          "log main menu: the screenshot \"Image_Save.png\" could not be saved; nothing is shared"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(shot.c_str());
        HelloWorld* menu = start<HelloWorld>(HelloWorld::scene());
        tap(Vec2(80, 620));
        runSeconds(1.1);
        JavaSide::drainCalls();
        testsupport::TimelineSink timeline;
        engine::LogSink* previous = engine::setLogSink(&timeline);
        auto slowDisk = c.slowDisk ? std::make_unique<testsupport::WorkerGate>() : nullptr;

        engine::FileUtils& files = engine::FileUtils::instance();
        const std::string writable = files.getWritablePath();
        if (!c.writable.empty()) files.setWritablePath(c.writable);
        tap(centreOf(menu->shareItem()));
        files.setWritablePath(writable);
        EXPECT_EQ(timeline.finish(), c.inTheTap);

        Calls later;
        if (slowDisk) {
            // Frames go on while the worker writes; the sheet waits for the file.
            runSeconds(0.45);
            EXPECT_FALSE(engine::FileUtils::fileExists(shot));
            EXPECT_TRUE(timeline.finish().empty());
            // The more-games button comes due, waits for the write, and follows the sheet.
            slowDisk->openAfter(std::chrono::milliseconds(100));
            runSeconds(0.1);
            later = timeline.finish();
        } else {
            finishBackgroundWork();
            later = timeline.finish();
            runSeconds(0.45);
            EXPECT_TRUE(timeline.finish().empty());
            runSeconds(0.1);
            for (const std::string& line : timeline.finish()) later.push_back(line);
        }
        engine::setLogSink(previous);
        Calls expected = c.afterTheWrite;
        expected.push_back("java " + kActivity + "showMore()");
        ASSERT_EQ(later.size(), expected.size()) << ::testing::PrintToString(later);
        for (std::size_t i = 0; i < later.size(); ++i)
            EXPECT_EQ(later[i].substr(0, expected[i].size()), expected[i]);
        EXPECT_EQ(engine::FileUtils::fileExists(shot), c.writable.empty());
        if (c.writable.empty()) {
            EXPECT_EQ(menutest::readPng(shot).width, 1024);
        }
        engine::Director::getInstance()->reset();
    }
}

}  // namespace
