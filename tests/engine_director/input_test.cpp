// Touches and the back key from the platform to the layers and menus of the running scene.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/director.h"
#include "engine/director/gl_view.h"
#include "engine/director/transition.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "tests/engine_director/probes.h"
#include "tests/support/headless.h"

namespace {

using directortest::BoxItem;
using directortest::ProbeLayer;
using engine::Director;
using engine::Layer;
using engine::Menu;
using engine::MenuItemImage;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::Size;
using engine::TouchMode;
using engine::Vec2;
using Journal = std::vector<std::string>;

// Probe layers write each call they get into the shared journal, so a test compares one list to
// check both who was called and in what order. runScene() runs a frame as well, so that the scene
// is in place before the first touch is sent.
class TouchDispatch : public testsupport::HeadlessTest {
protected:
    Director* director = Director::getInstance();
    Journal journal;

    Scene* runScene(Scene* scene) {
        director->runWithScene(scene);
        runFrames(1);
        return scene;
    }
};

TEST_F(TouchDispatch, OneByOneLayersAreAskedTopmostFirstAndTheOwnerKeepsTheTouch) {
    // Drawing order: rear (z -1), the scene, back (z 0) with its child inner (z 1), top (z 2).
    Scene* scene = Scene::create();
    auto* rear = ProbeLayer::create("rear", &journal, TouchMode::OneByOne);
    // This layer takes touches all at once, so it comes after the one-by-one layers whatever the
    // drawing order: rear is drawn beneath it and is still asked first.
    auto* back = ProbeLayer::create("back", &journal, TouchMode::AllAtOnce);
    auto* inner = ProbeLayer::create("inner", &journal, TouchMode::OneByOne);
    auto* top = ProbeLayer::create("top", &journal, TouchMode::OneByOne);
    scene->addChild(back, 0);
    scene->addChild(top, 2);
    scene->addChild(rear, -1);
    back->addChild(inner, 1);
    runScene(scene);

    // No layer has a claims function yet, so the three one-by-one layers decline. They hear
    // nothing of the touch's end, which goes to back alone.
    tap(Vec2(10, 10), 4);
    EXPECT_EQ(journal, (Journal{"top declined 4", "inner declined 4", "rear declined 4", "back began 4",
                                "back ended 4"}));

    journal.clear();
    // Once inner claims the touch, rear is not asked and back is not told. The later moves and the
    // end go straight to inner, without asking top again.
    inner->claims = [](const engine::Touch&) { return true; };
    touchBegin(Vec2(10, 10), 5);
    touchMove(Vec2(20, 10), 5);
    touchEnd(Vec2(30, 10), 5);
    EXPECT_EQ(journal, (Journal{"top declined 5", "inner took 5", "inner own-moved 5", "inner own-ended 5"}));
    EXPECT_EQ(inner->lastLocation, Vec2(30, 10));
}

TEST_F(TouchDispatch, TouchesOfOneEventSplitBetweenTheirOwnerAndTheOthers) {
    Scene* scene = Scene::create();
    auto* all = ProbeLayer::create("all", &journal, TouchMode::AllAtOnce);
    auto* left = ProbeLayer::create("left", &journal, TouchMode::OneByOne);
    // The claim splits the event at the middle of the 1024-point width: touch 1 at x 100 is taken,
    // touches 2 and 3 at 900 and 950 are declined.
    left->claims = [](const engine::Touch& touch) { return touch.getLocation().x < 512; };
    scene->addChild(all);
    scene->addChild(left);
    runScene(scene);

    // The director's handlers take view pixels, so the design points are converted before they are
    // passed in.
    const auto view = [](Vec2 p) { return testsupport::viewPointOf(p); };
    director->handleTouchesBegin({1, 2, 3}, {view({100, 100}), view({900, 100}), view({950, 100})});
    director->handleTouchesMove({1, 2, 3}, {view({110, 100}), view({910, 100}), view({960, 100})});
    // Cancelling touch 2 takes it out of the group while 1 and 3 go on, so the last event brings
    // the all-at-once layer touch 3 alone. Declined touches of one event arrive there in a single
    // call, as in "all began 2 3".
    director->handleTouchesCancel({2}, {view({910, 100})});
    director->handleTouchesEnd({1, 3}, {view({120, 100}), view({970, 100})});
    EXPECT_EQ(journal, (Journal{"left took 1", "left declined 2", "left declined 3", "all began 2 3",
                                "left own-moved 1", "all moved 2 3", "all cancelled 2", "left own-ended 1",
                                "all ended 3"}));

    // Ended touches are forgotten: their ids mean nothing until they begin again.
    journal.clear();
    director->handleTouchesMove({1, 2}, {view({0, 0}), view({0, 0})});
    EXPECT_TRUE(journal.empty());
    director->handleTouchesBegin({1}, {view({1, 1})});
    // The second id has no point to go with it, so the whole event is refused with a log line
    // instead of being read in part.
    director->handleTouchesBegin({1, 2}, {view({1, 1})});
    EXPECT_TRUE(logs.hasDebug("director: touch event with 2 ids and 1 points ignored"));
}

TEST_F(TouchDispatch, AHandlerMayTakeOtherLayersOutOfTheScene) {
    Scene* scene = Scene::create();
    auto* lower = ProbeLayer::create("lower", &journal, TouchMode::AllAtOnce);
    auto* upper = ProbeLayer::create("upper", &journal, TouchMode::OneByOne);
    scene->addChild(lower);
    scene->addChild(upper);
    // The handler removes both the layer that is still to be called and the one whose code is
    // running. The dispatch has to cope with both: lower gets no call although it was in the scene
    // when the touch began, and the end of the tap reaches nobody.
    upper->onBegin = [lower, upper] {
        lower->removeFromParent();
        upper->removeFromParent();
    };
    runScene(scene);
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (Journal{"upper declined 0"}));
}

