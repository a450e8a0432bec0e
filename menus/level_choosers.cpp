#include "menus/level_choosers.h"

#include "assets/catalog.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/director/touch.h"
#include "engine/director/transition.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "level/level_scene.h"
#include "menus/stage_choice.h"
#include "shell/game_state.h"
#include "shell/platform_bridge.h"

namespace {

constexpr std::uint8_t kFull = 255;
// The fade that brings the chooser in is over by then.
constexpr float kFontsAheadAfter = 1.1f;

}  // namespace

engine::Scene* Level_Screen_1::scene() { return engine::Scene::createWithLayer(create()); }
engine::Scene* Level_Screen_2::scene() { return engine::Scene::createWithLayer(create()); }
engine::Scene* Level_Screen_3::scene() { return engine::Scene::createWithLayer(create()); }

Level_Screen_1* Level_Screen_1::create() { return engine::createAutoreleased<Level_Screen_1>(); }
Level_Screen_2* Level_Screen_2::create() { return engine::createAutoreleased<Level_Screen_2>(); }
Level_Screen_3* Level_Screen_3::create() { return engine::createAutoreleased<Level_Screen_3>(); }

std::vector<std::string> LevelChooser::pictures(int stage) {
    namespace common = assets::common;
    namespace chooser = assets::chooser;
    return {common::selectionBackground.file, common::backButton.file, common::backPanel.file,
            chooser::levelPanel.file, chooser::previewFile(stage, kFirstPage),
            chooser::buttonPanel.file, chooser::next.file};
}

namespace {
// The level of the page in view is the one a tap on the preview opens: decoded ahead, its
// build in the frame of that tap only uploads its pictures.
void prefetchLevelOfPage(int stage, int page) {
    engine::Director::getInstance()->getTextureCache().prefetch(
        LevelScene::pictures(kLevelsPerStage * (stage - 1) + page));
}
}  // namespace

bool LevelChooser::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen(screenName_);
    setKeypadEnabled(true);
    page_ = kFirstPage;
    setTouchEnabled(true);

    window_ = engine::Director::getInstance()->getWinSize();
    sx_ = window_.width * 0.0009765625f;
    sy_ = window_.height / 768.f;
    auto at = [this](float x, float y) { return engine::Vec2(x * sx_, y * sy_); };
    // The preview and its frame sit 25 points below the centre, taken off after scaling.
    const engine::Vec2 previewAt(512 * sx_, 384 * sy_ - 25);

    auto add = [this](const std::string& file, engine::Vec2 position, int z) {
        engine::Sprite* sprite = engine::Sprite::create(file);
        if (!sprite) {
            engine::log("level chooser: sprite \"%s\" could not be made", file.c_str());
            return sprite;
        }
        sprite->setPosition(position);
        sprite->setScale(sx_, sy_);
        addChild(sprite, z);
        return sprite;
    };
    background_ = add(assets::common::selectionBackground.file,
                      engine::Vec2(window_.width / 2, window_.height / 2), 0);
    backButton_ = add(assets::common::backButton.file, at(940, 443), 2);
    backPanel_ = add(assets::common::backPanel.file, at(940, 443), 0);
    levelPanel_ = add(assets::chooser::levelPanel.file, previewAt, 0);
    preview_ = add(assets::chooser::previewFile(stage_, kFirstPage), previewAt, 0);
    buttonPanel_ = add(assets::chooser::buttonPanel.file, at(512, 60), 0);
    previousButton_ = add(assets::common::backButton.file, at(410, 60), 0);
    nextButton_ = add(assets::chooser::next.file, at(614, 60), 0);
    prefetchLevelOfPage(stage_, page_);
    // In a frame that only waits for a tap, not in the frame of the tap that builds a level.
    scheduleOnce([](float) { LevelScene::openFontsAhead(); }, "openFontsAhead", kFontsAheadAfter);
    return background_ && backButton_ && backPanel_ && levelPanel_ && preview_ && buttonPanel_ &&
           previousButton_ && nextButton_;
}

void LevelChooser::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 point = convertToNodeSpace(director->convertToGL(touches.front()->getLocationInView()));
    engine::log("%fx", double(point.x));
    engine::log("%fy", double(point.y));
    // The paging buttons come before the preview they may overlap.
    if (nextButton_->getBoundingBox().containsPoint(point))
        nextPage();
    else if (previousButton_->getBoundingBox().containsPoint(point))
        previousPage();
    else if (preview_->getBoundingBox().containsPoint(point))
        openLevel();
    else if (backButton_->getBoundingBox().containsPoint(point))
        director->replaceScene(engine::TransitionFade::create(1.0f, BounchScreen::scene()));
}

void LevelChooser::onKeyBackClicked() {
    engine::Director::getInstance()->replaceScene(BounchScreen::scene());
}

// A dimmed button still answers: it plays its sound and applies its end state again.
void LevelChooser::nextPage() {
    playEffectIfSoundOn(assets::common::confirm.file);
    ++page_;
    previousButton_->setOpacity(kFull);
    nextButton_->setOpacity(kFull);
    if (page_ <= kLastPage) {
        showPreviewOfPage();
        if (page_ == kLastPage) nextButton_->setOpacity(kDimmed);
    } else {
        page_ = kLastPage;
        nextButton_->setOpacity(kDimmed);
    }
}

void LevelChooser::previousPage() {
    playEffectIfSoundOn(assets::common::confirm.file);
    --page_;
    previousButton_->setOpacity(kFull);
    nextButton_->setOpacity(kFull);
    if (page_ >= kFirstPage) {
        showPreviewOfPage();
        if (page_ == kFirstPage) previousButton_->setOpacity(kDimmed);
    } else {
        page_ = kFirstPage;
        previousButton_->setOpacity(kDimmed);
    }
}

void LevelChooser::showPreviewOfPage() {
    // A picture that cannot be loaded is logged by the cache; the preview then keeps its picture.
    if (engine::Texture* texture = engine::Director::getInstance()->getTextureCache().addImage(
            assets::chooser::previewFile(stage_, page_)))
        preview_->setTexture(texture);
    prefetchLevelOfPage(stage_, page_);
}

void LevelChooser::openLevel() {
    playEffectIfSoundOn(assets::chooser::pressPreview.file);
    if (page_ < kFirstPage || page_ > kLastPage) {
        engine::log("level chooser: page %d opens no level", page_);
        return;
    }
    // Page p of stage s is level 10 × (s − 1) + p.
    const int level = kLevelsPerStage * (stage_ - 1) + page_;
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(1.0f, LevelScene::scene(level)));
}
