#pragma once
// Menus of image buttons. A menu takes a touch that begins on one of its enabled, visible items
// before any all-at-once layer sees it, and calls that item's callback when the touch ends on
// the item. Its opacity reaches its items, and theirs their pictures.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The touch went down on the item / left it / ended on it.
    virtual void selected();
    virtual void unselected();
    virtual void activate();
    bool isSelected() const { return selected_; }
    // The item's box in its menu's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item showing one picture normally and another while pressed. Anchor (0.5, 0.5); content
// size = the normal picture's size. The pictures are the item as drawn: they show at its
// displayed opacity, whatever its cascade setting, and in its colour.
class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback);
    bool init(const std::string& normalImage, const std::string& selectedImage, Callback callback);

    // Replace the pictures (the old ones are removed from the item).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }

    void selected() override;
    void unselected() override;
    void setColor(Color3B color) override;

protected:
    MenuItemImage();
    bool passesOpacityToChildren() const override { return true; }

private:
    void showPressed(bool pressed);

    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;

    template <class T, class... A> friend T* createAutoreleased(A&&...);
};

class Menu : public Layer {
public:
    // The menu starts at the window's centre; its items lie around its origin.
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init(const std::vector<MenuItem*>& items);

    // A disabled menu takes no touch at all.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Lays the items out in a row centred on the menu's origin, `padding` points apart.
    void alignItemsHorizontallyWithPadding(float padding);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    Menu();

private:
    // The enabled, visible item under the touch, or null.
    MenuItem* itemForTouch(Touch* touch) const;

    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;

    template <class T, class... A> friend T* createAutoreleased(A&&...);
};

}  // namespace engine
