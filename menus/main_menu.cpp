/*
 * Builds the title screen and handles its two separate inputs. A touch on the layer itself is
 * tested against the play sprite, while taps on the gear, sound and share items come through a
 * menu to one callback that chooses by tag. Opening the panel and sharing a screenshot both lock
 * controls and give them back through named one-shot timers. A share draws the scene into a
 * texture with the controls hidden and leaves the write running in the background; the timers it
 * sets wait for that write before they do their own work.
 */
#include "menus/main_menu.h"

#include <utility>

#include "assets/catalog.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/director/touch.h"
#include "engine/director/transition.h"
#include "engine/scene/menu.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "menus/stage_choice.h"
#include "shell/game_state.h"
#include "shell/platform_bridge.h"

namespace {

// Where the panel's buttons rest inside their menu, under the gear, in design points.
constexpr float kPanelX = 80.f;
constexpr float kPanelY = 350.f;
// The sound and share buttons slide out to the gear's right, this far apart.
constexpr float kPanelGap = 15.f;
constexpr float kSlideSeconds = 1.0f;
// Must not be shorter than kSlideSeconds, or the buttons could be tapped while still on their way.
constexpr float kEnableAfterOpen = 1.0f;
constexpr float kEnableAfterShare = 2.0f;
constexpr float kTouchAfterShare = 2.0f;
constexpr float kMoreAfterShare = 0.5f;

engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }

}  // namespace

engine::Scene* HelloWorld::scene() { return engine::Scene::createWithLayer(create()); }

HelloWorld* HelloWorld::create() { return engine::createAutoreleased<HelloWorld>(); }

// Both sound pictures are listed, since music_new decides which of them the build ends up showing.
std::vector<std::string> HelloWorld::pictures() {
    namespace menu = assets::mainmenu;
    return {menu::title.file, menu::play.file,    menu::gear.file,
            menu::soundOn.file, menu::soundOff.file, menu::share.file};
}

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("Brisquel_HelloWorld");
    demoClass::NirvPromotion_ShowHomeScreenPopup(true);
    demoClass::NirvPromotion_ShowMoreButton();
    setKeypadEnabled(true);
    setTouchEnabled(true);

    window_ = engine::Director::getInstance()->getWinSize();
    engine::log("x=%f", double(window_.width));
    engine::log("y=%f", double(window_.height));
    if (soundflag == 0)
        soundOn();
    else
        soundOff();

    const DesignGrid grid = DesignGrid::fromWindow(window_);
    sx_ = grid.sx;
    sy_ = grid.sy;

    title_ = engine::Sprite::create(assets::mainmenu::title.file);
    play_ = engine::Sprite::create(assets::mainmenu::play.file);
    if (!title_ || !play_) {
        engine::log("main menu: its sprites could not be made");
        return false;
    }
    title_->setPosition(grid.at(512, 384));
    title_->setScale(sx_, sy_);
    addChild(title_, 0);
    play_->setPosition(grid.at(230, 85));
    play_->setScale(sx_, sy_);
    addChild(play_, 0);

    // Unlike a missing title or play sprite, a failed panel does not fail init: the menu then runs
    // with its item pointers null.
    create_SettingPanel();
    // Once this build has taken what was decoded for it: the play button leads on.
    engine::Director::getInstance()->getTextureCache().prefetch(BounchScreen::pictures());
    return true;
}

void HelloWorld::create_SettingPanel() {
    auto callback = [this](engine::Ref* item) { ActionOnSettingPanel(item); };
    const char* gearFile = assets::mainmenu::gear.file;
    const char* soundFile = assets::mainmenu::soundOn.file;
    const char* shareFile = assets::mainmenu::share.file;
    gear_ = engine::MenuItemImage::create(gearFile, gearFile, callback);
    sound_ = engine::MenuItemImage::create(soundFile, soundFile, callback);
    share_ = engine::MenuItemImage::create(shareFile, shareFile, callback);
    if (!gear_ || !sound_ || !share_) {
        engine::log("main menu: the settings panel's buttons could not be made");
        // All three are cleared together, so the single test of gear_ in ActionOnSettingPanel also
        // covers sound_ and share_, which openPanel and closePanel use unchecked.
        gear_ = sound_ = share_ = nullptr;
        return;
    }
    const std::pair<engine::MenuItemImage*, int> items[] = {
        {gear_, kGearTag}, {sound_, kSoundTag}, {share_, kShareTag}};
    for (auto [item, tag] : items) {
        item->setTag(tag);
        item->setScale(0.8f * sx_, sy_);
        item->setPosition(kPanelX * sx_, kPanelY * sy_);
    }

    // The gear comes last so that it is drawn over the two buttons resting under it.
    panelMenu_ = engine::Menu::create({sound_, share_, gear_});
    if (!panelMenu_) {
        engine::log("main menu: the settings panel's menu could not be made");
        gear_ = sound_ = share_ = nullptr;
        return;
    }
    // The menu's offset adds to the items' own position: 270 + 350 puts the buttons 620 design
    // points up, before scaling by sy_.
    panelMenu_->setPosition(0.f * sx_, 270.f * sy_);
    addChild(panelMenu_, 50);

    // The sound item was made with the sound-on picture whatever the setting. music_new outlives
    // this layer, so a menu built again takes up the last choice here.
    setSoundPicture(music_new == 1 ? assets::mainmenu::soundOn.file : assets::mainmenu::soundOff.file);
    DisabledPanel();
    panelOpen_ = 0;
}

