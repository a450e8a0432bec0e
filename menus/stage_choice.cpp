/*
 * Offers the three stages as menu buttons, with a back button that the layer tests itself. Each
 * stage button leads through its own small callback to openStage, which builds the matching level
 * chooser and fades to it. The build also prepares the pictures of every screen that can follow,
 * the main menu included.
 */
#include "menus/stage_choice.h"

#include "assets/catalog.h"
#include "engine/audio/audio_engine.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/director/touch.h"
#include "engine/director/transition.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "menus/level_choosers.h"
#include "menus/main_menu.h"
#include "shell/platform_bridge.h"

namespace {

// Null only when memory runs out, which fails the build.
engine::Sprite* addSprite(engine::Node* parent, const char* file, engine::Vec2 at, float sx,
                          float sy, int z) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) {
        engine::log("stage choice: sprite \"%s\" could not be made", file);
        return nullptr;
    }
    sprite->setPosition(at);
    sprite->setScale(sx, sy);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

engine::Scene* BounchScreen::scene() { return engine::Scene::createWithLayer(create()); }

BounchScreen* BounchScreen::create() { return engine::createAutoreleased<BounchScreen>(); }

std::vector<std::string> BounchScreen::pictures() {
    namespace common = assets::common;
    namespace stages = assets::stagechoice;
    return {common::selectionBackground.file, common::backButton.file, common::backPanel.file,
            stages::stage1.file, stages::stage2.file, stages::stage3.file};
}

bool BounchScreen::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("Brisquel_BounchScreen");
    setKeypadEnabled(true);
    // Runs on each build, so also when the player comes back from a level chooser, since scene()
    // makes a new layer every time.
    demoClass::ShowFullScreenAd();
    engine::log("full ad called");
    setTouchEnabled(true);

    window_ = engine::Director::getInstance()->getWinSize();
    // 0.0009765625 is 1/1024, so positions are given on a 1024 by 768 grid and each axis stretches
    // on its own. In a 2048 by 1536 window both factors are 2, and at(940, 443) gives (1880, 886).
    sx_ = window_.width * 0.0009765625f;
    sy_ = window_.height / 768.f;
    auto at = [this](float x, float y) { return engine::Vec2(x * sx_, y * sy_); };

    background_ = addSprite(this, assets::common::selectionBackground.file,
                            engine::Vec2(window_.width / 2, window_.height / 2), sx_, sy_, 0);
    // The button and its panel share one centre; z 2 against 0 keeps the button in front, with the
    // stage menus between them at 1.
    backButton_ = addSprite(this, assets::common::backButton.file, at(940, 443), sx_, sy_, 2);
    backPanel_ = addSprite(this, assets::common::backPanel.file, at(940, 443), sx_, sy_, 0);
    if (!background_ || !backButton_ || !backPanel_) return false;

    struct Stage {
        const char* file;
        float y;
        void (BounchScreen::*callback)(engine::Ref*);
    };
    // The rows share x = 518 and differ in height, picture and callback; y counts upwards, so
    // stage 1 is at the top.
    const Stage stages[3] = {
        {assets::stagechoice::stage1.file, 431, &BounchScreen::bounch1},
        {assets::stagechoice::stage2.file, 261, &BounchScreen::bounch2},
        {assets::stagechoice::stage3.file, 87, &BounchScreen::bounch3},
    };
    for (int i = 0; i < 3; ++i) {
        // The lambda below copies the callback instead of keeping a reference to this entry,
        // because the array is gone once init returns and the taps come later.
        const Stage& stage = stages[i];
        // The same picture while pressed.
        engine::MenuItemImage* item = engine::MenuItemImage::create(
            stage.file, stage.file,
            [this, callback = stage.callback](engine::Ref* sender) { (this->*callback)(sender); });
        // Each button has a menu to itself, so placing the menu places the button.
        engine::Menu* menu = item ? engine::Menu::create({item}) : nullptr;
        if (!menu) {
            engine::log("stage choice: the button \"%s\" could not be made", stage.file);
            return false;
        }
        item->setScale(sx_, sy_);
        menu->setPosition(at(518, stage.y));
        addChild(menu, 1);
        stageItems_[i] = item;
        stageMenus_[i] = menu;
    }
    // Any of the three choosers may come next (they share all but their first preview), or the
    // main menu of the back button.
    std::vector<std::string> next = HelloWorld::pictures();
    // Adds seven names for each stage to the menu's six, 27 in all, with the shared pictures named
    // three times. The strings can be moved because each list is a temporary that lasts until its
    // inner loop ends.
    for (int stage = 1; stage <= 3; ++stage)
        for (std::string& file : LevelChooser::pictures(stage)) next.push_back(std::move(file));
    engine::Director::getInstance()->getTextureCache().prefetch(next);
    return true;
}

// Any number other than 1 or 2 opens the third chooser. The chooser is built in full here, before
// the fade begins, and the music pauses at the start of the fade rather than at its end.
void BounchScreen::openStage(int stage) {
    engine::Scene* chooser = stage == 1   ? Level_Screen_1::scene()
                             : stage == 2 ? Level_Screen_2::scene()
                                          : Level_Screen_3::scene();
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0f, chooser));
    engine::AudioEngine::instance().pauseBackgroundMusic();
}

void BounchScreen::bounch1(engine::Ref*) { openStage(1); }

void BounchScreen::bounch2(engine::Ref*) { openStage(2); }

void BounchScreen::bounch3(engine::Ref*) { openStage(3); }

// Handles the back button only; taps on the stages arrive through their menus.
void BounchScreen::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 point = convertToNodeSpace(director->convertToGL(touches.front()->getLocationInView()));
    engine::log("%fx", double(point.x));
    engine::log("%fy", double(point.y));
    if (backButton_ && backButton_->getBoundingBox().containsPoint(point))
        director->replaceScene(engine::TransitionFade::create(1.0f, HelloWorld::scene()));
}

// Goes to the same place as the back button on screen, but without the one-second fade.
void BounchScreen::onKeyBackClicked() {
    engine::Director::getInstance()->replaceScene(HelloWorld::scene());
}
