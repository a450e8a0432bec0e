// The game's start on a real JVM: the Java side creates the drawing surface, the first renderer
// initialisation makes the application and launches it; later surfaces only reset the drawing
// state; pause and resume come through the Java side. One launch per process, so the cases
// share it and run in the order written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/notification_center.h"
#include "engine/core/settings_store.h"
#include "engine/director/application.h"
#include "engine/director/director.h"
#include "engine/director/gl_state.h"
#include "engine/director/gl_view.h"
#include "engine/scene/scene.h"
#include "menus/splash_screen.h"
#include "shell/game_state.h"
#include "shell/platform_bridge.h"
#include "tests/support/headless.h"
#include "tests/support/jvm.h"

namespace {

using engine::SettingsStore;
using testsupport::JavaSide;

struct LoadValues {
    int coin, soundflag, music_new;
    float ScalePixels;
};

// A surface of another shape than the design grid: exact fit still gives every screen 1024 × 768.
constexpr int kSurfaceWidth = 1280;
constexpr int kSurfaceHeight = 720;

class LaunchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loadValues = {coin, soundflag, music_new, ScalePixels};
        engine::setLogSink(&logs);
        // What the Android application's surface provides; unlike the headless fixture, the
        // director gets no GL view, so that the first renderer initialisation is the first.
        testsupport::prepareHeadlessSurface(1024, 768);

        // What an earlier run left in the store.
        const std::string settings = testsupport::temporaryFolder() + "settings.txt";
        const std::string earlier = SettingsStore::serialize(
            {{"Scale_Ratio", 0.3f}, {"Ad_Gravity_Bottom", true}, {"isAdColonyAdAvailable", true}});
        engine::FileUtils::writeFileAtomically(
            settings, {reinterpret_cast<const std::uint8_t*>(earlier.data()), earlier.size()});
        SettingsStore::instance().setFilePath(settings);

        testsupport::JavaSideOptions options;
        options.jvmOptions = {"-Xcheck:jni"};
        started = JavaSide::start(options);
        if (!started) return;
        hadViewBefore = engine::Director::getInstance()->getOpenGLView() != nullptr;
        launched = JavaSide::surfaceCreated(kSurfaceWidth, kSurfaceHeight);
        launchCalls = JavaSide::drainCalls();
    }

    void SetUp() override {
        ASSERT_TRUE(started) << JavaSide::error();
        ASSERT_TRUE(launched) << JavaSide::error();
        JavaSide::drainCalls();
        logs.clear();
    }

    static bool frame() { return JavaSide::drawFrame(); }

    static inline LoadValues loadValues{};
    static inline testsupport::CapturingLogSink logs;
    static inline bool started = false, launched = false, hadViewBefore = true;
    static inline std::vector<std::string> launchCalls;
};

TEST_F(LaunchTest, TheSharedValuesStartAtTheirLoadValues) {
    EXPECT_EQ(loadValues.coin, 0);
    EXPECT_EQ(loadValues.soundflag, 0);
    EXPECT_EQ(loadValues.music_new, 1);
    EXPECT_EQ(loadValues.ScalePixels, 100.0f);
    EXPECT_FALSE(hadViewBefore);
}

TEST_F(LaunchTest, LaunchSetsTheTrackerCoinsBannerKeysAndDesignGrid) {
    EXPECT_NE(engine::Application::getInstance(), nullptr);
    // The tracking id is the build's, overridden by the environment of this test.
    ASSERT_FALSE(launchCalls.empty());
    EXPECT_EQ(launchCalls.front(),
              "org/tavrik/lib/TavrikGoogleAnalytics.setTrackerWithTrackingId(UA-TEST-42)");
    EXPECT_EQ(coin, 99999);

    // Whatever the store held before.
    auto& store = SettingsStore::instance();
    EXPECT_EQ(store.getFloatForKey("Scale_Ratio", -1.f), 1.0f);
    EXPECT_EQ(store.getBoolForKey("Ad_Gravity_Bottom", true), false);
    // Flushed: a fresh read of the file sees the same.
    store.setFilePath(store.getFilePath());
    EXPECT_EQ(store.getFloatForKey("Scale_Ratio", -1.f), 1.0f);
    EXPECT_EQ(store.getBoolForKey("Ad_Gravity_Bottom", true), false);
    // Launch leaves the advert flag alone.
    EXPECT_EQ(store.getBoolForKey("isAdColonyAdAvailable", false), true);

    auto* director = engine::Director::getInstance();
    auto* view = engine::GLView::sharedOpenGLView();
    EXPECT_EQ(director->getOpenGLView(), view);
    EXPECT_EQ(view->getFrameSize(), engine::Size(kSurfaceWidth, kSurfaceHeight));
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1024, 768));
    EXPECT_EQ(director->getWinSize(), engine::Size(1024, 768));
    const DesignGrid grid = DesignGrid::fromWindow(director->getWinSize());
    EXPECT_EQ(grid.sx, 1.0f);
    EXPECT_EQ(grid.sy, 1.0f);
    EXPECT_EQ(director->getProjection(), engine::Projection::TwoD);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
}