TEST_F(TouchDispatch, InputIsDroppedWhileAReplacementIsPendingAndDuringAFade) {
    Scene* a = Scene::create();
    a->addChild(ProbeLayer::create("a", &journal));
    runScene(a);
    touchBegin(Vec2(10, 10));

    Scene* b = Scene::create();
    b->addChild(ProbeLayer::create("b", &journal));
    // The replacement is now pending until the next frame. The move and the back key sent in
    // between reach neither the old scene nor the new one.
    director->replaceScene(b);
    touchMove(Vec2(20, 20));
    backKey();
    runFrames(1);
    touchEnd(Vec2(20, 20));  // the touch began on the old scene: forgotten
    EXPECT_EQ(journal, (Journal{"a began 0"}));

    journal.clear();
    Scene* c = Scene::create();
    c->addChild(ProbeLayer::create("c", &journal));
    director->replaceScene(engine::TransitionFade::create(1.f, c));
    // Thirty frames leave the one-second fade unfinished, so the tap and the back key are dropped.
    // Forty more take it past its end, and the assertion on the running scene makes sure of that
    // before input is expected to work again.
    runFrames(30);
    tap(Vec2(10, 10));
    backKey();
    // The message is evaluated only when the expectation fails, that is when the journal has an
    // entry, so front() is not called on an empty one.
    EXPECT_TRUE(journal.empty()) << journal.front();
    runFrames(40);
    ASSERT_EQ(director->getRunningScene(), c);
    tap(Vec2(10, 10));
    EXPECT_EQ(journal, (Journal{"c began 0", "c ended 0"}));
}

TEST_F(TouchDispatch, TheBackKeyReachesEveryKeypadLayerTopmostFirst) {
    Scene* scene = Scene::create();
    auto* rear = ProbeLayer::create("rear", &journal);
    auto* front = ProbeLayer::create("front", &journal);
    auto* deaf = ProbeLayer::create("deaf", &journal);
    // The switched-off layer is the topmost, so it would head the journal if the key reached it.
    // The key does not stop at front either: rear gets it too.
    deaf->setKeypadEnabled(false);
    scene->addChild(rear, 0);
    scene->addChild(front, 3);
    scene->addChild(deaf, 5);
    runScene(scene);
    backKey();
    EXPECT_EQ(journal, (Journal{"front back", "rear back"}));
}

// A menu at the window's centre with one 100 × 50 item 200 points left of it, so the item's
// box spans x 262..362 and y 359..409 in design points; under it an all-at-once layer.
class MenuInput : public TouchDispatch {
public:
    Node* holder = nullptr;
    Menu* menu = nullptr;
    BoxItem* item = nullptr;

    // Builds the scene anew, since one test calls this once per case. The reset drops the scene
    // before, and holder, menu and item are plain pointers into the current one, so they hold good
    // until the next build. The menu hangs under holder so that a parent can be hidden without
    // touching the menu itself.
    void build() {
        director->reset();
        journal.clear();
        Scene* scene = Scene::create();
        scene->addChild(ProbeLayer::create("layer", &journal), 0);
        holder = Node::create();
        scene->addChild(holder, 1);
        item = BoxItem::create(Size(100, 50));
        item->setPosition(-200, 0);
        menu = Menu::create({item});
        holder->addChild(menu);
        runScene(scene);
    }
};

