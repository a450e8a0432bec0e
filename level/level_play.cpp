// Play: what a touch does, the find, the wrong tap, the hint and the completion check.
#include <string>

#include "assets/catalog.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/director/touch.h"
#include "engine/scene/label.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "level/level_scene.h"
#include "shell/game_state.h"

namespace {

using engine::Vec2;

bool hits(const engine::Node* node, Vec2 point) {
    return node->getBoundingBox().containsPoint(point);
}

}  // namespace

void LevelScene::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty() || !touches.front()) return;
    engine::Director* director = engine::Director::getInstance();
    const Vec2 point =
        convertToNodeSpace(director->convertToGL(touches.front()->getLocationInView()));
    engine::log("%fx", double(point.x));
    engine::log("%fy", double(point.y));

    const bool playing = playState_ == kPlaying;
    // The first box that holds the point decides, even where it then does nothing.
    if (hits(hintButton_, point)) {
        if (playing) hintshow();
        return;
    }
    if (hits(pauseButton_, point)) {
        // Under the pause panel the button still answers, with its sound only.
        if (playing) pausescreen();
        playEffectIfSoundOn(assets::level::pauseSound.file);
        return;
    }
    // The pause panel's buttons lie parked outside the view unless paused.
    if (hits(pauseResume_, point)) {
        if (!playing) {
            leavePause();
            playEffectIfSoundOn(assets::level::pauseSound.file);
        }
        return;
    }
    if (hits(pauseHome_, point)) {
        if (!playing) leaveFromPause(true);
        return;
    }
    if (hits(pauseRestart_, point)) {
        if (!playing) leaveFromPause(false);
        return;
    }
    for (int i = 0; i < kHiddenObjectCount; ++i) {
        if (hits(objects_[i], point)) {
            if (playing && objectStates_[i] == kHidden) find(i);
            return;
        }
    }
    if (playing) wrongTap(point);
}

void LevelScene::find(int i) {
    objectStates_[i] = kFound;
    engine::Sprite* object = objects_[i];
    // Alongside any hint pulse it may still run.
    object->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.5f, 1.5f),
        engine::MoveTo::create(2.0f, barPictures_[i]->getPosition()),
        engine::ScaleTo::create(0.5f, 1e-9f),
    }));
    barPictures_[i]->setOpacity(100);
    floatLabel("+5", engine::Color3B::YELLOW, object->getPosition());
    score_ += 5;
    updateScoreLabel();
    playEffectIfSoundOn(assets::level::right.file);
}

void LevelScene::wrongTap(Vec2 point) {
    floatLabel("-5", engine::Color3B::RED, point);
    score_ -= 5;
    updateScoreLabel();
    playEffectIfSoundOn(assets::level::wrong.file);
}

void LevelScene::floatLabel(const char* text, engine::Color3B colour, Vec2 at) {
    engine::Label* label = engine::Label::create(text, assets::common::gameFont, kScoreChangeFontSize);
    if (!label) return;
    label->setColor(colour);
    label->setPosition(at);
    label->setScale(sx_, sy_);
    addChild(label, 0);
    // Left in the layer, faded out, until the scene goes.
    label->runAction(engine::Spawn::create({
        engine::MoveTo::create(0.5f, Vec2(at.x, at.y + 100)),
        engine::FadeOut::create(1.0f),
    }));
}

void LevelScene::hintshow() {
    if (coin < kHintCost) return;
    playEffectIfSoundOn(assets::level::hintSound.file);
    coin -= kHintCost;
    coinsLabel_->setString(std::to_string(coin));
    hintsLabel_->setString(std::to_string(coin / kHintCost));

    // An object still exactly where it started is one not yet found, or found less than the
    // first half second ago; with none left the coins stay spent.
    engine::Sprite* target = nullptr;
    for (int i = 0; i < kHiddenObjectCount && !target; ++i)
        if (objects_[i]->getPosition() == startPositions_[i]) target = objects_[i];
    if (!target) return;

    target->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.5f, 2.5f),
        engine::ScaleTo::create(0.5f, 1.0f),
    }));
    engine::ParticleMeteor* meteor = engine::ParticleMeteor::create();
    if (!meteor) return;
    meteor->setTexture(
        engine::Director::getInstance()->getTextureCache().addImage(assets::level::particle.file));
    meteor->setPosition(target->getPosition());
    addChild(meteor, 0);
    meteor->setDuration(1.0f);
}

void LevelScene::checknextlevel() {
    if (leaving_) return;
    // An object has landed when its move-to ends, exactly on its bar picture's height.
    for (int i = 0; i < kHiddenObjectCount; ++i)
        if (barPictures_[i]->getPositionY() != objects_[i]->getPositionY()) return;
    unschedule("checknextlevel");
    runAction(engine::Sequence::create({
        engine::DelayTime::create(0.5f),
        engine::CallFunc::create([this] { nextscreen(); }),
    }));
}
