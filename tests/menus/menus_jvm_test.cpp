// What the menu screens ask of the Java side, seen in the stand-in's call log on a real JVM:
// screen views, promotion, adverts and the share sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

TEST_F(MenusOnTheJvmTest, ShareSavesThenOpensTheShareSheetAndShowsMoreHalfASecondLater) {
    HelloWorld* menu = start<HelloWorld>(HelloWorld::scene());
    tap(Vec2(80, 620));
    runSeconds(1.1);
    JavaSide::drainCalls();
    tap(centreOf(menu->shareItem()));
    EXPECT_EQ(JavaSide::drainCalls(), (Calls{kActivity + "hideMore()", kShare}));
    EXPECT_TRUE(engine::FileUtils::fileExists(engine::FileUtils::instance().getWritablePath() + "Image_Save.png"));
    runSeconds(0.4);
    EXPECT_TRUE(JavaSide::drainCalls().empty());
    runSeconds(0.2);
    EXPECT_EQ(JavaSide::drainCalls(), Calls{kActivity + "showMore()"});
}

TEST_F(MenusOnTheJvmTest, ScreenshotThatCannotBeSavedIsNotShared) {
    HelloWorld* menu = start<HelloWorld>(HelloWorld::scene());
    tap(Vec2(80, 620));
    runSeconds(1.1);
    JavaSide::drainCalls();

    engine::FileUtils& files = engine::FileUtils::instance();
    const std::string writable = files.getWritablePath();
    // A folder below a plain file can be made by nobody, not even root.
    const std::string blocker = testsupport::temporaryFolder() + "jvm-not-a-folder";
    std::FILE* file = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    files.setWritablePath(blocker + "/shots/");
    tap(centreOf(menu->shareItem()));
    files.setWritablePath(writable);

    EXPECT_EQ(JavaSide::drainCalls(), Calls{kActivity + "hideMore()"});
    EXPECT_TRUE(logs.hasDebug("could not be saved; nothing is shared"));
    runSeconds(0.6);
    // The rest of the share goes on.
    EXPECT_EQ(JavaSide::drainCalls(), Calls{kActivity + "showMore()"});
}

}  // namespace