TEST_F(LaunchTest, TheSplashScreenRuns) {
    ASSERT_TRUE(frame()) << JavaSide::error();
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->getChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<SplashActivity*>(running->getChildren().front()), nullptr);
}

TEST_F(LaunchTest, TheAdvertGoesThroughTheApplication) {
    demoClass::ShowFullScreenAd();
    EXPECT_EQ(JavaSide::drainCalls(),
              (std::vector<std::string>{"org/tavrik/lib/TavrikActivity.showInterstitialAd()"}));
}

TEST_F(LaunchTest, ASecondSurfaceResetsTheDrawingStateAndNothingOfTheGame) {
    ASSERT_TRUE(frame());
    auto* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    engine::Application* application = engine::Application::getInstance();
    coin = 1234;
    SettingsStore::instance().setFloatForKey("Scale_Ratio", 0.5f);
    const engine::GLStateResets before = engine::glStateResets();
    int notifications = 0;
    engine::NotificationCenter::instance().addObserver(
        &notifications, "event_come_to_foreground",
        [&notifications](engine::Ref* object) {
            EXPECT_EQ(object, nullptr);
            ++notifications;
        });

    ASSERT_TRUE(JavaSide::surfaceCreated(1024, 768)) << JavaSide::error();
    engine::NotificationCenter::instance().removeAllObservers(&notifications);

    const engine::GLStateResets& after = engine::glStateResets();
    EXPECT_EQ(after.stateCacheInvalidations, before.stateCacheInvalidations + 1);
    EXPECT_EQ(after.shaderReloads, before.shaderReloads + 1);
    EXPECT_EQ(after.primitiveInits, before.primitiveInits + 1);
    EXPECT_EQ(after.defaultValueRestores, before.defaultValueRestores + 1);
    EXPECT_EQ(notifications, 1);

    ASSERT_TRUE(frame());
    EXPECT_EQ(engine::Application::getInstance(), application);
    EXPECT_EQ(director->getRunningScene(), running);
    EXPECT_EQ(coin, 1234);
    EXPECT_EQ(SettingsStore::instance().getFloatForKey("Scale_Ratio"), 0.5f);
    // No launch step ran again: no tracker, no new splash.
    EXPECT_TRUE(JavaSide::drainCalls().empty());
    EXPECT_EQ(engine::GLView::sharedOpenGLView()->getFrameSize(),
              engine::Size(kSurfaceWidth, kSurfaceHeight));
}

TEST_F(LaunchTest, BackgroundAndForegroundSetTheVolumesOnlyWhileSoundIsOn) {
    struct Case {
        int music;
        float volumeBefore;
        float inBackground, inForeground;
        std::size_t volumeCalls;  // music and effects volume calls of the round trip
    };
    const Case cases[] = {{1, kVolumeUp, 0.f, kVolumeUp, 4}, {0, 0.f, 0.f, 0.f, 0}};
    auto* director = engine::Director::getInstance();
    auto& audio = engine::AudioEngine::instance();
    for (const Case& c : cases) {
        music_new = c.music;
        audio.setBackgroundMusicVolume(c.volumeBefore);
        audio.setEffectsVolume(c.volumeBefore);
        audio.clearEvents();

        ASSERT_TRUE(JavaSide::pause()) << JavaSide::error();
        EXPECT_FALSE(director->isAnimating()) << c.music;
        EXPECT_TRUE(director->isPaused()) << c.music;
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.inBackground) << c.music;
        EXPECT_EQ(audio.getEffectsVolume(), c.inBackground) << c.music;
        ASSERT_TRUE(frame());

        // A level's pause panel may have paused the director as well; it resumes all the same.
        director->pause();
        ASSERT_TRUE(JavaSide::resume()) << JavaSide::error();
        EXPECT_TRUE(director->isAnimating()) << c.music;
        EXPECT_FALSE(director->isPaused()) << c.music;
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.inForeground) << c.music;
        EXPECT_EQ(audio.getEffectsVolume(), c.inForeground) << c.music;

        std::size_t volumeCalls = 0;
        for (const auto& event : audio.events())
            if (event.kind == engine::AudioEngine::Event::Kind::MusicVolume ||
                event.kind == engine::AudioEngine::Event::Kind::EffectsVolume)
                ++volumeCalls;
        EXPECT_EQ(volumeCalls, c.volumeCalls) << c.music;
    }
    music_new = 1;
}

}  // namespace
