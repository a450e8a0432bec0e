/*
 * Shows the opening picture and waits for a touch to be released on the play button. The touch
 * handlers all pass through storeTouchPoint, which keeps the latest point in the layer's own
 * space; only the end of a touch tests it. While the player waits, the main menu's pictures and
 * the game font are prepared ahead, so that the change of scene has less to load.
 */
#include "menus/splash_screen.h"

#include "assets/catalog.h"
#include "engine/audio/audio_engine.h"
#include "engine/backend/fonts.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/director/touch.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "menus/main_menu.h"
#include "shell/game_state.h"
#include "shell/platform_bridge.h"

namespace {

// Null only when memory runs out, which fails the build.
engine::Sprite* addSprite(engine::Node* parent, const char* file, engine::Vec2 at, float sx,
                          float sy) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) {
        engine::log("splash: sprite \"%s\" could not be made", file);
        return nullptr;
    }
    sprite->setPosition(at);
    sprite->setScale(sx, sy);
    parent->addChild(sprite, 0);
    return sprite;
}

}  // namespace

engine::Scene* SplashActivity::scene() { return engine::Scene::createWithLayer(create()); }

SplashActivity* SplashActivity::create() { return engine::createAutoreleased<SplashActivity>(); }

std::vector<std::string> SplashActivity::pictures() {
    return {assets::splash::background.file, assets::splash::play.file};
}

bool SplashActivity::init() {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    window_ = engine::Director::getInstance()->getWinSize();
    // The main menu's init shows this button again.
    demoClass::NirvPromotion_HideMoreButton();
    const DesignGrid grid = DesignGrid::fromWindow(window_);
    sx_ = grid.sx;
    sy_ = grid.sy;

    splash_ = addSprite(this, assets::splash::background.file,
                        engine::Vec2(window_.width / 2, window_.height / 2), sx_, sy_);
    play_ = addSprite(this, assets::splash::play.file, grid.at(538, 203), sx_, sy_);
    // The splash waits for its play button: time to decode the main menu's full-screen title,
    // and to look up the font of the labels to come.
    engine::Director::getInstance()->getTextureCache().prefetch(HelloWorld::pictures());
    engine::prefetchFontFile(assets::common::gameFont);
    // Either sprite missing fails the build.
    return splash_ && play_;
}

// Follows the first touch only. An empty list leaves the previous point in place, and
// onTouchesEnded would then test that one.
void SplashActivity::storeTouchPoint(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    const engine::Vec2 gl = engine::Director::getInstance()->convertToGL(touches.front()->getLocationInView());
    touchPoint_ = convertToNodeSpace(gl);
}

void SplashActivity::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    storeTouchPoint(touches);
}

void SplashActivity::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    storeTouchPoint(touches);
}

void SplashActivity::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    storeTouchPoint(touches);
    // Only the point of release matters: a touch that began elsewhere and slid onto the button
    // still starts the game, and one that slid off it does not.
    if (play_ && play_->getBoundingBox().containsPoint(touchPoint_)) {
        engine::AudioEngine& audio = engine::AudioEngine::instance();
        // The last argument makes the music loop.
        audio.playBackgroundMusic(assets::splash::music.file, true);
        audio.setBackgroundMusicVolume(kVolumeUp);
        // The log lines after this still read touchPoint_, so the layer has to outlive the call
        // that replaces its scene.
        engine::Director::getInstance()->replaceScene(HelloWorld::scene());
        engine::log("method called");
    }
    engine::log("ccp(POSX*%2.0f,POSY*%2.0f)", double(touchPoint_.x), double(touchPoint_.y));
}

void SplashActivity::onKeyBackClicked() { demoClass::getInstance(); }
