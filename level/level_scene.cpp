// The level scene's factories and its build: HUD, labels, parked panels, objects and item bar.
#include "level/level_scene.h"

#include <cmath>
#include <new>
#include <string>

#include "assets/catalog.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/backend/fonts.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "shell/game_state.h"
#include "shell/platform_bridge.h"

namespace {

using engine::Vec2;

// Where a control waits while it is not shown.
constexpr Vec2 kParked{2000.f, 2000.f};

}  // namespace

// Builds the layer first and wraps it in a scene only once that has worked, so a failed build
// comes back as null and the caller has to test for it.
engine::Scene* LevelScene::scene(int levelNumber) {
    const LevelRecord* record = findLevelRecord(levelNumber);
    if (!record) {
        engine::log("LevelScene: no level %d (levels are 1 to %d)", levelNumber, kLevelCount);
        return nullptr;
    }
    LevelScene* layer = create(record);
    if (!layer) return nullptr;
    return engine::Scene::createWithLayer(layer);
}

// Twelve shared pictures and ten object pictures, 22 names in all. The list repeats by hand what
// addHud(), addPausePanel() and objectset() load, so a picture added there has to be added here
// too or it is not decoded ahead.
std::vector<std::string> LevelScene::pictures(int levelNumber) {
    const LevelRecord* record = findLevelRecord(levelNumber);
    if (!record) return {};
    namespace hud = assets::level;
    std::vector<std::string> files = {
        record->backgroundImage, hud::frame.file,    hud::scorePlate.file,
        hud::hint.file,          hud::pause.file,    hud::coinPlate.file,
        assets::common::selectionBackground.file,    hud::pausePane.file,
        hud::buttonPlate.file,   hud::restart.file,  hud::home.file,
        hud::resume.file};
    // Each object's picture is also its bar picture.
    for (const HiddenObjectRecord& object : record->hiddenObjects) files.push_back(object.objectImage);
    return files;
}

// The list has to hold every label size the header declares, rounded to whole numbers.
void LevelScene::openFontsAhead() {
    // Opening one size takes a millisecond or more; a first level opens five.
    for (const float size : {kCoinsFontSize, kHintsFontSize, kScoreFontSize, kRewardFontSize,
                             kScoreChangeFontSize})
        engine::openFont(assets::common::gameFont, int(std::lround(size)));
}

LevelScene* LevelScene::create(const LevelRecord* record) {
    if (!record) {
        engine::log("LevelScene: no level record to build from");
        return nullptr;
    }
    // Out of memory gives null here instead of an exception, which the next line turns into a
    // failed create().
    auto* layer = new (std::nothrow) LevelScene();
    if (!layer) return nullptr;
    // Set before init(), which reads the level number from the record straight away.
    layer->record_ = record;
    if (!layer->init()) {
        engine::log("LevelScene: level %d could not be built", record->levelNumber);
        // The layer has not been autoreleased yet, so it is deleted directly; after autorelease()
        // that would release it twice.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The order matters: the coins and the grid scale come first because the nodes are made from them,
// and the completion check comes last because it uses every object and bar picture without a null
// test.
bool LevelScene::init() {
    if (!Layer::init()) return false;

    const int n = record_->levelNumber;
    // Level 17, for example, is reported as "Brisquel_level_2_7".
    const std::string screenName =
        engine::formatString("Brisquel_level_%d_%d", stageOfLevel(n), levelInStage(n));
    GoogleAnalytics::sendScreen(screenName.c_str());

    pauseFlag_ = 0;
    setKeypadEnabled(true);
    engine::log("soundflag:= %d", soundflag);

    objectStates_.fill(kHidden);
    score_ = 0;
    playState_ = kPlaying;

    // Every play starts rich; coins earned or spent elsewhere do not carry over.
    coin = 99999;
    // A nonzero flag means sound is off. The call pauses the music and leaves the flag at 1.
    if (soundflag != 0) soundOff();

    setTouchEnabled(true);

    window_ = engine::Director::getInstance()->getWinSize();
    // Until the grid is read, sx_ and sy_ are 0, and a sprite added then would sit at the origin
    // with no size.
    const DesignGrid grid = DesignGrid::fromWindow(window_);
    sx_ = grid.sx;
    sy_ = grid.sy;

    // The labels made here read `coin`, so they start at "99999" coins and "9999" hints.
    addHud();
    addPausePanel();
    // The builders carry on past a node that could not be made and only set the flag, so it is
    // tested after them; a failed HUD or pause panel saves building the objects.
    if (nodeMissing_) return false;
    objectset();
    itemset();
    if (nodeMissing_) return false;

    // The key is the one checknextlevel() unschedules itself by, so the two strings have to stay
    // equal.
    schedule([this](float) { checknextlevel(); }, "checknextlevel");

    demoClass::NirvPromotion_ShowHomeScreenPopup(false);
    demoClass::NirvPromotion_HideMoreButton();
    return true;
}

// Takes design points, not window points: with sx_ and sy_ at 1.5, the centre (512, 384) lands at
// (768, 576). Returns null when the sprite cannot be made, so callers that go on to use it have to
// test it.
engine::Sprite* LevelScene::addSprite(const char* file, float x, float y, int z) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) return noteMissing(file);
    sprite->setPosition(x * sx_, y * sy_);
    sprite->setScale(sx_, sy_);
    addChild(sprite, z);
    return sprite;
}

