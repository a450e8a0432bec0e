// An image item is drawn as one thing: its picture shows at the item's displayed opacity and in
// its colour, whatever the item's own cascade setting and however its menu is set. Read back from
// real pixels, since a computed opacity says nothing of what the picture drew.
#include <gtest/gtest.h>

#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "pictures.h"
#include "tests/support/headless.h"

using namespace engine;
using namespace drawingtest;

namespace {

class MenuItemDrawingTest : public testsupport::HeadlessTest {};

constexpr Vec2 kItemAt{300, 300};

// A menu at the origin holding one item whose picture is a white 80 × 80 square (pressed: a
// green one), under a root that draws it into a transparent target.
struct ItemInMenu {
    Node* root = Node::create();
    Menu* menu = nullptr;
    MenuItemImage* item = nullptr;

    ItemInMenu() {
        item = MenuItemImage::create("", "", nullptr);
        item->setNormalImage(Sprite::createWithTexture(textureOf(solidSurface(80, 80, {255, 255, 255, 255}))));
        item->setSelectedImage(Sprite::createWithTexture(textureOf(solidSurface(80, 80, {0, 255, 0, 255}))));
        item->setPosition(kItemAt);
        menu = Menu::create({item});
        menu->setPosition(0, 0);
        root->addChild(menu);
    }
    std::uint32_t drawn() const { return drawToPixels(root).atDesign(kItemAt); }
};

TEST_F(MenuItemDrawingTest, PictureDrawsAtTheItemsDisplayedOpacity) {
    struct Case {
        const char* what;
        std::uint8_t menuOpacity, itemOpacity;
        bool menuCascades, itemCascades;
        int alpha;  // of the drawn pixel on the transparent target
    };
    const Case cases[] = {
        {"a dimmed menu", 50, 255, true, true, 50},
        {"a dimmed menu, the item set not to cascade", 50, 255, true, false, 50},
        {"a dimmed item in a menu that does not cascade", 255, 50, false, false, 50},
        {"a menu that does not cascade leaves the item whole", 50, 255, false, true, 255},
        {"menu and item both at half", 128, 128, true, false, 64},
        {"neither dimmed", 255, 255, true, true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemInMenu shown;
        shown.menu->setOpacity(c.menuOpacity);
        shown.menu->setCascadeOpacityEnabled(c.menuCascades);
        shown.item->setOpacity(c.itemOpacity);
        shown.item->setCascadeOpacityEnabled(c.itemCascades);
        EXPECT_NEAR(int(shown.drawn() & 0xff), c.alpha, 2);
        // The computed value says the same as the drawn one.
        EXPECT_NEAR(int(shown.item->getDisplayedOpacity()), c.alpha, 1);
    }
}

TEST_F(MenuItemDrawingTest, PressedPictureDrawsDimmedToo) {
    ItemInMenu shown;
    shown.menu->setOpacity(50);
    shown.item->selected();
    // Blended onto the transparent target, green at alpha 50 leaves 50 of green.
    EXPECT_TRUE(near(shown.drawn(), 0x00320032, 2)) << std::hex << shown.drawn();
}

TEST_F(MenuItemDrawingTest, PicturesTakeTheItemsColourAndKeepItWhenReplaced) {
    ItemInMenu shown;
    shown.item->setColor(Color3B{255, 0, 0});
    EXPECT_TRUE(near(shown.drawn(), kRed)) << std::hex << shown.drawn();
    // A picture set later is tinted as well.
    shown.item->setNormalImage(Sprite::createWithTexture(textureOf(solidSurface(80, 80, {255, 255, 255, 255}))));
    EXPECT_TRUE(near(shown.drawn(), kRed)) << std::hex << shown.drawn();
    shown.item->selected();
    EXPECT_TRUE(near(shown.drawn(), 0x000000ff)) << "green tinted red leaves black: " << std::hex << shown.drawn();
}

}  // namespace
