#pragma once
// The stage choice: three stage buttons, each opening its stage's level chooser, and a back
// button to the main menu. Every build asks for a full-screen advert.
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/scene/layer.h"

namespace engine {
class Menu;
class MenuItemImage;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class BounchScreen : public engine::Layer {
public:
    static engine::Scene* scene();
    static BounchScreen* create();
    // Every picture the build shows, for the screens before it to have decoded ahead.
    static std::vector<std::string> pictures();

    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onKeyBackClicked() override;

    // The stage buttons' callbacks; the pressed item is not used.
    void bounch1(engine::Ref* sender);
    void bounch2(engine::Ref* sender);
    void bounch3(engine::Ref* sender);

    // --- read-outs for tests ---
    engine::Sprite* backgroundSprite() const { return background_; }
    engine::Sprite* backButton() const { return backButton_; }
    engine::Sprite* backPanel() const { return backPanel_; }
    // Stage 1 to 3.
    engine::MenuItemImage* stageItem(int stage) const { return stageItems_[stage - 1]; }
    engine::Menu* stageMenu(int stage) const { return stageMenus_[stage - 1]; }

protected:
    BounchScreen() = default;
    ~BounchScreen() override = default;

private:
    void openStage(int stage);

    float sx_ = 0.f, sy_ = 0.f;
    engine::Size window_;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* backButton_ = nullptr;
    engine::Sprite* backPanel_ = nullptr;
    engine::MenuItemImage* stageItems_[3] = {};
    engine::Menu* stageMenus_[3] = {};

    template <class T, class... A> friend T* engine::createAutoreleased(A&&...);
};
