/*
 * Implements a menu whose items highlight under a finger and run a callback when it lifts. A touch
 * enters through Menu::onTouchBegan, which finds an item with itemForTouch and remembers it in
 * selectedItem_; moves shift that selection, and the end or cancel handler clears it. Items show
 * their state through selected and unselected, which MenuItemImage overrides to swap two child
 * pictures. Since an item can leave the menu during a touch, the remembered pointer is checked
 * against the current children before it is used.
 */
#include "engine/scene/menu.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/director/touch.h"

namespace engine {

// --- MenuItem ---

MenuItem::MenuItem() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may replace itself or remove this item.
    RefPtr<MenuItem> keep(this);
    // A copy is called, so a callback that assigns a new one does not destroy the function while
    // it is running.
    Callback callback = callback_;
    callback(this);
}

// --- MenuItemImage ---

MenuItemImage::MenuItemImage() = default;

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
    return createAutoreleased<MenuItemImage>(normalImage, selectedImage, std::move(callback));
}

bool MenuItemImage::init(const std::string& normalImage, const std::string& selectedImage,
                         Callback callback) {
    // A missing picture still gives an (empty) sprite; only a failed allocation fails here.
    Sprite* normal = Sprite::create(normalImage);
    if (!normal) {
        log("menu: image item \"%s\" could not be made", normalImage.c_str());
        return false;
    }
    setNormalImage(normal);
    // An empty name means no pressed picture; the normal one then stays visible while pressed.
    if (!selectedImage.empty()) setSelectedImage(Sprite::create(selectedImage));
    setCallback(std::move(callback));
    return true;
}

namespace {
// Pictures sit in the item's box with their corner on its origin, in the item's colour.
void placeImage(Node* image, Color3B color) {
    image->setAnchorPoint(Vec2(0.f, 0.f));
    image->setPosition(0.f, 0.f);
    image->setColor(color);
}
}  // namespace

void MenuItemImage::setNormalImage(Node* image) {
    if (image == normal_) return;
    // Checked before the old picture is removed, so a refused image leaves the item as it was.
    if (image && image->getParent()) {
        log("menu: an image that already has a parent cannot become an item's picture");
        return;
    }
    if (normal_) removeChild(normal_, true);
    normal_ = image;
    if (normal_) {
        placeImage(normal_, getColor());
        addChild(normal_, 0);
        // The normal picture alone sets the item's size, and with it the touch area; the pressed
        // picture does not change it.
        setContentSize(normal_->getContentSize());
    } else {
        setContentSize(Size());
    }
    // Applies the current state to the new picture, which may arrive while the item is held down.
    showPressed(isSelected());
}

void MenuItemImage::setSelectedImage(Node* image) {
    if (image == selectedImage_) return;
    if (image && image->getParent()) {
        log("menu: an image that already has a parent cannot become an item's picture");
        return;
    }
    if (selectedImage_) removeChild(selectedImage_, true);
    selectedImage_ = image;
    if (selectedImage_) {
        placeImage(selectedImage_, getColor());
        addChild(selectedImage_, 0);
    }
    showPressed(isSelected());
}

void MenuItemImage::selected() {
    MenuItem::selected();
    showPressed(true);
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    showPressed(false);
}

void MenuItemImage::setColor(Color3B color) {
    MenuItem::setColor(color);
    if (normal_) normal_->setColor(color);
    if (selectedImage_) selectedImage_->setColor(color);
}

void MenuItemImage::showPressed(bool pressed) {
    // Exactly one picture shows when both exist. Without a pressed picture swap stays false, so
    // the item never disappears under the finger.
    const bool swap = pressed && selectedImage_;
    if (normal_) normal_->setVisible(!swap);
    if (selectedImage_) selectedImage_->setVisible(swap);
}

// --- Menu ---

Menu::Menu() = default;

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleased<Menu>(items);
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    // One-by-one mode lets onTouchBegan claim a touch by returning true.
    setTouchMode(TouchMode::OneByOne);
    setCascadeOpacityEnabled(true);
    const Size win = Director::getInstance()->getWinSize();
    // Puts the menu's position at the window's centre; items are then placed relative to the menu.
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* item : items) {
        if (!item) {
            log("menu: a null item skipped");
            continue;
        }
        addChild(item, 0);
    }
    return true;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    // Also keeps size() - 1 below from wrapping around on an unsigned zero.
    if (children.empty()) return;
    float width = padding * float(children.size() - 1);
    for (const Node* child : children) width += child->getContentSize().width * child->getScaleX();
    // The row is centred on x = 0. Three items 100 wide with padding 10 make 320, so x starts at
    // -160 and the items land at -110, 0 and 110. Adding half the width suits the centred anchor
    // that MenuItem sets.
    float x = -width / 2;
    for (Node* child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0.f);
        x += w + padding;
    }
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    // Items are positioned in the menu's space, so the touch is converted once before the
    // comparisons.
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    const std::vector<Node*>& children = getChildren();
    // Searched from the back, so the later child wins where two items overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(point))
            return item;
    }
    return nullptr;
}

namespace {
bool shownWithAncestors(const Node* node) {
    // A visible menu under a hidden parent is not on screen and must not take touches.
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// The selected item may have been taken out of the menu while the touch lasted.
bool stillChild(const Node* menu, const MenuItem* item) {
    // Compares pointers only, so it can be asked about an item that is already gone.
    const auto& children = menu->getChildren();
    return item && std::find(children.begin(), children.end(), item) != children.end();
}
}  // namespace

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled_ || !shownWithAncestors(this)) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    MenuItem* item = itemForTouch(touch);
    // A removed item is forgotten without calling unselected on it.
    if (!stillChild(this, selectedItem_)) selectedItem_ = nullptr;
    // Avoids repeated calls while the finger stays on one item, or stays off all of them.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    // Cleared before any callback runs, so code that the activation triggers finds no selection
    // left over.
    MenuItem* item = std::exchange(selectedItem_, nullptr);
    if (!stillChild(this, item)) return;
    // Holds the item through unselected and activate, as the callback may remove it from the menu.
    RefPtr<MenuItem> keep(item);
    item->unselected();
    // Only a touch that lifts on the item it pressed counts as a press.
    if (itemForTouch(touch) == item) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    MenuItem* item = std::exchange(selectedItem_, nullptr);
    // The highlight is removed without activating the item.
    if (stillChild(this, item)) item->unselected();
}

void Menu::onExit() {
    // Leaving the scene mid-touch would otherwise keep the item highlighted when the menu is shown
    // again.
    if (MenuItem* item = std::exchange(selectedItem_, nullptr); stillChild(this, item)) item->unselected();
    Layer::onExit();
}

}  // namespace engine
