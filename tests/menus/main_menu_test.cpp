// The main menu and its settings panel: the build, opening and closing the panel, the sound
// switch, the screenshot share and the play button.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/core/file_utils.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "menus/main_menu.h"
#include "menus/stage_choice.h"
#include "shell/game_state.h"
#include "shell/platform_bridge.h"
#include "tests/menus/menu_fixture.h"

namespace {

using engine::Vec2;
using menutest::Kind;

constexpr const char* kClick = "other button.mp3";
// Where the panel's buttons rest on the screen, under the gear.
constexpr Vec2 kGearAt(80, 620);
// The sound and share buttons slide out 64 + 15 points apart (80 pixels wide at 0.8).
constexpr Vec2 kSoundOut(159, 350), kShareOut(238, 350);
constexpr Vec2 kRest(80, 350);

class MainMenuTest : public menutest::MenuTest {
protected:
    HelloWorld* startMenu() {
        HelloWorld* menu = start<HelloWorld>(HelloWorld::scene());
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // Opens the panel and waits until its buttons are usable.
    void openPanel(HelloWorld* menu) {
        tap(kGearAt);
        runSeconds(1.1);
        ASSERT_EQ(menu->panelOpen(), 1);
        ASSERT_TRUE(menu->soundItem()->isEnabled());
    }
    static void expectNear(Vec2 actual, Vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3) << "y " << actual.y;
        EXPECT_NEAR(actual.y, expected.y, 1e-3) << "x " << actual.x;
    }
    static std::string screenshotPath() {
        return engine::FileUtils::instance().getWritablePath() + kScreenshotFile;
    }
    // The whole picture is the title's, every row and colour in place (a grid of points).
    static void expectTheTitleScreen(const menutest::Pixels& shot, const menutest::Pixels& title) {
        int mismatches = 0;
        for (int y = 0; y < 768; y += 7)
            for (int x = 0; x < 1024; x += 7)
                if (menutest::channelDistance(shot.atDesign(Vec2(float(x), float(y))),
                                              title.atDesign(Vec2(float(x), float(y)))) > 8)
                    ++mismatches;
        EXPECT_EQ(mismatches, 0) << "of " << (768 / 7 + 1) * (1024 / 7 + 1) << " points";
    }
};

TEST_F(MainMenuTest, BuildLaysOutTheTitlePlayAndAClosedPanel) {
    HelloWorld* menu = startMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(logs.hasDebug("x=1024.000000"));
    EXPECT_TRUE(logs.hasDebug("y=768.000000"));
    EXPECT_EQ(menu->titleSprite()->getPosition(), Vec2(512, 384));
    EXPECT_EQ(pictureOf(menu->titleSprite()), "new_title_ipad.png");
    EXPECT_EQ(menu->playSprite()->getPosition(), Vec2(230, 85));
    EXPECT_EQ(pictureOf(menu->playSprite()), "my_playup_ipad.png");

    engine::Menu* panel = menu->panelMenu();
    EXPECT_EQ(panel->getPosition(), Vec2(0, 270));
    EXPECT_EQ(panel->getLocalZOrder(), 50);
    // Sound and share lie under the gear, which is drawn last.
    ASSERT_EQ(panel->getChildren().size(), 3u);
    EXPECT_EQ(panel->getChildren()[0], menu->soundItem());
    EXPECT_EQ(panel->getChildren()[1], menu->shareItem());
    EXPECT_EQ(panel->getChildren()[2], menu->gearItem());
    struct Button {
        engine::MenuItemImage* item;
        int tag;
        const char* picture;
    };
    for (const Button& b : {Button{menu->gearItem(), 1000, "setting.png"},
                            Button{menu->soundItem(), 1002, "sound_on.png"},
                            Button{menu->shareItem(), 1003, "share.png"}}) {
        SCOPED_TRACE(b.picture);
        EXPECT_EQ(b.item->getTag(), b.tag);
        EXPECT_EQ(b.item->getPosition(), kRest);
        EXPECT_FLOAT_EQ(b.item->getScaleX(), 0.8f);
        EXPECT_FLOAT_EQ(b.item->getScaleY(), 1.f);
        EXPECT_EQ(pictureOf(b.item->getNormalImage()), b.picture);
        EXPECT_EQ(pictureOf(b.item->getSelectedImage()), b.picture);
        expectNear(centreOf(b.item), kGearAt);
    }
    EXPECT_TRUE(menu->gearItem()->isEnabled());
    EXPECT_FALSE(menu->soundItem()->isEnabled());
    EXPECT_FALSE(menu->shareItem()->isEnabled());
    EXPECT_EQ(menu->panelOpen(), 0);
}

// The build keeps soundflag 0 and turns anything else into 1.
TEST_F(MainMenuTest, BuildSettlesSoundflag) {
    for (auto [before, after] : {std::pair{0, 0}, {1, 1}, {7, 1}, {-1, 1}}) {
        SCOPED_TRACE(before);
        soundflag = before;
        ASSERT_NE(HelloWorld::create(), nullptr);
        EXPECT_EQ(soundflag, after);
    }
}

TEST_F(MainMenuTest, MenuBuiltWithSoundOffShowsSoundOff) {
    music_new = 0;
    HelloWorld* menu = startMenu();
    EXPECT_EQ(pictureOf(menu->soundItem()->getNormalImage()), "sound_off.png");
    EXPECT_EQ(pictureOf(menu->soundItem()->getSelectedImage()), "sound_off.png");
}

TEST_F(MainMenuTest, GearOpensThePanelAndEnablesItAfterASecond) {
    HelloWorld* menu = startMenu();
    tap(kGearAt);
    EXPECT_EQ(menu->panelOpen(), 1);
    const auto clicks = audioEvents(Kind::PlayEffect, kClick);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(clicks[0].loop);
    EXPECT_EQ(menu->lastPanelEffect(), clicks[0].id);
    EXPECT_TRUE(menu->isScheduled("EnabledPanel"));

    // Ease back out: past the end point on the way, then settled on it.
    float furthest = 0;
    for (int frame = 0; frame < 57; ++frame) {
        runFrames(1);
        furthest = std::max(furthest, menu->shareItem()->getPositionX());
        EXPECT_FALSE(menu->soundItem()->isEnabled()) << "frame " << frame;
        EXPECT_FALSE(menu->shareItem()->isEnabled()) << "frame " << frame;
    }
    EXPECT_GT(furthest, kShareOut.x);
    runFrames(4);
    expectNear(menu->soundItem()->getPosition(), kSoundOut);
    expectNear(menu->shareItem()->getPosition(), kShareOut);
    EXPECT_TRUE(menu->soundItem()->isEnabled());
    EXPECT_TRUE(menu->shareItem()->isEnabled());
    EXPECT_FALSE(menu->isScheduled("EnabledPanel"));
}

// A second tap within the second: back from wherever they are, disabled, the enable cancelled.
TEST_F(MainMenuTest, GearClosesThePanelWithinTheSecond) {
    HelloWorld* menu = startMenu();
    tap(kGearAt);
    const unsigned firstClick = menu->lastPanelEffect();
    runSeconds(0.5);
    const Vec2 halfway = menu->shareItem()->getPosition();
    ASSERT_GT(halfway.x, kRest.x + 10);

    tap(kGearAt);
    EXPECT_EQ(menu->panelOpen(), 0);
    EXPECT_FALSE(menu->isScheduled("EnabledPanel"));
    const auto stops = audioEvents(Kind::StopEffect);
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(unsigned(stops.back().value), firstClick);
    EXPECT_EQ(audioEvents(Kind::PlayEffect, kClick).size(), 2u);

    // A plain move: it starts from where the button was (its first frame is time 0), without
    // overshooting.
    runFrames(2);
    EXPECT_LT(menu->shareItem()->getPositionX(), halfway.x);
    EXPECT_GT(menu->shareItem()->getPositionX(), halfway.x - 10);
    for (int frame = 0; frame < 59; ++frame) {
        EXPECT_GE(menu->shareItem()->getPositionX(), kRest.x - 1e-3f);
        runFrames(1);
    }
    expectNear(menu->soundItem()->getPosition(), kRest);
    expectNear(menu->shareItem()->getPosition(), kRest);
    runSeconds(1.5);
    EXPECT_FALSE(menu->soundItem()->isEnabled());
    EXPECT_FALSE(menu->shareItem()->isEnabled());

    // Closed, the gear opens it again.
    tap(kGearAt);
    EXPECT_EQ(menu->panelOpen(), 1);
}

TEST_F(MainMenuTest, SoundSwitchTurnsBothVolumesDownAndUp) {
    HelloWorld* menu = startMenu();
    openPanel(menu);
    engine::AudioEngine::instance().clearEvents();
    const unsigned gearClick = menu->lastPanelEffect();

    tap(kSoundOut + Vec2(0, 270));
    EXPECT_EQ(music_new, 0);
    const auto& down = engine::AudioEngine::instance().events();
    ASSERT_EQ(down.size(), 4u);
    EXPECT_EQ(down[0].kind, Kind::StopEffect);
    EXPECT_EQ(unsigned(down[0].value), gearClick);
    EXPECT_EQ(down[1].kind, Kind::PlayEffect);
    EXPECT_EQ(down[1].file, kClick);
    EXPECT_EQ(down[2].kind, Kind::MusicVolume);
    EXPECT_EQ(down[2].value, 0.f);
    EXPECT_EQ(down[3].kind, Kind::EffectsVolume);
    EXPECT_EQ(down[3].value, 0.f);
    EXPECT_EQ(menu->lastPanelEffect(), down[1].id);
    EXPECT_EQ(pictureOf(menu->soundItem()->getNormalImage()), "sound_off.png");
    EXPECT_EQ(pictureOf(menu->soundItem()->getSelectedImage()), "sound_off.png");

    engine::AudioEngine::instance().clearEvents();
    tap(kSoundOut + Vec2(0, 270));
    EXPECT_EQ(music_new, 1);
    EXPECT_EQ(engine::AudioEngine::instance().getBackgroundMusicVolume(), kVolumeUp);
    EXPECT_EQ(engine::AudioEngine::instance().getEffectsVolume(), kVolumeUp);
    EXPECT_EQ(pictureOf(menu->soundItem()->getNormalImage()), "sound_on.png");
    // Volumes only: the music is neither paused nor started, soundflag stays.
    EXPECT_TRUE(audioEvents(Kind::PauseMusic).empty());
    EXPECT_TRUE(audioEvents(Kind::PlayMusic).empty());
    EXPECT_EQ(soundflag, 0);
}

TEST_F(MainMenuTest, PlayFadesToTheStageChoiceAndOtherTapsOnlyLog) {
    startMenu();
    tap(Vec2(600, 300));
    EXPECT_TRUE(logs.hasDebug("600.000000x"));
    EXPECT_TRUE(logs.hasDebug("300.000000y"));
    runFrames(1);
    EXPECT_EQ(runningFade(), nullptr);

    tap(Vec2(230, 85));
    runFrames(1);
    ASSERT_NE(runningFade(), nullptr);
    EXPECT_EQ(runningFade()->getDuration(), 1.0f);
    EXPECT_NE(layerOf<BounchScreen>(running()), nullptr);
}

TEST_F(MainMenuTest, BackKeyGoesToTheJavaSideAndTheMenuStays) {
    HelloWorld* menu = startMenu();
    backKey();
    EXPECT_EQ(logs.countDebug("Open Web View......"), 1u);
    EXPECT_EQ(logs.countDebug("Back Key Click"), 1u);
    runFrames(1);
    EXPECT_EQ(layerOf<HelloWorld>(running()), menu);
}

TEST_F(MainMenuTest, ShareSavesTheTitleScreenWithoutItsControls) {
    std::filesystem::remove(screenshotPath());
    HelloWorld* menu = startMenu();
    openPanel(menu);
    const unsigned gearClick = menu->lastPanelEffect();
    engine::AudioEngine::instance().clearEvents();
    tap(kShareOut + Vec2(0, 270));
    // Shown again within the tap.
    for (engine::Node* node : {static_cast<engine::Node*>(menu->playSprite()),
                               static_cast<engine::Node*>(menu->gearItem()),
                               static_cast<engine::Node*>(menu->soundItem()),
                               static_cast<engine::Node*>(menu->shareItem())})
        EXPECT_TRUE(node->isVisible());
    // The success comes once the file is written, at the start of a frame after the tap.
    EXPECT_EQ(logs.countDebug("Image Captured Successfully"), 0u);
    finishBackgroundWork();
    EXPECT_EQ(logs.countDebug("Image Captured Successfully"), 1u);
    // Its click plays over the gear's: nothing is stopped, and the gear's stays the last panel
    // effect, the one the next panel tap stops.
    EXPECT_EQ(audioEvents(Kind::PlayEffect, kClick).size(), 1u);
    EXPECT_TRUE(audioEvents(Kind::StopEffect).empty());
    EXPECT_EQ(menu->lastPanelEffect(), gearClick);

    const menutest::Pixels shot = menutest::readPng(screenshotPath());
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    EXPECT_EQ(menutest::pngColourType(screenshotPath()), 6) << "no alpha channel";
    const menutest::Pixels title = menutest::readPng(testsupport::assetFolder() + "/new_title_ipad.png");
    const menutest::Pixels play = menutest::readPng(testsupport::assetFolder() + "/my_playup_ipad.png");
    ASSERT_EQ(title.width, 1024);
    ASSERT_FALSE(play.values.empty());
    expectTheTitleScreen(shot, title);

    // Everywhere the play button and the panel's buttons would be, the title shows.
    const engine::Rect boxes[] = {
        menu->playSprite()->getBoundingBox(),
        engine::Rect(kGearAt.x - 32, kGearAt.y - 40, 64, 80),
        engine::Rect(kSoundOut.x - 32, kGearAt.y - 40, 64, 80),
        engine::Rect(kShareOut.x - 32, kGearAt.y - 40, 64, 80),
    };
    int playDiffers = 0;
    for (const engine::Rect& box : boxes) {
        int mismatches = 0;
        for (float y = box.getMinY() + 1; y < box.getMaxY() - 1; y += 3)
            for (float x = box.getMinX() + 1; x < box.getMaxX() - 1; x += 3)
                if (menutest::channelDistance(shot.atDesign({x, y}), title.atDesign({x, y})) > 8)
                    ++mismatches;
        EXPECT_EQ(mismatches, 0) << "box at " << box.getMidX() << ", " << box.getMidY();
    }
    // The comparison would see the play button had it been drawn.
    const engine::Rect playBox = boxes[0];
    for (int y = 0; y < play.height; y += 3)
        for (int x = 0; x < play.width; x += 3) {
            const Vec2 at(playBox.getMinX() + float(x), playBox.getMaxY() - 1 - float(y));
            if (menutest::channelDistance(play.values[std::size_t(y * play.width + x)],
                                          title.atDesign(at)) > 8)
                ++playDiffers;
        }
    EXPECT_GT(playDiffers, 100);
}

// For two seconds after a share the layer takes no touch and sound and share stay disabled; at
// two seconds all three come back.
TEST_F(MainMenuTest, ShareTurnsTouchesOffForTwoSeconds) {
    HelloWorld* menu = startMenu();
    openPanel(menu);
    tap(kShareOut + Vec2(0, 270));
    EXPECT_FALSE(menu->isTouchEnabled());
    EXPECT_FALSE(menu->soundItem()->isEnabled());
    EXPECT_FALSE(menu->shareItem()->isEnabled());

    runSeconds(1.95);
    EXPECT_FALSE(menu->isTouchEnabled());
    EXPECT_FALSE(menu->soundItem()->isEnabled());
    EXPECT_FALSE(menu->shareItem()->isEnabled());
    tap(Vec2(230, 85));
    runFrames(1);
    EXPECT_EQ(runningFade(), nullptr);
    EXPECT_EQ(layerOf<HelloWorld>(running()), menu);

    runSeconds(0.1);
    EXPECT_TRUE(menu->isTouchEnabled());
    EXPECT_TRUE(menu->soundItem()->isEnabled());
    EXPECT_TRUE(menu->shareItem()->isEnabled());
    tap(Vec2(230, 85));
    runFrames(1);
    EXPECT_NE(runningFade(), nullptr);
}

TEST_F(MainMenuTest, GearClosesThePanelDuringTheShareAndTheEnableStaysCancelled) {
    HelloWorld* menu = startMenu();
    openPanel(menu);
    tap(kShareOut + Vec2(0, 270));
    runSeconds(0.5);
    tap(kGearAt);
    EXPECT_EQ(menu->panelOpen(), 0);
    runSeconds(2.0);
    EXPECT_FALSE(menu->soundItem()->isEnabled());
    EXPECT_FALSE(menu->shareItem()->isEnabled());
    // The touches come back all the same.
    EXPECT_TRUE(menu->isTouchEnabled());
}

// A screenshot that cannot be saved is not shared, and the log says why.
TEST_F(MainMenuTest, ShareThatCannotBeSavedSaysSoAndShowsTheControls) {
    HelloWorld* menu = startMenu();
    openPanel(menu);
    engine::FileUtils& files = engine::FileUtils::instance();
    const std::string writable = files.getWritablePath();
    // A folder below a plain file can be made by nobody, not even root.
    const std::string blocker = testsupport::temporaryFolder() + "not-a-folder";
    { std::FILE* f = std::fopen(blocker.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    files.setWritablePath(blocker + "/shots/");

    tap(kShareOut + Vec2(0, 270));
    files.setWritablePath(writable);
    finishBackgroundWork();

    EXPECT_EQ(logs.countDebug("Image Captured Successfully"), 0u);
    EXPECT_TRUE(logs.hasDebug("could not be saved; nothing is shared"));
    EXPECT_TRUE(logs.hasDebug("not-a-folder"));
    EXPECT_TRUE(menu->playSprite()->isVisible());
    EXPECT_TRUE(menu->gearItem()->isVisible());
    EXPECT_TRUE(menu->soundItem()->isVisible());
    EXPECT_TRUE(menu->shareItem()->isVisible());
}

// The menu replaced while its screenshot is still being written: nothing of the menu is touched
// afterwards, the file is whole, and the player still gets the sheet for it.
TEST_F(MainMenuTest, ShareWrittenAfterTheMenuIsGoneIsWholeAndStillShared) {
    std::filesystem::remove(screenshotPath());
    HelloWorld* menu = startMenu();
    openPanel(menu);
    testsupport::WorkerGate slowDisk;
    tap(kShareOut + Vec2(0, 270));
    engine::Director::getInstance()->replaceScene(BounchScreen::scene());
    runFrames(2);
    ASSERT_NE(layerOf<BounchScreen>(running()), nullptr);
    EXPECT_FALSE(std::filesystem::exists(screenshotPath()));

    slowDisk.open();
    finishBackgroundWork();
    EXPECT_EQ(logs.countDebug("Image Captured Successfully"), 1u);
    const menutest::Pixels shot = menutest::readPng(screenshotPath());
    ASSERT_EQ(shot.width, 1024);
    expectTheTitleScreen(shot, menutest::readPng(testsupport::assetFolder() + "/new_title_ipad.png"));
}

// A share called again while the last one is still being written (faster than its button
// allows) waits for it: one picture in flight at a time, however often it is called.
TEST_F(MainMenuTest, ShareCalledAgainWhileWritingEndsTheLastOneFirst) {
    HelloWorld* menu = startMenu();
    testsupport::WorkerGate slowDisk;
    menu->ActionOnSettingPanel(menu->shareItem());
    slowDisk.openAfter(std::chrono::milliseconds(50));
    menu->ActionOnSettingPanel(menu->shareItem());
    EXPECT_EQ(logs.countDebug("Image Captured Successfully"), 1u);
    finishBackgroundWork();
    EXPECT_EQ(logs.countDebug("Image Captured Successfully"), 2u);
}

}  // namespace
