// Every screen outside a level with none of its pictures: each is built with empty sprites, says
// which files are missing, and takes taps and the back key without harm.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/file_utils.h"
#include "menus/level_choosers.h"
#include "menus/main_menu.h"
#include "menus/splash_screen.h"
#include "menus/stage_choice.h"
#include "tests/menus/menu_fixture.h"

namespace {

// The asset folder goes back in place before the base tear-down, so the changed root does not
// carry over into a later test in the same process.
class MissingPicturesTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        const std::string empty = testsupport::temporaryFolder() + "no-assets";
        // An already existing folder is no error here, so the test can run again on the same
        // machine.
        std::filesystem::create_directories(empty);
        engine::FileUtils::instance().setResourceRoot(empty);
    }
    void TearDown() override {
        engine::FileUtils::instance().setResourceRoot(testsupport::assetFolder());
        MenuTest::TearDown();
    }
};

TEST_F(MissingPicturesTest, ScreensBuildAndAnswerWithoutTheirPictures) {
    struct Screen {
        const char* name;
        std::function<engine::Scene*()> scene;
        const char* missing;
    };
    const Screen screens[] = {
        {"splash", SplashActivity::scene, "splash_plundar_landscape.png"},
        {"main menu", HelloWorld::scene, "new_title_ipad.png"},
        {"stage choice", BounchScreen::scene, "state001_ipad.png"},
        {"chooser 1", Level_Screen_1::scene, "levelscreen1.png"},
        {"chooser 2", Level_Screen_2::scene, "l2_1.png"},
        {"chooser 3", Level_Screen_3::scene, "l3_1.png"},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // A fresh director and an empty log for each round, so that the missing file found below
        // was reported by this screen and not by an earlier one.
        engine::Director::getInstance()->reset();
        logs.clear();
        engine::Scene* scene = screen.scene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getChildren().size(), 1u);
        EXPECT_TRUE(logs.hasDebug(screen.missing));
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
        // Taps over the whole screen, the design points of every control among them.
        for (float y = 0; y <= 768; y += 64)
            for (float x = 0; x <= 1024; x += 64) tap(engine::Vec2(x, y));
        // The grid meets only multiples of 64, so a point such as (538, 203) falls between its
        // taps and is touched here exactly.
        for (engine::Vec2 p : {engine::Vec2(538, 203), engine::Vec2(230, 85), engine::Vec2(80, 620),
                               engine::Vec2(940, 443), engine::Vec2(614, 60), engine::Vec2(410, 60),
                               engine::Vec2(512, 359)})
            tap(p);
        backKey();
        // Outlasts a fade of one second, the length the stage buttons use. The taps may have led
        // to another screen, so the check after it asks only for some running scene.
        runSeconds(1.2);
        EXPECT_NE(running(), nullptr);
    }
}

}  // namespace
