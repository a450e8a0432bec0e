#pragma once
// The first scene of every launch: the splash picture with a play button. Play starts the
// background music and opens the main menu; nothing else leaves it.
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/scene/layer.h"

namespace engine {
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class SplashActivity : public engine::Layer {
public:
    static engine::Scene* scene();
    static SplashActivity* create();
    // The pictures its build shows.
    static std::vector<std::string> pictures();

    bool init() override;
    // Began and moved only remember the point; the button answers when the touch ends.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onKeyBackClicked() override;

    // --- read-outs for tests ---
    engine::Sprite* splashSprite() const { return splash_; }
    engine::Sprite* playSprite() const { return play_; }
    engine::Vec2 touchPoint() const { return touchPoint_; }

protected:
    SplashActivity() = default;
    ~SplashActivity() override = default;

private:
    void storeTouchPoint(const std::vector<engine::Touch*>& touches);

    engine::Size window_;
    engine::Sprite* splash_ = nullptr;
    engine::Sprite* play_ = nullptr;
    engine::Vec2 touchPoint_;
    float sx_ = 0.f, sy_ = 0.f;

    template <class T, class... A> friend T* engine::createAutoreleased(A&&...);
};
