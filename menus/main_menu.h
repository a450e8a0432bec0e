#pragma once
// The main menu: the title, a play button to the stage choice, and the settings panel in the
// top-left corner (a gear that slides out a sound switch and a screenshot share button).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/scene/layer.h"

namespace engine {
class BackgroundSave;
class Menu;
class MenuItemImage;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class HelloWorld : public engine::Layer {
public:
    // Tags of the panel's buttons.
    static constexpr int kGearTag = 1000;
    static constexpr int kSoundTag = 1002;
    static constexpr int kShareTag = 1003;

    static engine::Scene* scene();
    static HelloWorld* create();
    // Every picture the build shows, for the screens before it to have decoded ahead.
    static std::vector<std::string> pictures();

    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onKeyBackClicked() override;

    void create_SettingPanel();
    // The one callback of the gear, the sound switch and the share button, by the item's tag.
    void ActionOnSettingPanel(engine::Ref* item);
    // One-shot scheduled functions, under keys of their own names.
    void EnabledPanel(float dt);
    void TouchEnable(float dt);
    void More_delay(float dt);
    void DisabledPanel();
    void HideSettingPanel();
    void ShowSettingPanel();
    void soundOn();
    void soundOff();

    // --- read-outs for tests ---
    int panelOpen() const { return panelOpen_; }
    unsigned lastPanelEffect() const { return lastPanelEffect_; }
    engine::MenuItemImage* gearItem() const { return gear_; }
    engine::MenuItemImage* soundItem() const { return sound_; }
    engine::MenuItemImage* shareItem() const { return share_; }
    engine::Menu* panelMenu() const { return panelMenu_; }
    engine::Sprite* titleSprite() const { return title_; }
    engine::Sprite* playSprite() const { return play_; }

protected:
    HelloWorld() = default;
    ~HelloWorld() override = default;

private:
    void openPanel();
    void closePanel();
    void switchSound();
    void shareScreenshot();
    // The share sheet comes before what the share schedules after it: a screenshot still being
    // written when one of those comes due (a very slow disk) is waited for there.
    void finishPendingShare();
    // Stops the last panel click and plays a new one, remembering its id.
    void playPanelClick();
    void setSoundPicture(const char* file);

    unsigned lastPanelEffect_ = 0;
    int panelOpen_ = 0;
    engine::MenuItemImage* gear_ = nullptr;
    engine::MenuItemImage* sound_ = nullptr;
    engine::MenuItemImage* share_ = nullptr;
    engine::Menu* panelMenu_ = nullptr;
    engine::Sprite* title_ = nullptr;
    engine::Sprite* play_ = nullptr;
    engine::Size window_;
    float sx_ = 0.f, sy_ = 0.f;
    std::shared_ptr<engine::BackgroundSave> pendingShare_;

    template <class T, class... A> friend T* engine::createAutoreleased(A&&...);
};