// Replaces both states of the item, as it shows the same picture pressed or not. Each state gets a
// sprite of its own rather than sharing one node.
void HelloWorld::setSoundPicture(const char* file) {
    if (!sound_) return;
    sound_->setSelectedImage(engine::Sprite::create(file));
    sound_->setNormalImage(engine::Sprite::create(file));
}

// Stopping the previous click by its id keeps quick taps from piling up sounds. The click of a
// share is played directly, so its id is not kept and a later panel click does not cut it off.
void HelloWorld::playPanelClick() {
    audio().stopEffect(lastPanelEffect_);
    lastPanelEffect_ = audio().playEffect(assets::mainmenu::click.file);
}

void HelloWorld::ActionOnSettingPanel(engine::Ref* item) {
    auto* node = dynamic_cast<engine::Node*>(item);
    if (!node || !gear_) {
        engine::log("main menu: a settings panel action without its button ignored");
        return;
    }
    switch (node->getTag()) {
    case kGearTag:
        if (panelOpen_ == 0)
            openPanel();
        else
            closePanel();
        break;
    case kSoundTag: switchSound(); break;
    case kShareTag: shareScreenshot(); break;
    default: engine::log("main menu: settings panel button with tag %d ignored", node->getTag());
    }
}

void HelloWorld::openPanel() {
    playPanelClick();
    // Set when the slide starts, not when it ends, so a second tap on the gear halfway through
    // already counts as a close.
    panelOpen_ = 1;
    DisabledPanel();
    // The buttons become usable once they have arrived.
    unschedule("EnabledPanel");
    scheduleOnce([this](float dt) { EnabledPanel(dt); }, "EnabledPanel", kEnableAfterOpen);

    // The gear shares its parent menu with the two buttons, so its position can serve as their
    // starting point without conversion.
    const engine::Vec2 gear = gear_->getPosition();
    engine::MenuItemImage* buttons[] = {sound_, share_};
    for (int i = 1; i <= 2; ++i) {
        engine::MenuItemImage* button = buttons[i - 1];
        button->stopAllActions();
        const float width = button->getBoundingBox().size.width;
        // The width is the scaled one from the bounding box, while the gap is added unscaled. With
        // the gear at x = 80 and buttons 60 wide, sound stops at 80 + 75 = 155 and share at 80 +
        // 150 = 230.
        const engine::Vec2 target(gear.x + float(i) * (width + kPanelGap), gear.y);
        button->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kSlideSeconds, target)));
    }
}

void HelloWorld::closePanel() {
    // Without this, closing within a second of opening would let the timer enable the buttons
    // after they have gone back under the gear.
    unschedule("EnabledPanel");
    playPanelClick();
    panelOpen_ = 0;
    for (engine::MenuItemImage* button : {sound_, share_}) {
        // Drops an opening slide still in progress, so that two moves do not pull on one button;
        // the move back starts from wherever it has got to.
        button->stopAllActions();
        button->setEnabled(false);
        button->runAction(engine::MoveTo::create(kSlideSeconds,
                                                 engine::Vec2(kPanelX * sx_, kPanelY * sy_)));
    }
}

// Only the volumes change: the music is neither stopped nor restarted. music_new, both volumes and
// the picture have to change together, or the icon would no longer match what is heard.
void HelloWorld::switchSound() {
    playPanelClick();
    if (music_new == 1) {
        music_new = 0;
        audio().setBackgroundMusicVolume(0.f);
        audio().setEffectsVolume(0.f);
        setSoundPicture(assets::mainmenu::soundOff.file);
    } else {
        music_new = 1;
        audio().setBackgroundMusicVolume(kVolumeUp);
        audio().setEffectsVolume(kVolumeUp);
        setSoundPicture(assets::mainmenu::soundOn.file);
    }
}