// Returns null as a Sprite pointer so that a sprite builder can log, flag and return in one
// statement.
engine::Sprite* LevelScene::noteMissing(const char* what) {
    engine::log("LevelScene: could not make the node for '%s'", what);
    nodeMissing_ = true;
    return nullptr;
}

// The background goes in first because all these sprites share z 0, where later additions are
// drawn over earlier ones.
void LevelScene::addHud() {
    namespace hud = assets::level;
    const char* font = assets::common::gameFont;

    background_ = addSprite(record_->backgroundImage, 512, 384, 0);
    frame_ = addSprite(hud::frame.file, 512, 384, 0);
    scorePlate_ = addSprite(hud::scorePlate.file, 110, 50, 0);
    hintButton_ = addSprite(hud::hint.file, 780, 721, 0);
    pauseButton_ = addSprite(hud::pause.file, 938, 717, 0);
    coinPlate_ = addSprite(hud::coinPlate.file, 110, 115, 0);

    // The null `label` itself is returned on failure, since both returns of the lambda must have
    // the same type. `at` is a design point, so even the reward label's parking point is
    // multiplied by the grid scale.
    auto addLabel = [&](const char* text, float size, engine::Color3B colour, Vec2 at, int z) {
        engine::Label* label = engine::Label::create(text, font, size);
        if (!label) {
            noteMissing(text);
            return label;
        }
        label->setColor(colour);
        label->setPosition(at.x * sx_, at.y * sy_);
        label->setScale(sx_, sy_);
        addChild(label, z);
        return label;
    };
    coinsLabel_ = addLabel("0", kCoinsFontSize, engine::Color3B::BLACK, {145, 115}, 0);
    // The build goes on after a missing node, so the label may be null here.
    if (coinsLabel_) coinsLabel_->setString(std::to_string(coin));
    hintsLabel_ = addLabel(std::to_string(coin / kHintCost).c_str(), kHintsFontSize,
                           engine::Color3B::BLACK, {805, 718}, 0);
    scoreLabel_ = addLabel("0", kScoreFontSize, engine::Color3B::BLACK, {150, 50}, 0);
    // Made now so that the completion panel only has to move it into view.
    rewardLabel_ = addLabel("0", kRewardFontSize, engine::Color3B::YELLOW, kParked, 11);
}

// The panel is moved out of view rather than hidden because onTouchesBegan() tests the boxes of
// its buttons even during play. At z 1 it covers the picture, objects and HUD at z 0 once it is
// moved in.
void LevelScene::addPausePanel() {
    namespace hud = assets::level;
    auto parked = [&](const char* file) {
        engine::Sprite* sprite = engine::Sprite::create(file);
        if (!sprite) return noteMissing(file);
        // The parking point itself, off the grid: far outside the view at any window size.
        sprite->setPosition(kParked);
        sprite->setScale(sx_, sy_);
        addChild(sprite, 1);
        return sprite;
    };
    pauseBackdrop_ = parked(assets::common::selectionBackground.file);
    pausePane_ = parked(hud::pausePane.file);
    pausePlate_ = parked(hud::buttonPlate.file);
    pauseRestart_ = parked(hud::restart.file);
    pauseHome_ = parked(hud::home.file);
    pauseResume_ = parked(hud::resume.file);
}

// Start positions are read back from the sprites rather than worked out again, because hintshow()
// compares them with == and a rounding difference would hide an object from it.
void LevelScene::objectset() {
    for (int i = 0; i < kHiddenObjectCount; ++i) {
        const HiddenObjectRecord& o = record_->hiddenObjects[i];
        objects_[i] = addSprite(o.objectImage, o.objectPosition.x, o.objectPosition.y, 0);
    }
    // The hint looks for objects still standing exactly here.
    for (int i = 0; i < kHiddenObjectCount; ++i)
        if (objects_[i]) startPositions_[i] = objects_[i]->getPosition();
}

// Index i ties an object to its bar picture: find() flies object i to the position of bar picture
// i, and checknextlevel() compares the heights of the same pair.
void LevelScene::itemset() {
    // Added after the objects, so a found object flies under the bar pictures.
    for (int i = 0; i < kHiddenObjectCount; ++i) {
        const HiddenObjectRecord& o = record_->hiddenObjects[i];
        barPictures_[i] = addSprite(o.objectImage, o.barX, o.barY, 0);
    }
    for (int i = 0; i < kHiddenObjectCount; ++i) {
        const HiddenObjectRecord& o = record_->hiddenObjects[i];
        if (!barPictures_[i]) continue;
        // setScale() replaces the grid scale that addSprite() set, so the grid is multiplied in
        // again: a bar scale of 0.5 on a grid of 2 gives 1.
        if (o.barScaleX != 1.f || o.barScaleY != 1.f)
            barPictures_[i]->setScale(o.barScaleX * sx_, o.barScaleY * sy_);
        // Turning the picture leaves its position alone, so the landing point of the found object
        // does not change.
        if (o.barRotation != 0.f)
            barPictures_[i]->runAction(engine::RotateTo::create(0.f, o.barRotation));
    }
}

void LevelScene::soundOff() {
    engine::AudioEngine::instance().pauseBackgroundMusic();
    soundflag = 1;
}

// Shows score_ as it stands, so callers change the score first. It can go below zero: a wrong tap
// at the start shows "-5".
void LevelScene::updateScoreLabel() { scoreLabel_->setString(std::to_string(score_)); }
