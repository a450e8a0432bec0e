// The pause panel, the back key, the completion panel with its reward, and the ways out.
#include <string>

#include "assets/catalog.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/director/transition.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "level/level_scene.h"
#include "menus/main_menu.h"
#include "menus/stage_choice.h"
#include "shell/game_state.h"

namespace {

using engine::Vec2;

// Where the pause panel goes once left; unlike the build's parking point, not on the grid.
constexpr Vec2 kPausePanelAway{5000.f, 5000.f};

}  // namespace

void LevelScene::pausescreen() {
    pauseFlag_ = 1;
    window_ = engine::Director::getInstance()->getWinSize();
    playState_ = kStopped;
    pauseBackdrop_->setPosition(512 * sx_, 384 * sy_);
    pausePane_->setPosition(509 * sx_, 487 * sy_);
    pausePlate_->setPosition(504 * sx_, 250 * sy_);
    pauseRestart_->setPosition(504 * sx_, 250 * sy_);
    pauseHome_->setPosition(371 * sx_, 250 * sy_);
    pauseResume_->setPosition(634 * sx_, 250 * sy_);
    engine::Director::getInstance()->pause();
    // Its home button opens the main menu; again and play need nothing new.
    engine::Director::getInstance()->getTextureCache().prefetch(HelloWorld::pictures());
}

void LevelScene::resume() {
    engine::Director::getInstance()->resume();
    playState_ = kPlaying;
    for (engine::Sprite* sprite :
         {pauseBackdrop_, pausePane_, pausePlate_, pauseRestart_, pauseHome_, pauseResume_})
        sprite->setPosition(kPausePanelAway);
}

void LevelScene::leavePause() {
    resume();
    pauseFlag_ = 0;
}

void LevelScene::leaveFromPause(bool home) {
    engine::log("OK");
    // A paused director runs no action, the fade included.
    resume();
    leaveTo(home ? HelloWorld::scene() : scene(record_->levelNumber), true);
    playEffectIfSoundOn(assets::common::confirm.file);
}

void LevelScene::onKeyBackClicked() {
    if (pauseFlag_ == 1) {
        leavePause();
        return;
    }
    // Playing or completed alike: straight to the stage choice, no fade.
    leaveTo(BounchScreen::scene(), false);
}

void LevelScene::leaveTo(engine::Scene* next, bool fade) {
    engine::Scene* replacement = next && fade ? engine::TransitionFade::create(1.0f, next) : next;
    // Nothing to go to (its failure is logged where it failed): the level plays on.
    if (!replacement) return;
    leaving_ = true;
    unschedule("checknextlevel");
    // The half second between the check and the panel.
    stopAllActions();
    engine::Director::getInstance()->replaceScene(replacement);
}

void LevelScene::nextscreen() {
    if (leaving_) return;
    namespace hud = assets::level;
    playState_ = kStopped;
    window_ = engine::Director::getInstance()->getWinSize();

    engine::Sprite* backdrop = engine::Sprite::create(assets::common::selectionBackground.file);
    if (backdrop) {
        backdrop->setPosition(window_.width / 2, window_.height / 2);
        backdrop->setScale(sx_, sy_);
        addChild(backdrop, 10);
        // The pause panel's own backdrop stays in the layer, parked.
        pauseBackdrop_ = backdrop;
    }
    completionCoins_ = addSprite(hud::coins.file, 420, 427, 11);
    rewardLabel_->setPosition(630 * sx_, 424 * sy_);
    completionTitle_ = addSprite(hud::completedTitle.file, 513, 596, 11);

    auto addButton = [&](const char* file, void (LevelScene::*method)(), Vec2 at,
                         engine::MenuItemImage*& item, engine::Menu*& menu) {
        // The same picture pressed or not.
        item = engine::MenuItemImage::create(file, file, [this, method](engine::Ref*) {
            (this->*method)();
        });
        if (!item) {
            noteMissing(file);
            return;
        }
        item->setScale(sx_, sy_);
        menu = engine::Menu::create({item});
        if (!menu) {
            noteMissing(file);
            return;
        }
        menu->setPosition(at.x * sx_, at.y * sy_);
        addChild(menu, 11);
    };
    addButton(hud::restart.file, &LevelScene::restarton_method, {504, 250}, restartItem_,
              restartMenu_);
    addButton(hud::home.file, &LevelScene::homeon_menthod, {371, 250}, homeItem_, homeMenu_);
    addButton(hud::next.file, &LevelScene::nexton_menthod, {634, 249}, nextItem_, nextMenu_);

    if (engine::Sprite* plate = addSprite(hud::buttonPlate.file, 504, 250, 10))
        pausePlate_ = plate;

    // The last level of a stage has nowhere to go: its next button is dimmed but still answers.
    if (record_->nextLevel == kNoNextLevel && nextMenu_) nextMenu_->setOpacity(50);

    reward_ = rewardForScore(score_);
    // Paid at once; the HUD's coins label keeps its last text.
    coin += reward_;
    scheduleUpdate();

    // The ways on are decoded while the panel counts: the main menu of the home button and the
    // next level, if any (again needs nothing new).
    std::vector<std::string> next = HelloWorld::pictures();
    for (std::string& file : pictures(record_->nextLevel)) next.push_back(std::move(file));
    engine::Director::getInstance()->getTextureCache().prefetch(next);
}

int LevelScene::rewardForScore(int score) {
    if (score <= 20) return 5;  // negative scores too
    if (score <= 30) return 10;
    return 15;
}

void LevelScene::update(float) {
    if (rewardCounter_ < reward_) {
        ++rewardCounter_;
        rewardLabel_->setString(std::to_string(rewardCounter_));
        return;
    }
    unscheduleAllCallbacks();
}

// A level on its way out answers none of them.
void LevelScene::restarton_method() {
    if (leaving_) return;
    engine::consoleWrite("nextLevel");
    leaveTo(scene(record_->levelNumber), true);
}

void LevelScene::homeon_menthod() {
    if (leaving_) return;
    engine::consoleWrite("nextLevel");
    leaveTo(HelloWorld::scene(), true);
}

void LevelScene::nexton_menthod() {
    if (leaving_) return;
    engine::consoleWrite("nextLevel");
    if (record_->nextLevel == kNoNextLevel) return;
    leaveTo(scene(record_->nextLevel), true);
}
