// The stage choice: its build, the stage buttons, the back button and the back key.
#include <gtest/gtest.h>

#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "menus/level_choosers.h"
#include "menus/main_menu.h"
#include "menus/stage_choice.h"
#include "tests/menus/menu_fixture.h"

namespace {

using engine::Vec2;
using menutest::Kind;

class StageChoiceTest : public menutest::MenuTest {};

TEST_F(StageChoiceTest, BuildAsksForAnAdvertAndLaysOutTheStages) {
    BounchScreen* screen = start<BounchScreen>(BounchScreen::scene());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(logs.countDebug("full ad called"), 1u);

    struct Place {
        engine::Node* node;
        const char* picture;
        Vec2 at;
        int z;
        engine::Rect shown;  // the part of the picture that nothing covers; empty: all of it
    };
    // The order matters to the checks below: the first three entries are sprites, and the stage
    // menus follow at index 3 to 5.
    const Place places[] = {
        {screen->backgroundSprite(), "levelselection-bg.png", {512, 384}, 0, {0, 0, 250, 250}},
        {screen->backButton(), "backup_ipad.png", {940, 443}, 2, {}},
        // Its middle lies under the back button.
        {screen->backPanel(), "backpanle_ipad.png", {940, 443}, 0, {0, 0, 124, 15}},
        {screen->stageMenu(1), "state001_ipad.png", {518, 431}, 1, {}},
        {screen->stageMenu(2), "state002_ipad.png", {518, 261}, 1, {}},
        {screen->stageMenu(3), "state003_ipad.png", {518, 87}, 1, {}},
    };
    // The pictures as the player sees them, each at its place.
    const testsupport::Pixels frame = testsupport::drawnFrame();
    for (const Place& p : places) {
        SCOPED_TRACE(p.picture);
        EXPECT_EQ(p.node->getParent(), screen);
        EXPECT_EQ(p.node->getPosition(), p.at);
        EXPECT_EQ(p.node->getLocalZOrder(), p.z);
        // Compares the drawn frame with the picture file, so a node at the right place that is
        // hidden or covered still fails. The limit of 0.98 leaves room for a few differing pixels.
        EXPECT_GT(testsupport::shareShown(frame, testsupport::assetPicture(p.picture), p.at, p.shown), 0.98);
    }
    // Only the first three nodes carry a picture themselves. A menu's picture belongs to the item
    // inside it, which the next loop checks.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pictureOf(places[i].node), places[i].picture);
    for (int stage = 1; stage <= 3; ++stage) {
        engine::MenuItemImage* item = screen->stageItem(stage);
        ASSERT_EQ(screen->stageMenu(stage)->getChildren().size(), 1u);
        EXPECT_EQ(item->getParent(), screen->stageMenu(stage));
        // The item adds no offset, so the menu's own position places the button: (518, 431) for
        // stage 1.
        EXPECT_EQ(item->getPosition(), Vec2(0, 0));
        // Stage 1 gives index 3, state001_ipad.png, and stage 3 gives index 5, state003_ipad.png.
        EXPECT_EQ(pictureOf(item->getNormalImage()), places[2 + stage].picture);
        // Pressed, it shows the same picture.
        EXPECT_EQ(pictureOf(item->getSelectedImage()), places[2 + stage].picture);
    }
}

TEST_F(StageChoiceTest, StageButtonsFadeToTheirChooserAndPauseTheMusic) {
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        engine::Director::getInstance()->reset();
        engine::AudioEngine::instance().reset();
        BounchScreen* screen = start<BounchScreen>(BounchScreen::scene());
        tap(centreOf(screen->stageItem(stage)));
        // Checked before any further frame is asked for, so the pause must come with the tap and
        // not with the later change of scene.
        EXPECT_EQ(audioEvents(Kind::PauseMusic).size(), 1u);
        runFrames(1);
        ASSERT_NE(runningFade(), nullptr);
        EXPECT_EQ(runningFade()->getDuration(), 1.0f);
        // The fade has only begun, yet the chooser coming in must already be found through
        // running().
        LevelChooser* chooser = layerOf<LevelChooser>(running());
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->stage(), stage);
        // The stage number is read through the base class, so a chooser of the wrong class could
        // still report the right one. The casts check the class on its own.
        const bool ofItsClass = stage == 1   ? dynamic_cast<Level_Screen_1*>(chooser) != nullptr
                                : stage == 2 ? dynamic_cast<Level_Screen_2*>(chooser) != nullptr
                                             : dynamic_cast<Level_Screen_3*>(chooser) != nullptr;
        EXPECT_TRUE(ofItsClass);
        // The stage button's touch never reached the layer.
        EXPECT_FALSE(logs.hasDebug("518.000000x"));
    }
}

TEST_F(StageChoiceTest, OnlyTheBackButtonLeavesByTouch) {
    start<BounchScreen>(BounchScreen::scene());
    // The back panel around the button, and the background.
    for (Vec2 point : {Vec2(940 + 55, 443), Vec2(940, 443 - 55), Vec2(100, 700)}) {
        tap(point);
        runFrames(1);
        EXPECT_EQ(runningFade(), nullptr) << point.x << ", " << point.y;
        EXPECT_NE(layerOf<BounchScreen>(running()), nullptr);
    }
    // Both texts come from the first point, (995, 443). They show that the touch did reach the
    // layer and was turned down there, so the missing fade is not due to a lost touch.
    EXPECT_TRUE(logs.hasDebug("995.000000x"));
    EXPECT_TRUE(logs.hasDebug("443.000000y"));

    tap(Vec2(940, 443));
    runFrames(1);
    ASSERT_NE(runningFade(), nullptr);
    EXPECT_EQ(runningFade()->getDuration(), 1.0f);
    EXPECT_NE(layerOf<HelloWorld>(running()), nullptr);
    // Leaving by the button plays no sound effect.
    EXPECT_TRUE(audioEvents(Kind::PlayEffect).empty());
}

TEST_F(StageChoiceTest, BackKeyOpensTheMainMenuAtOnce) {
    start<BounchScreen>(BounchScreen::scene());
    backKey();
    runFrames(1);
    // Unlike the back button, which fades for a second, the key changes the scene directly.
    EXPECT_EQ(runningFade(), nullptr);
    EXPECT_NE(layerOf<HelloWorld>(running()), nullptr);
}

}  // namespace
