// The alert popup: its layout, the pop-in, the buttons calling back the target a frame later and
// removing the popup, and touches elsewhere reaching the screen beneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/director/touch.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "menus/alert_popup.h"
#include "tests/menus/menu_fixture.h"

namespace {

using engine::Vec2;

// The body picture is 440 × 280, the button picture 160 × 56.
constexpr float kBodyW = 440, kBodyH = 280, kButtonW = 160, kButtonH = 56;

// The screen beneath the popup, and the popup's target.
class Beneath : public engine::Layer {
public:
    // One callback as it arrived: which of the two it was, the sender it was handed and the
    // director's frame count at that moment, so that a test can tell a call made within the tap
    // from one made a frame later.
    struct Call {
        int which;
        engine::Ref* sender;
        std::uint64_t frame;
    };
    static Beneath* create() { return engine::createAutoreleased<Beneath>(); }
    bool init() override {
        if (!Layer::init()) return false;
        // The layer has to ask for touches: a count of 0 shows that the menu took a touch only if
        // this layer would otherwise have received it.
        setTouchEnabled(true);
        return true;
    }
    // Counts calls, not the touches in the vector, so a tap with one finger adds one.
    void onTouchesBegan(const std::vector<engine::Touch*>&) override { ++touches; }
    void first(engine::Ref* sender) { record(1, sender); }
    void second(engine::Ref* sender) { record(2, sender); }

    int touches = 0;
    std::vector<Call> calls;

private:
    void record(int which, engine::Ref* sender) {
        calls.push_back({which, sender, engine::Director::getInstance()->getTotalFrames()});
    }
};

// Must stay long enough to wrap at the message's width of 420 points, and into lines of clearly
// unequal length: the layout test needs more than one line, and the centring test needs the widest
// to exceed the narrowest by over 40 pixels.
const std::string kLongMessage =
    "Your coins are running low. Buy more to keep finding the hidden objects of every level, or "
    "go on";

class AlertPopupTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        showPopup();
    }

    // A new scene of the screen beneath with the popup over it, running.
    void showPopup() {
        // The button test calls this again in the middle of a test, so the director starts afresh
        // each time. Both pointers below are then replaced, and a test that still needs the old
        // popup has to hold it itself.
        engine::Director::getInstance()->reset();
        engine::Scene* scene = engine::Scene::create();
        beneath = Beneath::create();
        scene->addChild(beneath);
        // The title is too wide on purpose, for the check that it never wraps. Both buttons share
        // one target, and the casts turn members of Beneath into the general callback type, which
        // is valid only because the target really is a Beneath.
        popup = AlertPopup::create("A title much wider than the body of the popup, on one line", kLongMessage,
                                   "Buy", "Later", beneath, static_cast<engine::RefMethod>(&Beneath::first),
                                   static_cast<engine::RefMethod>(&Beneath::second));
        // A fatal failure leaves only this helper; when it comes from SetUp, gtest skips the test
        // body.
        ASSERT_NE(popup, nullptr);
        scene->addChild(popup);
        engine::Director::getInstance()->runWithScene(scene);
        // One frame makes the scene the running one but does not yet step the popup's actions, so
        // the pop-in test can count its frames from time 0.
        runFrames(1);
    }

    Beneath* beneath = nullptr;
    AlertPopup* popup = nullptr;
};