namespace {

// The end of a share, on the drawing thread once the file is whole or could not be written. It
// needs nothing of the menu: should the menu be gone by then, the player still gets the sheet for
// the picture they asked for.
void shareWhenSaved(bool saved) {
    if (saved) {
        engine::log("Image Captured Successfully");
        demoClass::Open_Share_Sheet();
    } else {
        engine::log("main menu: the screenshot \"%s\" could not be saved; nothing is shared",
                    kScreenshotFile);
    }
}

}  // namespace

// Locks the controls, captures the scene, then restores what it hid. The timers are set before the
// checks that can return early, so the controls come back even when no picture is taken: the More
// button after 0.5 seconds, touches and panel buttons after 2.
void HelloWorld::shareScreenshot() {
    demoClass::NirvPromotion_HideMoreButton();
    DisabledPanel();
    scheduleOnce([this](float dt) { EnabledPanel(dt); }, "EnabledPanel", kEnableAfterShare);
    scheduleOnce([this](float dt) { More_delay(dt); }, "More_delay", kMoreAfterShare);
    // Stops the layer's own touches, which means the play button; the panel's items are menu items
    // and are locked by DisabledPanel.
    setTouchEnabled(false);
    scheduleOnce([this](float dt) { TouchEnable(dt); }, "TouchEnable", kTouchAfterShare);
    audio().playEffect(assets::mainmenu::click.file);
    // One screenshot at a time: a share called faster than its button allows waits for the last.
    finishPendingShare();

    engine::Director* director = engine::Director::getInstance();
    director->getTextureCache().removeAllTextures();
    // Always the full design area, whatever the device.
    engine::RenderTexture* capture =
        engine::RenderTexture::create(int(kDesignWidth * sx_), int(kDesignHeight * sy_));
    // The parent is the scene made in scene(). Visiting it rather than this layer captures
    // whatever else the scene holds.
    engine::Node* screen = getParent();
    if (!capture || !screen) {
        engine::log("main menu: no screenshot taken (%s); nothing is shared",
                    capture ? "the menu is in no scene" : "no render texture");
        return;
    }

    // The picture shows the title screen without its controls; all within this one tap, so
    // they never show as hidden. Only the encoding and the write wait for a later frame.
    if (play_) play_->setVisible(false);
    HideSettingPanel();
    capture->begin();
    screen->visit();
    capture->end();
    // Kept so that finishPendingShare can force the end of the write. The controls can be shown
    // again at once, because the drawing between begin and end is already done.
    pendingShare_ = capture->saveToFileInBackground(kScreenshotFile, shareWhenSaved);
    ShowSettingPanel();
    if (play_) play_->setVisible(true);

    // Emptying the cache dropped what was decoded ahead for the play button.
    director->getTextureCache().prefetch(BounchScreen::pictures());
}

// Does nothing when no share is pending, so every caller may call it freely. After a share,
// More_delay is the first timer to get here, so the write has about half a second in the
// background before it is waited for.
void HelloWorld::finishPendingShare() {
    if (pendingShare_) pendingShare_->finishNow();
    pendingShare_.reset();
}

// Ends both the wait after opening and the wait after a share; the two use the same schedule key.
void HelloWorld::EnabledPanel(float) {
    finishPendingShare();
    if (sound_) sound_->setEnabled(true);
    if (share_) share_->setEnabled(true);
}

void HelloWorld::DisabledPanel() {
    if (sound_) sound_->setEnabled(false);
    if (share_) share_->setEnabled(false);
}

void HelloWorld::TouchEnable(float) {
    finishPendingShare();
    setTouchEnabled(true);
}

void HelloWorld::More_delay(float) {
    finishPendingShare();
    demoClass::NirvPromotion_ShowMoreButton();
}

void HelloWorld::HideSettingPanel() {
    for (engine::MenuItemImage* button : {gear_, sound_, share_})
        if (button) button->setVisible(false);
}

void HelloWorld::ShowSettingPanel() {
    for (engine::MenuItemImage* button : {gear_, sound_, share_})
        if (button) button->setVisible(true);
}

void HelloWorld::soundOn() { soundflag = 0; }

void HelloWorld::soundOff() { soundflag = 1; }

// Only the first touch counts. The point goes from view to GL coordinates and then into this
// layer's space, the one in which the bounding box of its child play_ is given.
void HelloWorld::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 point = convertToNodeSpace(director->convertToGL(touches.front()->getLocationInView()));
    engine::log("%fx", double(point.x));
    engine::log("%fy", double(point.y));
    if (play_ && play_->getBoundingBox().containsPoint(point))
        director->replaceScene(engine::TransitionFade::create(1.0f, BounchScreen::scene()));
}

void HelloWorld::onKeyBackClicked() {
    Layer::onKeyBackClicked();
    demoClass::getInstance();
}
