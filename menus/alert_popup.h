#pragma once
// A two-button alert: a red-tinted backdrop, a body that pops in, a title, a message and two
// buttons. Each button calls a method of the target with the target itself, in the frame after
// the press, and then removes the popup. The caller adds it where it likes.
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/layer.h"

namespace engine {
class Label;
class Menu;
class MenuItemImage;
class Sprite;
}  // namespace engine

class AlertPopup : public engine::Layer {
public:
    static AlertPopup* create(const std::string& title, const std::string& message,
                              const std::string& firstButtonText,
                              const std::string& secondButtonText, engine::Ref* target,
                              engine::RefMethod firstCallback, engine::RefMethod secondCallback);
    bool init(const std::string& title, const std::string& message,
              const std::string& firstButtonText, const std::string& secondButtonText,
              engine::Ref* target, engine::RefMethod firstCallback,
              engine::RefMethod secondCallback);

    void button1Callback(engine::Ref* sender);
    void button2Callback(engine::Ref* sender);
    // Leaves the parent with cleanup; the engine then releases the popup.
    void cleanUpCallback();

    // --- read-outs for tests ---
    engine::Sprite* backdrop() const { return backdrop_; }
    engine::Sprite* body() const { return body_; }
    engine::Menu* buttonMenu() const { return menu_; }
    engine::MenuItemImage* firstButton() const { return button1_; }
    engine::MenuItemImage* secondButton() const { return button2_; }
    engine::Label* titleLabel() const { return title_; }
    engine::Label* messageLabel() const { return message_; }
    engine::Label* firstButtonLabel() const { return button1Label_; }
    engine::Label* secondButtonLabel() const { return button2Label_; }

protected:
    AlertPopup() = default;
    ~AlertPopup() override = default;

private:
    void callBack(engine::RefMethod method);

    engine::Ref* target_ = nullptr;
    engine::RefMethod firstCallback_ = nullptr;
    engine::RefMethod secondCallback_ = nullptr;

    engine::Sprite* backdrop_ = nullptr;
    engine::Sprite* body_ = nullptr;
    engine::Menu* menu_ = nullptr;
    engine::MenuItemImage* button1_ = nullptr;
    engine::MenuItemImage* button2_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Label* message_ = nullptr;
    engine::Label* button1Label_ = nullptr;
    engine::Label* button2Label_ = nullptr;

    template <class T, class... A> friend T* engine::createAutoreleased(A&&...);
};