TEST_F(AlertPopupTest, LayoutInsideTheBody) {
    // The middle of the 1024 × 768 screen. Backdrop and body lie at (0, 0) within the popup, so
    // both are centred there too.
    EXPECT_EQ(popup->getPosition(), Vec2(512, 384));
    EXPECT_TRUE(popup->isTouchEnabled());
    engine::Sprite* backdrop = popup->backdrop();
    EXPECT_EQ(backdrop->getParent(), popup);
    EXPECT_EQ(pictureOf(backdrop), "alertbg.png");
    EXPECT_EQ(backdrop->getPosition(), Vec2(0, 0));
    EXPECT_EQ(backdrop->getLocalZOrder(), 1000);
    EXPECT_EQ(backdrop->getColor(), (engine::Color3B{255, 0, 0}));
    engine::Sprite* body = popup->body();
    EXPECT_EQ(body->getParent(), popup);
    EXPECT_EQ(pictureOf(body), "alert_body.png");
    EXPECT_EQ(body->getPosition(), Vec2(0, 0));
    // One above the backdrop's 1000, so the body is drawn over it.
    EXPECT_EQ(body->getLocalZOrder(), 1001);
    ASSERT_EQ(body->getContentSize(), engine::Size(kBodyW, kBodyH));

    engine::Menu* menu = popup->buttonMenu();
    EXPECT_EQ(menu->getParent(), body);
    // In the body's own coordinates, from its bottom left corner: (220, 44). A button 56 high
    // centred at 44 has its lower edge 16 points above the body's.
    EXPECT_EQ(menu->getPosition(), Vec2(kBodyW / 2, kButtonH / 2 + 16));
    ASSERT_EQ(menu->getChildren().size(), 2u);
    EXPECT_EQ(menu->getChildren()[0], popup->firstButton());
    EXPECT_EQ(menu->getChildren()[1], popup->secondButton());
    // A row centred on the menu, 7 points between the buttons.
    EXPECT_FLOAT_EQ(popup->firstButton()->getPositionX(), -(kButtonW + 7) / 2);
    // (160 + 7) / 2 = 83.5, so the buttons reach from −163.5 to −3.5 and from 3.5 to 163.5 around
    // the menu's middle: 327 points in a body 440 wide.
    EXPECT_FLOAT_EQ(popup->secondButton()->getPositionX(), (kButtonW + 7) / 2);
    EXPECT_EQ(popup->firstButton()->getPositionY(), 0.f);
    for (engine::MenuItemImage* button : {popup->firstButton(), popup->secondButton()}) {
        EXPECT_EQ(pictureOf(button->getNormalImage()), "alert_button1.png");
        EXPECT_EQ(pictureOf(button->getSelectedImage()), "alert_button1.png");
    }

    engine::Label* title = popup->titleLabel();
    EXPECT_EQ(title->getParent(), body);
    EXPECT_EQ(title->getPosition(), Vec2(kBodyW / 2, kBodyH - 40));
    EXPECT_EQ(title->getFontName(), "velmarokregular");
    EXPECT_EQ(title->getFontSize(), 25.f);
    EXPECT_EQ(title->getColor(), engine::Color3B::WHITE);
    // Never wrapped, however long.
    EXPECT_EQ(title->getLineCount(), 1);
    // Proves that the title is really too long; a short one would have a single line with or
    // without wrapping.
    EXPECT_GT(title->getContentSize().width, kBodyW);

    engine::Label* message = popup->messageLabel();
    EXPECT_EQ(message->getParent(), body);
    EXPECT_EQ(message->getPosition(), Vec2(kBodyW / 2, kBodyH - 100));
    EXPECT_EQ(message->getString(), kLongMessage);
    EXPECT_EQ(message->getFontSize(), 20.f);
    // The wrapping width is 420, which leaves 10 points of the body free on either side.
    EXPECT_EQ(message->getDimensions().width, kBodyW - 20);
    EXPECT_GT(message->getLineCount(), 1);
    EXPECT_LE(message->getContentSize().width, kBodyW - 20);

    struct ButtonText {
        engine::MenuItemImage* button;
        engine::Label* label;
        const char* text;
    };
    for (const ButtonText& b : {ButtonText{popup->firstButton(), popup->firstButtonLabel(), "Buy"},
                                ButtonText{popup->secondButton(), popup->secondButtonLabel(), "Later"}}) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(b.label->getParent(), b.button);
        EXPECT_EQ(b.label->getString(), b.text);
        EXPECT_EQ(b.label->getFontName(), "velmarokregular");
        EXPECT_EQ(b.label->getFontSize(), 20.f);
        EXPECT_EQ(b.label->getColor(), engine::Color3B::BLACK);
        // In the button's coordinates this is its middle, (80, 28).
        EXPECT_EQ(b.label->getPosition(), Vec2(kButtonW / 2, kButtonH / 2));
    }
}

// Each line of the message is centred on the label, whatever its length.
TEST_F(AlertPopupTest, MessageLinesAreCentredOneByOne) {
    engine::Label* message = popup->messageLabel();
    ASSERT_GT(message->getLineCount(), 1);
    engine::RenderTexture* target = engine::RenderTexture::create(1024, 768);
    ASSERT_NE(target, nullptr);
    // Drawn as a root, at its own place (220, 180).
    target->begin();
    message->visit();
    target->end();
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(target->readPixels(pixels, width, height));

    // The starting values make the first lit pixel win both min and max, and a row without any
    // keeps right at −1, which marks it as blank below.
    struct Line {
        int left = 1 << 30, right = -1;
    };
    std::vector<Line> lines;
    bool inLine = false;
    // Splits the picture into text lines: neighbouring rows with lit pixels are merged into one
    // line, and a blank row ends it. This works only while at least one blank row separates the
    // lines of text.
    for (int y = 0; y < height; ++y) {
        Line row;
        for (int x = 0; x < width; ++x)
            if (pixels[std::size_t(y * width + x)] & 0xff) {
                row.left = std::min(row.left, x);
                row.right = std::max(row.right, x);
            }
        if (row.right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) lines.push_back(row);
        inLine = true;
        lines.back().left = std::min(lines.back().left, row.left);
        lines.back().right = std::max(lines.back().right, row.right);
    }
    // Also guards the splitting above: two text lines that touched would be merged, and a line
    // broken by a blank row counted twice.
    ASSERT_EQ(int(lines.size()), message->getLineCount());
    int narrowest = width, widest = 0;
    for (const Line& line : lines) {
        // The + 1 counts the right pixel's full width: pixels 100 to 339 cover 100 to 340, whose
        // middle is 220. The 3 pixels of tolerance leave room for the glyphs' own side margins.
        EXPECT_NEAR((line.left + line.right + 1) / 2.0, kBodyW / 2, 3.0);
        narrowest = std::min(narrowest, line.right - line.left);
        widest = std::max(widest, line.right - line.left);
    }
    // Lines of different lengths, or the centring would prove nothing.
    EXPECT_GT(widest - narrowest, 40);
}