TEST_F(MenuInput, TakesTheTouchesThatBeginOnAnEnabledShownItem) {
    const Vec2 onItem(312, 384), offItem(700, 384);
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the fixture as their argument instead. It runs after build(), on the items made for that
        // case.
        void (*setUp)(MenuInput&);
        Vec2 begin, end;
        // The two results are separate: a touch that slides off the item activates nothing, yet
        // the layer does not see it either, because the menu took it when it began.
        int activations;
        bool layerSees;
    };
    const Case cases[] = {
        {"ends on the item", [](MenuInput&) {}, onItem, Vec2(360, 405), 1, false},
        {"ends off the item", [](MenuInput&) {}, onItem, offItem, 0, false},
        {"begins off the item", [](MenuInput&) {}, offItem, onItem, 0, true},
        {"disabled item", [](MenuInput& t) { t.item->setEnabled(false); }, onItem, onItem, 0, true},
        {"invisible item", [](MenuInput& t) { t.item->setVisible(false); }, onItem, onItem, 0, true},
        {"disabled menu", [](MenuInput& t) { t.menu->setEnabled(false); }, onItem, onItem, 0, true},
        {"invisible menu", [](MenuInput& t) { t.menu->setVisible(false); }, onItem, onItem, 0, true},
        {"invisible parent", [](MenuInput& t) { t.holder->setVisible(false); }, onItem, onItem, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        c.setUp(*this);
        touchBegin(c.begin);
        // When the layer is not to see the touch the menu has taken it, and the item must show as
        // selected before the finger lifts.
        if (!c.layerSees) {
            EXPECT_TRUE(item->isSelected());
        }
        touchEnd(c.end);
        EXPECT_EQ(item->activations, c.activations);
        EXPECT_FALSE(item->isSelected());
        EXPECT_EQ(journal, (c.layerSees ? Journal{"layer began 0", "layer ended 0"} : Journal{}));
    }
}

TEST_F(MenuInput, TheSelectionFollowsTheTouchAndOnlyTheItemUnderItsEndActs) {
    build();
    auto* second = BoxItem::create(Size(100, 50));
    second->setPosition(0, 0);  // at the window's centre: 462..562 × 359..409
    menu->addChild(second);
    touchBegin(Vec2(312, 384));
    // x 500 lies in the second item's 462..562, 700 in neither box, and 300 again in the first
    // item's 262..362. Having left an item does not end the menu's hold on the touch.
    touchMove(Vec2(500, 384));
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(second->isSelected());
    touchMove(Vec2(700, 384));
    EXPECT_FALSE(second->isSelected());
    touchMove(Vec2(300, 370));
    EXPECT_TRUE(item->isSelected());
    touchEnd(Vec2(300, 370));
    EXPECT_EQ(item->activations, 1);
    EXPECT_EQ(second->activations, 0);
    EXPECT_TRUE(journal.empty());

    // A cancelled touch acts on nothing.
    touchBegin(Vec2(312, 384));
    director->handleTouchesCancel({0}, {testsupport::viewPointOf(Vec2(312, 384))});
    EXPECT_EQ(item->activations, 1);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuInput, ACallbackMayReplaceTheSceneOrRemoveTheMenu) {
    build();
    item->setCallback([this](engine::Ref*) {
        // The callback takes out the menu that is still handling the touch's end, then asks for
        // another scene. The frame after the tap carries out the replacement, so both have to go
        // through without the menu being used after its removal.
        menu->removeFromParent();
        director->replaceScene(Scene::create());
    });
    tap(Vec2(312, 384));
    runFrames(1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(MenuInput, LaysItsItemsOutInACentredRowAndPassesItsOpacityOn) {
    build();
    auto* wide = BoxItem::create(Size(120, 40));
    wide->setScale(0.5f);
    menu->addChild(wide);
    menu->alignItemsHorizontallyWithPadding(10);
    // 100 + 60 + 10 = 170 points wide, from x -85.
    EXPECT_EQ(item->getPosition(), Vec2(-35, 0));
    EXPECT_EQ(wide->getPosition(), Vec2(55, 0));
    EXPECT_EQ(menu->getPosition(), Vec2(512, 384));

    menu->setOpacity(50);
    EXPECT_EQ(item->getDisplayedOpacity(), 50);
}

// Image items with pictures of two sizes, written for the test.
class ImageItems : public MenuInput {
protected:
    // Writes a picture of one colour to the temporary folder and returns its full path for use as
    // a sprite's file. A failed save is reported with EXPECT, since gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    static std::string picture(const char* name, int width, int height, std::uint8_t red) {
        const std::string path = testsupport::temporaryFolder() + name;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, red, 0, 0, 255));
        EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(surface);
        return path;
    }
};

