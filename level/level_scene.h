#pragma once
// The screen of one level: the picture with its ten hidden objects, the item bar, the HUD, the
// pause panel and the completion panel. Every level runs this class; only the record differs.
//
// Indices of objects and bar pictures run 0 to 9, in record order.
#include <array>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/scene/layer.h"
#include "level/level_record.h"

namespace engine {
class Label;
class Menu;
class MenuItemImage;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class LevelScene : public engine::Layer {
public:
    // Object states.
    static constexpr int kHidden = 1;
    static constexpr int kFound = 2;
    // Play states.
    static constexpr int kPlaying = 1;
    static constexpr int kStopped = 2;  // paused or completed
    // What one hint costs; the hints label shows how many the coins still buy.
    static constexpr int kHintCost = 10;

    // A new scene holding a new level n (1 to 30); null, with a log line, for any other n.
    static engine::Scene* scene(int levelNumber);
    // A built layer for `record`, autoreleased; null when the record is null or the build fails.
    static LevelScene* create(const LevelRecord* record);

    // Every picture the build of level n shows (none for a level that does not exist), for the
    // screens before it to have decoded ahead.
    static std::vector<std::string> pictures(int levelNumber);
    // Opens the game font at every size the labels of a level use; fonts stay open for the
    // process. Called while the screen before the first level waits for a tap, so that the
    // level's build and its first "+5" need not open them in their own frames.
    static void openFontsAhead();

    // The coins a completed level pays for its score: 5 up to 20, 10 up to 30, else 15.
    static int rewardForScore(int score);

    // The build; runs once, from create().
    bool init() override;

    void objectset();
    void itemset();
    void soundOff();
    void hintshow();
    void checknextlevel();
    void pausescreen();
    void resume();
    void nextscreen();
    void restarton_method();
    void homeon_menthod();
    void nexton_menthod();

    // The reward count-up, once nextscreen() has scheduled it.
    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onKeyBackClicked() override;

    // --- read-outs for tests ---
    const LevelRecord& record() const { return *record_; }
    int score() const { return score_; }
    int playState() const { return playState_; }
    int pauseFlag() const { return pauseFlag_; }
    int objectState(int i) const { return objectStates_[i]; }
    int reward() const { return reward_; }
    int rewardCounter() const { return rewardCounter_; }
    engine::Vec2 startPosition(int i) const { return startPositions_[i]; }

    engine::Sprite* object(int i) const { return objects_[i]; }
    engine::Sprite* barPicture(int i) const { return barPictures_[i]; }
    engine::Sprite* background() const { return background_; }
    engine::Sprite* hintButton() const { return hintButton_; }
    engine::Sprite* pauseButton() const { return pauseButton_; }
    engine::Label* coinsLabel() const { return coinsLabel_; }
    engine::Label* hintsLabel() const { return hintsLabel_; }
    engine::Label* scoreLabel() const { return scoreLabel_; }
    engine::Label* rewardLabel() const { return rewardLabel_; }

    // The pause panel; backdrop and plate are the completion panel's once it is built.
    engine::Sprite* pauseBackdrop() const { return pauseBackdrop_; }
    engine::Sprite* pausePane() const { return pausePane_; }
    engine::Sprite* pausePlate() const { return pausePlate_; }
    engine::Sprite* pauseRestart() const { return pauseRestart_; }
    engine::Sprite* pauseHome() const { return pauseHome_; }
    engine::Sprite* pauseResume() const { return pauseResume_; }

    // The completion panel; null until nextscreen().
    engine::Sprite* completionCoins() const { return completionCoins_; }
    engine::Sprite* completionTitle() const { return completionTitle_; }
    engine::Menu* nextMenu() const { return nextMenu_; }
    engine::Menu* homeMenu() const { return homeMenu_; }
    engine::Menu* restartMenu() const { return restartMenu_; }
    engine::MenuItemImage* nextItem() const { return nextItem_; }
    engine::MenuItemImage* homeItem() const { return homeItem_; }
    engine::MenuItemImage* restartItem() const { return restartItem_; }

protected:
    LevelScene() = default;
    ~LevelScene() override = default;

private:
    // The label sizes: coins, hints, score, reward, and the rising "+5" and "-5".
    static constexpr float kCoinsFontSize = 22, kHintsFontSize = 36, kScoreFontSize = 28,
                           kRewardFontSize = 76, kScoreChangeFontSize = 34;
    // Places a sprite at design point (x, y) on the grid, scaled by (sx, sy).
    engine::Sprite* addSprite(const char* file, float x, float y, int z);
    // Notes a node the engine could not make (it is out of memory): the build then fails.
    engine::Sprite* noteMissing(const char* what);
    void addHud();
    void addPausePanel();
    void find(int i);
    void wrongTap(engine::Vec2 point);
    void floatLabel(const char* text, engine::Color3B colour, engine::Vec2 at);
    // Leaving the pause panel by its resume sprite or the back key.
    void leavePause();
    // Leaving the level from the pause panel: true opens the main menu, false a new play.
    void leaveFromPause(bool home);
    // Every way out: `next` replaces this level's scene, through a 1.0 s fade or at once. The
    // fade shows this level for a second more, but from here on it neither completes nor pays:
    // `next` is built, and a new level has set `coin` already.
    void leaveTo(engine::Scene* next, bool fade);
    void updateScoreLabel();
    // Sound effects play only while sound is on.

    const LevelRecord* record_ = nullptr;
    bool nodeMissing_ = false;
    bool leaving_ = false;
    float sx_ = 0.f, sy_ = 0.f;
    int pauseFlag_ = 0;
    engine::Size window_;

    engine::Sprite* background_ = nullptr;
    engine::Sprite* frame_ = nullptr;
    engine::Sprite* scorePlate_ = nullptr;
    engine::Sprite* hintButton_ = nullptr;
    engine::Sprite* pauseButton_ = nullptr;
    engine::Sprite* coinPlate_ = nullptr;

    engine::Sprite* pauseBackdrop_ = nullptr;
    engine::Sprite* pausePane_ = nullptr;
    engine::Sprite* pausePlate_ = nullptr;
    engine::Sprite* pauseRestart_ = nullptr;
    engine::Sprite* pauseHome_ = nullptr;
    engine::Sprite* pauseResume_ = nullptr;

    engine::Sprite* completionCoins_ = nullptr;
    engine::Sprite* completionTitle_ = nullptr;
    engine::MenuItemImage* nextItem_ = nullptr;
    engine::Menu* nextMenu_ = nullptr;
    engine::MenuItemImage* homeItem_ = nullptr;
    engine::Menu* homeMenu_ = nullptr;
    engine::MenuItemImage* restartItem_ = nullptr;
    engine::Menu* restartMenu_ = nullptr;

    std::array<engine::Sprite*, kHiddenObjectCount> objects_{};
    engine::Label* coinsLabel_ = nullptr;
    engine::Label* hintsLabel_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    engine::Label* rewardLabel_ = nullptr;
    std::array<engine::Sprite*, kHiddenObjectCount> barPictures_{};
    std::array<engine::Vec2, kHiddenObjectCount> startPositions_{};
    std::array<int, kHiddenObjectCount> objectStates_{};
    int score_ = 0;
    int playState_ = 0;
    int reward_ = 0;
    int rewardCounter_ = 0;
};