TEST_F(AlertPopupTest, BackdropFadesInAndTheBodyPopsIn) {
    std::vector<int> opacities;
    std::vector<float> scales;
    // The popup's scene entered after the first frame's actions: they step from the next frame
    // on, which is their time 0, and frame k is k / 60 s into them.
    for (int frame = 0; frame < 24; ++frame) {
        runFrames(1);
        opacities.push_back(popup->backdrop()->getOpacity());
        scales.push_back(popup->body()->getScaleX());
    }
    EXPECT_EQ(opacities[0], 0);
    EXPECT_GT(opacities[3], 0);
    EXPECT_LT(opacities[3], 225);
    // Frame 6 is 0.1 s in, when the fade has ended; its final opacity is 225, not the full 255.
    for (int frame = 6; frame < 24; ++frame) EXPECT_EQ(opacities[std::size_t(frame)], 225) << frame;
    EXPECT_TRUE(std::is_sorted(opacities.begin(), opacities.end()));

    EXPECT_FLOAT_EQ(scales[0], 1.0f);
    // The body swells to 1.1, dips to 0.9 and settles at 1.0. The frame numbers are the times
    // multiplied by 60: 0.15 s is frame 9.
    EXPECT_NEAR(scales[9], 1.1f, 1e-4);    // 0.15 s
    EXPECT_NEAR(scales[15], 0.9f, 1e-4);   // 0.25 s
    EXPECT_NEAR(scales[18], 1.0f, 1e-4);   // 0.30 s
    // Compared with the recorded value, not with 1.1, so the peak has to fall on this very frame;
    // the lowest point is pinned to frame 15 in the same way.
    EXPECT_EQ(*std::max_element(scales.begin(), scales.end()), scales[9]);
    EXPECT_EQ(*std::min_element(scales.begin(), scales.end()), scales[15]);
    EXPECT_EQ(scales.back(), 1.0f);
    EXPECT_EQ(popup->body()->getScaleY(), 1.0f);
}

TEST_F(AlertPopupTest, AButtonCallsItsCallbackWithTheTargetNextFrameAndRemovesThePopup) {
    for (int which : {1, 2}) {
        SCOPED_TRACE(which);
        // The first button has removed its popup, so the second needs a new one.
        if (which == 2) showPopup();
        // Keeps the popup alive after it leaves the scene, so that its parent, actions and
        // reference count can still be read.
        engine::RefPtr<AlertPopup> held(popup);
        engine::MenuItemImage* button = which == 1 ? popup->firstButton() : popup->secondButton();
        // Read before the tap, because the callback's frame is measured against it.
        const std::uint64_t pressFrame = engine::Director::getInstance()->getTotalFrames();
        tap(centreOf(button));
        // Not within the tap.
        EXPECT_TRUE(beneath->calls.empty());
        EXPECT_EQ(popup->getParent(), running());

        runFrames(1);
        ASSERT_EQ(beneath->calls.size(), 1u);
        EXPECT_EQ(beneath->calls[0].which, which);
        // The sender handed over is the target itself, not the button that was pressed.
        EXPECT_EQ(beneath->calls[0].sender, beneath);
        EXPECT_EQ(beneath->calls[0].frame, pressFrame + 1);
        EXPECT_EQ(popup->getParent(), nullptr);
        // An action still running would go on working on a popup that is no longer in the scene.
        EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
        // Only this test holds it now.
        EXPECT_EQ(popup->getReferenceCount(), 1u);
        // The menu took the touch.
        EXPECT_EQ(beneath->touches, 0);

        // More frames show that the delayed call fires once and does not repeat.
        runFrames(2);
        EXPECT_EQ(beneath->calls.size(), 1u);
    }
}

TEST_F(AlertPopupTest, TouchesBesideTheButtonsReachTheScreenBeneath) {
    // On the backdrop, and on the body above the buttons.
    tap(Vec2(100, 100));
    // The body spans 244 to 524 in height on the screen and the buttons 260 to 316, so 444 lies on
    // the body and well above them.
    tap(Vec2(512, 384 + 60));
    EXPECT_EQ(beneath->touches, 2);
    tap(centreOf(popup->secondButton()));
    EXPECT_EQ(beneath->touches, 2);
    runFrames(1);
    // One call, from the button alone: the two taps beside it neither pressed anything nor closed
    // the popup.
    EXPECT_EQ(beneath->calls.size(), 1u);
}

}  // namespace