TEST_F(ImageItems, ShowTheirPressedPictureOnlyWhilePressed) {
    const std::string up = picture("item_up.png", 80, 40, 200);
    const std::string down = picture("item_down.png", 70, 30, 100);
    build();
    int taps = 0;
    MenuItemImage* image = MenuItemImage::create(up, down, [&](engine::Ref*) { ++taps; });
    ASSERT_TRUE(image);
    image->setPosition(0, 0);
    menu->addChild(image);
    // The item takes its size from the normal picture, 80 × 40, and not from the 70 × 30 pressed
    // one.
    EXPECT_EQ(image->getContentSize(), Size(80, 40));
    EXPECT_EQ(image->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Node* normal = image->getNormalImage();
    Node* pressed = image->getSelectedImage();
    ASSERT_TRUE(normal && pressed);
    EXPECT_EQ(normal->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(normal->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    touchBegin(Vec2(512, 384));
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    touchEnd(Vec2(512, 384));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    EXPECT_EQ(taps, 1);

    // A new normal picture takes the old one's place and sets the item's size.
    RefPtr<Node> old(normal);
    auto* bigger = engine::Sprite::create(picture("item_big.png", 120, 60, 50));
    image->setNormalImage(bigger);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(bigger->getParent(), image);
    EXPECT_EQ(image->getContentSize(), Size(120, 60));
    // x is 567. The old 80-point box around 512 ended at 552, the new 120-point one ends at 572.
    tap(Vec2(512 + 55, 384));  // inside the new, wider box only
    EXPECT_EQ(taps, 2);
}

// Each axis is scaled on its own and y is turned over, as GL counts it from the bottom. In the 800
// × 1280 frame the point (400, 320) gives x = 400 · 1024 / 800 = 512 and y = 768 - 320 · 768 /
// 1280 = 576.
TEST(GLViewConversion, StretchesTheDesignOverAnyFrame) {
    struct Case {
        Size frame;
        Vec2 view, gl;
    };
    const Case cases[] = {
        {{1024, 768}, {0, 0}, {0, 768}},
        {{1024, 768}, {1024, 768}, {1024, 0}},
        {{2048, 768}, {2048, 0}, {1024, 768}},
        {{2048, 768}, {1024, 384}, {512, 384}},
        {{2048, 1536}, {100, 1536}, {50, 0}},
        {{800, 1280}, {400, 320}, {512, 576}},
    };
    for (const Case& c : cases) {
        engine::GLView view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
        EXPECT_EQ(view.getDesignResolutionSize(), Size(1024, 768));
        const Vec2 gl = view.convertToGL(c.view);
        SCOPED_TRACE(testing::Message() << c.frame.width << " x " << c.frame.height);
        EXPECT_NEAR(gl.x, c.gl.x, 1e-3);
        EXPECT_NEAR(gl.y, c.gl.y, 1e-3);
    }
    // Without a design resolution the frame's own size stands in for it, so nothing is scaled and
    // y is 480 - 20 = 460.
    engine::GLView bare;
    bare.setFrameSize(640, 480);
    EXPECT_EQ(bare.getDesignResolutionSize(), Size(640, 480));
    EXPECT_EQ(bare.convertToGL(Vec2(10, 20)), Vec2(10, 460));
}

TEST_F(MenuInput, AStretchedFrameStillHitsTheItemUnderTheFinger) {
    build();
    engine::GLView* view = engine::GLView::sharedOpenGLView();
    view->setFrameSize(2048, 768);
    EXPECT_EQ(director->getWinSize(), Size(1024, 768));
    // The item's centre (312, 384) lies at view pixel (624, 384) of the wide frame.
    director->handleTouchesBegin({0}, {Vec2(624, 384)});
    director->handleTouchesEnd({0}, {Vec2(624, 384)});
    // The view is shared by the whole process, so its usual frame size is put back before the
    // checks.
    view->setFrameSize(1024, 768);
    EXPECT_EQ(item->activations, 1);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
