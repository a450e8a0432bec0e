#include "shell/game_application.h"

#include "engine/audio/audio_engine.h"
#include "engine/core/settings_store.h"
#include "engine/director/director.h"
#include "engine/director/gl_view.h"
#include "engine/director/startup_timeline.h"
#include "menus/splash_screen.h"
#include "shell/game_state.h"
#include "shell/platform_bridge.h"
#include "shell/tracking_id.h"

GameApplication::~GameApplication() = default;

bool GameApplication::applicationDidFinishLaunching() {
    engine::StartupTimeline& startup = engine::StartupTimeline::instance();
    startup.mark("launch begun");
    auto* director = engine::Director::getInstance();
    // The splash is built at the end of the launch: its pictures are decoded in the meantime.
    director->getTextureCache().prefetch(SplashActivity::pictures());
    GoogleAnalytics::setTrackerWithTrackingId(trackingId().c_str());
    startup.mark("tracker set");
    coin = 99999;

    // Whatever the last run left, a launch starts with the scene unscaled and the banner on top.
    auto& store = engine::SettingsStore::instance();
    store.setFloatForKey("Scale_Ratio", 1.0f);
    store.flush();
    store.setBoolForKey("Ad_Gravity_Bottom", false);
    store.flush();
    startup.mark("settings written");

    director->setProjection(engine::Projection::TwoD);
    engine::GLView* view = engine::GLView::sharedOpenGLView();
    director->setOpenGLView(view);
    // Every screen is laid out for 1024 × 768 and stretched over the surface, whatever its shape.
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ExactFit);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    director->runWithScene(SplashActivity::scene());
    startup.mark("splash built");
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    auto* director = engine::Director::getInstance();
    director->stopAnimation();
    director->pause();
    // With sound switched off the main menu has already set both volumes to 0.
    if (music_new == 1) {
        auto& audio = engine::AudioEngine::instance();
        audio.setBackgroundMusicVolume(0);
        audio.setEffectsVolume(0);
    }
}

void GameApplication::applicationWillEnterForeground() {
    auto* director = engine::Director::getInstance();
    director->startAnimation();
    // Resumed even when a level's pause panel had paused it.
    director->resume();
    if (music_new == 1) {
        auto& audio = engine::AudioEngine::instance();
        audio.setBackgroundMusicVolume(kVolumeUp);
        audio.setEffectsVolume(kVolumeUp);
    }
}
