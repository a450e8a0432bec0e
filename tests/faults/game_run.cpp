#include "tests/faults/game_run.h"

#include <filesystem>

#include "engine/core/file_utils.h"
#include "engine/core/settings_store.h"
#include "level/level_scene.h"
#include "menus/level_choosers.h"
#include "menus/main_menu.h"
#include "menus/splash_screen.h"
#include "menus/stage_choice.h"
#include "shell/game_application.h"
#include "shell/game_state.h"

namespace faulttest {

namespace {

using engine::Vec2;

// Design points of the road's controls.
constexpr Vec2 kSplashPlay(538, 203);
constexpr Vec2 kMenuGear(80, 620);
constexpr Vec2 kMenuShare(238, 620);
constexpr Vec2 kMenuPlay(230, 85);
constexpr Vec2 kStageOne(518, 431);
constexpr Vec2 kPreview(512, 359);
constexpr Vec2 kEmptySpot(500, 700);
constexpr Vec2 kHintButton(780, 721);
constexpr Vec2 kPauseButton(938, 717);
constexpr Vec2 kPanelResume(634, 250);
constexpr Vec2 kNextButton(634, 249);

// A fade of 1.0 s and a little more.
constexpr double kAfterFade = 1.5;

// The one application object of the process, as the first surface makes it on the device.
GameApplication& application() {
    static auto* app = new GameApplication();
    return *app;
}

}  // namespace

void GameRun::SetUp() {
    HeadlessTest::SetUp();
    soundflag = 0;
    music_new = 1;
    coin = 99999;
}

void GameRun::TearDown() {
    auto& files = engine::FileUtils::instance();
    files.setResourceRoot(testsupport::assetFolder());
    files.setWritablePath(testsupport::temporaryFolder());
    engine::SettingsStore::instance().setFilePath(testsupport::temporaryFolder() + "settings.txt");
    HeadlessTest::TearDown();
    // Textures of the copy, and the names that failed in it, go with the copy.
    engine::Director::getInstance()->getTextureCache().removeAllTextures();
}

std::string GameRun::copyAssets(const std::string& name) {
    assets_ = testsupport::temporaryFolder() + "assets-" + name + "/";
    std::filesystem::remove_all(assets_);
    std::filesystem::copy(testsupport::assetFolder(), assets_, std::filesystem::copy_options::recursive);
    engine::FileUtils::instance().setResourceRoot(assets_);
    engine::Director::getInstance()->getTextureCache().removeAllTextures();
    return assets_;
}

void GameRun::launch() { application().applicationDidFinishLaunching(); }

std::string GameRun::linesAbout(std::string_view fragment) const {
    std::string text;
    for (const std::string& line : logs.debugLines)
        if (line.find(fragment) != std::string::npos) text += "  " + line + "\n";
    return text.empty() ? "  (none)\n" : text;
}

void GameRun::playPastTheDamage(void (*atLevel)(LevelScene*)) {
    launch();
    runFrames(2);
    ASSERT_NE(runningLayer<SplashActivity>(), nullptr) << "no splash after the launch";

    tap(kSplashPlay);
    runSeconds(kAfterFade);
    ASSERT_NE(runningLayer<HelloWorld>(), nullptr) << "no main menu after the splash";

    // The settings panel's share: the screenshot is written, or its failure logged.
    const std::string shot = engine::FileUtils::instance().getWritablePath() + "Image_Save.png";
    std::error_code ignored;
    std::filesystem::remove(shot, ignored);
    tap(kMenuGear);
    runSeconds(1.1);
    tap(kMenuShare);
    finishBackgroundWork();
    screenshotSaved_ = engine::FileUtils::fileExists(shot);
    // Touches come back two seconds after a share.
    runSeconds(2.1);
    ASSERT_NE(runningLayer<HelloWorld>(), nullptr);

    tap(kMenuPlay);
    runSeconds(kAfterFade);
    ASSERT_NE(runningLayer<BounchScreen>(), nullptr) << "no stage choice after the main menu";
    tap(kStageOne);
    runSeconds(kAfterFade);
    ASSERT_NE(runningLayer<Level_Screen_1>(), nullptr) << "no level chooser after the stage choice";
    tap(kPreview);
    runSeconds(kAfterFade);
    LevelScene* level = runningLayer<LevelScene>();
    ASSERT_NE(level, nullptr) << "no level after the chooser";
    ASSERT_EQ(level->record().levelNumber, 1);
    if (atLevel) atLevel(level);

    // A miss, a hint, a pause and its resume, then the ten objects in one frame: once found, an
    // object grows and would cover a close neighbour.
    tap(kEmptySpot);
    EXPECT_EQ(level->score(), -5);
    tap(kHintButton);
    tap(kPauseButton);
    EXPECT_EQ(level->playState(), LevelScene::kStopped);
    tap(kPanelResume);
    ASSERT_EQ(level->playState(), LevelScene::kPlaying);
    for (int i = 0; i < kHiddenObjectCount; ++i) tap(level->startPosition(i));
    for (int i = 0; i < kHiddenObjectCount; ++i)
        ASSERT_EQ(level->objectState(i), LevelScene::kFound) << "object " << i;
    EXPECT_EQ(level->score(), 45);

    int frames = 0;
    while (!level->nextMenu() && frames < 600) {
        runFrames(1);
        ++frames;
    }
    ASSERT_NE(level->nextMenu(), nullptr) << "no completion panel";
    runSeconds(1.0);
    EXPECT_GT(coin, 99999 - 10) << "no reward";
    tap(kNextButton);
    runSeconds(kAfterFade);
    LevelScene* next = runningLayer<LevelScene>();
    ASSERT_NE(next, nullptr) << "no level after the completion panel's next";
    EXPECT_EQ(next->record().levelNumber, 2);
    runFrames(30);
}

}  // namespace faulttest
