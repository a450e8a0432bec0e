/*
 * Builds a two-button alert centred in the window and passes a press on to the target. init()
 * makes every node before it attaches one, so a failure leaves nothing half assembled, then lays
 * out the contents and starts the opening animation. Both buttons end in callBack(), which queues
 * two steps as an action on the popup: the target's method, then the popup's own removal. The
 * popup therefore has to be in a running scene for a press to have an effect.
 */
#include "menus/alert_popup.h"

#include <utility>

#include "assets/catalog.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"

namespace {

constexpr std::uint8_t kBackdropOpacity = 225;
constexpr float kButtonGap = 7.f;

}  // namespace

AlertPopup* AlertPopup::create(const std::string& title, const std::string& message,
                               const std::string& firstButtonText,
                               const std::string& secondButtonText, engine::Ref* target,
                               engine::RefMethod firstCallback, engine::RefMethod secondCallback) {
    return engine::createAutoreleased<AlertPopup>(title, message, firstButtonText, secondButtonText,
                                                  target, firstCallback, secondCallback);
}

bool AlertPopup::init(const std::string& title, const std::string& message,
                      const std::string& firstButtonText, const std::string& secondButtonText,
                      engine::Ref* target, engine::RefMethod firstCallback,
                      engine::RefMethod secondCallback) {
    if (!Layer::init()) return false;
    // Kept as a plain pointer without a hold on the object, so the caller has to keep the target
    // alive for as long as a button can be pressed.
    target_ = target;
    firstCallback_ = firstCallback;
    secondCallback_ = secondCallback;
    setTouchEnabled(true);

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The layer's origin moves to the middle of the window, which is why the backdrop and body are
    // centred at (0, 0) below.
    setPosition(window.width / 2, window.height / 2);

    backdrop_ = engine::Sprite::create(assets::popup::backdrop.file);
    body_ = engine::Sprite::create(assets::popup::body.file);
    button1_ = engine::MenuItemImage::create(assets::popup::button.file, assets::popup::button.file,
                                             [this](engine::Ref* sender) { button1Callback(sender); });
    button2_ = engine::MenuItemImage::create(assets::popup::button.file, assets::popup::button.file,
                                             [this](engine::Ref* sender) { button2Callback(sender); });
    // The menu is made only from two valid buttons, so the test below covers both buttons by
    // testing the menu alone.
    menu_ = button1_ && button2_ ? engine::Menu::create({button1_, button2_}) : nullptr;
    if (!backdrop_ || !body_ || !menu_) {
        engine::log("alert popup: its pictures or buttons could not be made");
        return false;
    }
    // The layout below is measured from the body picture: a body 400 wide, for example, wraps the
    // message at 380.
    const engine::Size body = body_->getContentSize();
    const char* font = assets::popup::font;
    title_ = engine::Label::create(title, font, 25);
    // The message wraps within the body, each line centred; the title stays on one line.
    message_ = engine::Label::create(message, font, 20, engine::Size(body.width - 20, 0),
                                     engine::TextAlignment::Center);
    button1Label_ = engine::Label::create(firstButtonText, font, 20);
    button2Label_ = engine::Label::create(secondButtonText, font, 20);
    if (!title_ || !message_ || !button1Label_ || !button2Label_) {
        engine::log("alert popup: its texts could not be made");
        return false;
    }

    backdrop_->setPosition(0, 0);
    backdrop_->setColor(engine::Color3B{255, 0, 0});
    // Starts invisible so that the fade at the end of init() has something to raise.
    backdrop_->setOpacity(0);
    addChild(backdrop_, 1000);

    body_->setPosition(0, 0);
    addChild(body_, 1001);

    // Spreads the buttons around the menu's own origin, so placing the menu afterwards moves the
    // pair as one.
    menu_->alignItemsHorizontallyWithPadding(kButtonGap);
    // From here on positions count from the body's lower left corner, since the menu and texts are
    // its children and scale with it. A button 60 high puts the menu at 46, which leaves 16 below
    // the buttons.
    menu_->setPosition(body.width / 2, button1_->getContentSize().height / 2 + 16);
    body_->addChild(menu_);

    title_->setPosition(body.width / 2, body.height - 40);
    body_->addChild(title_);
    message_->setPosition(body.width / 2, body.height - 100);
    body_->addChild(message_);

    const std::pair<engine::MenuItemImage*, engine::Label*> buttons[] = {
        {button1_, button1Label_}, {button2_, button2Label_}};
    // Each text becomes a child of its button, centred in it, so it moves along with the button.
    for (auto [button, label] : buttons) {
        const engine::Size size = button->getContentSize();
        label->setColor(engine::Color3B{0, 0, 0});
        label->setPosition(size.width / 2, size.height / 2);
        button->addChild(label, 1);
    }

    // The backdrop is at full strength after 0.1 s, while the body overshoots to 1.1, dips to 0.9
    // and settles at 1.0 after 0.3 s in all.
    backdrop_->runAction(engine::FadeTo::create(0.1f, kBackdropOpacity));
    body_->runAction(engine::Sequence::create({engine::ScaleTo::create(0.15f, 1.1f),
                                               engine::ScaleTo::create(0.1f, 0.9f),
                                               engine::ScaleTo::create(0.05f, 1.0f)}));
    return true;
}

void AlertPopup::button1Callback(engine::Ref*) { callBack(firstCallback_); }

void AlertPopup::button2Callback(engine::Ref*) { callBack(secondCallback_); }

// A null target or method is logged rather than called, and the popup still closes.
void AlertPopup::callBack(engine::RefMethod method) {
    // The target is held until its callback has run in the next frame.
    engine::RefPtr<engine::Ref> target(target_);
    // Removal has to be the last step: it cleans up the popup, which stops the actions running on
    // it, this sequence included, so a callback placed after it would not run.
    runAction(engine::Sequence::create(
        {engine::CallFunc::create([target, method] {
             if (target && method)
                 (target.get()->*method)(target.get());
             else
                 engine::log("alert popup: a button without a target or callback");
         }),
         engine::CallFunc::create([this] { cleanUpCallback(); })}));
}

void AlertPopup::cleanUpCallback() { removeFromParentAndCleanup(true); }
