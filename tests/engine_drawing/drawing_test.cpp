// What the renderer puts on the target: drawing order, where transformed sprites land and which
// way up, the exact-fit stretch, colour, opacity and blending. Read back from real pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/director/director.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "pictures.h"
#include "tests/support/headless.h"

using namespace engine;
using namespace drawingtest;

namespace {

class DrawingTest : public testsupport::HeadlessTest {};

// Two opaque 100 × 100 squares overlapping over x 100..150.
TEST_F(DrawingTest, ZOrderBeatsArrivalAndEqualZDrawsInArrivalOrder) {
    struct Case {
        const char* name;
        int redZ, blueZ;
        bool redFirst;
        int restackRed;  // applied after adding, unless 99
        std::uint32_t overlap;
    };
    const Case cases[] = {
        {"equal z, red added first: blue on top", 0, 0, true, 99, kBlue},
        {"equal z, blue added first: red on top", 0, 0, false, 99, kRed},
        {"higher z wins though added first", 1, 0, true, 99, kRed},
        {"lower z loses though added last", 0, -1, true, 99, kRed},
        {"re-stacked above its sibling", 0, 0, true, 2, kRed},
        {"re-stacked to an equal z keeps arrival order", 1, 0, true, 0, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = Node::create();
        Sprite* red = Sprite::createWithTexture(textureOf(solidSurface(100, 100, {255, 0, 0, 255})));
        Sprite* blue = Sprite::createWithTexture(textureOf(solidSurface(100, 100, {0, 0, 255, 255})));
        red->setPosition(100, 100);
        blue->setPosition(150, 100);
        if (c.redFirst) {
            root->addChild(red, c.redZ);
            root->addChild(blue, c.blueZ);
        } else {
            root->addChild(blue, c.blueZ);
            root->addChild(red, c.redZ);
        }
        if (c.restackRed != 99) red->setLocalZOrder(c.restackRed);
        const Pixels pixels = drawToPixels(root);
        EXPECT_EQ(pixels.atDesign({125, 100}), c.overlap);
        EXPECT_EQ(pixels.atDesign({75, 100}), kRed);
        EXPECT_EQ(pixels.atDesign({175, 100}), kBlue);
    }
}

TEST_F(DrawingTest, ChildBelowZeroDrawsUnderItsParentAndTheOthersAbove) {
    Sprite* parent = Sprite::createWithTexture(textureOf(solidSurface(100, 100, {255, 0, 0, 255})));
    parent->setPosition(300, 300);
    Sprite* under = Sprite::createWithTexture(textureOf(solidSurface(100, 100, {0, 0, 255, 255})));
    Sprite* over = Sprite::createWithTexture(textureOf(solidSurface(100, 100, {0, 255, 0, 255})));
    under->setPosition(50, 50);   // the parent's own square exactly
    over->setPosition(100, 100);  // its top right quarter
    parent->addChild(under, -1);
    parent->addChild(over, 0);
    const Pixels pixels = drawToPixels(parent);
    EXPECT_EQ(pixels.atDesign({270, 270}), kRed);
    EXPECT_EQ(pixels.atDesign({330, 330}), kGreen);
}

// A sprite of the quadrant picture under various transforms: the ink fills exactly the bounding
// box the node reports, and each quadrant lands where the transform takes it. Covers the
// straight copy, the flips, the turned copy and the sheared triangles.
TEST_F(DrawingTest, TransformedSpriteFillsItsBoundingBoxTheRightWayRound) {
    struct Case {
        const char* name;
        std::function<void(Node& parent, Sprite& sprite)> set;
    };
    const std::vector<Case> cases = {
        {"plain", [](Node&, Sprite&) {}},
        {"scaled apart", [](Node&, Sprite& s) { s.setScale(2.f, 0.5f); }},
        {"mirrored in x", [](Node&, Sprite& s) { s.setScaleX(-1.f); }},
        {"upside down", [](Node&, Sprite& s) { s.setScaleY(-1.5f); }},
        {"turned 30 and scaled", [](Node&, Sprite& s) { s.setRotation(30); s.setScale(1.5f); }},
        {"turned 90, scaled apart", [](Node&, Sprite& s) { s.setRotation(90); s.setScale(2.f, 1.f); }},
        {"turned and mirrored", [](Node&, Sprite& s) { s.setRotation(-40); s.setScaleX(-1.f); }},
        {"sheared by a scaled parent",
         [](Node& p, Sprite& s) { p.setScale(2.f, 1.f); s.setRotation(45); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setPosition(512, 384);
        Sprite* sprite = Sprite::createWithTexture(textureOf(quadrantSurface(120, 60)));
        parent->addChild(sprite);
        c.set(*parent, *sprite);
        const AffineTransform toWorld = sprite->getNodeToWorldTransform();
        const Rect box = toWorld.apply(Rect(0, 0, 120, 60));
        const Pixels pixels = drawToPixels(parent);

        const Pixels::Box ink = pixels.inkBox();
        EXPECT_NEAR(ink.left, box.getMinX(), 2.0);
        EXPECT_NEAR(ink.right, box.getMaxX(), 2.0);
        EXPECT_NEAR(ink.top, 768 - box.getMaxY(), 2.0);
        EXPECT_NEAR(ink.bottom, 768 - box.getMinY(), 2.0);

        // Quadrant centres in content space (y up: the top row of the picture is at y = 60).
        EXPECT_TRUE(near(pixels.atDesign(toWorld.apply(Vec2(30, 45))), kRed));
        EXPECT_TRUE(near(pixels.atDesign(toWorld.apply(Vec2(90, 45))), kGreen));
        EXPECT_TRUE(near(pixels.atDesign(toWorld.apply(Vec2(30, 15))), kBlue));
        EXPECT_TRUE(near(pixels.atDesign(toWorld.apply(Vec2(90, 15))), kWhite));
    }
}

// The design area is stretched over a target of another shape, width and height apart.
TEST_F(DrawingTest, DesignAreaIsStretchedOverTheWholeTarget) {
    Director* director = Director::getInstance();
    Renderer* shared = director->getRenderer();
    std::unique_ptr<Renderer> narrow = Renderer::createHeadless(512, 768);
    ASSERT_TRUE(narrow);
    narrow->setDesignSize(Size(1024, 768));
    director->setRenderer(narrow.get());
    Sprite* sprite = Sprite::createWithTexture(textureOf(solidSurface(100, 100, {0, 255, 0, 255})));
    director->setRenderer(shared);
    ASSERT_TRUE(sprite);
    sprite->retain();
    sprite->setPosition(512, 384);  // design box x 462..562, y 334..434
    narrow->clear(Color4B{0, 0, 0, 0});
    sprite->visit(*narrow, AffineTransform::identity(), 255);
    Pixels pixels;
    ASSERT_TRUE(narrow->readPixels(pixels.values, pixels.width, pixels.height));
    ASSERT_EQ(pixels.width, 512);
    const Pixels::Box ink = pixels.inkBox();
    EXPECT_NEAR(ink.left, 231, 1);
    EXPECT_NEAR(ink.right, 281, 1);
    EXPECT_NEAR(ink.top, 334, 1);
    EXPECT_NEAR(ink.bottom, 434, 1);
    EXPECT_EQ(narrow->drawCalls(), 1u);
    // A texture that outlives its renderer must not free the handle twice.
    narrow.reset();
    sprite->release();
}

TEST_F(DrawingTest, ColourOpacityAndBlendReachThePixels) {
    struct Case {
        const char* name;
        Color3B color;
        std::uint8_t opacity;
        bool additive;
        std::uint32_t expected;  // over an opaque blue square
    };
    const Case cases[] = {
        {"white untinted covers", Color3B::WHITE, 255, false, kWhite},
        {"tinted red", Color3B::RED, 255, false, kRed},
        {"half opaque red over blue", Color3B::RED, 128, false, 0x80007fff},
        {"additive red over blue", Color3B::RED, 255, true, 0xff00ffff},
        {"fully transparent", Color3B::RED, 0, false, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* back = Sprite::createWithTexture(textureOf(solidSurface(50, 50, {0, 0, 255, 255})));
        back->setPosition(100, 100);
        Sprite* front = Sprite::createWithTexture(textureOf(solidSurface(50, 50, {255, 255, 255, 255})));
        front->setPosition(25, 25);
        front->setColor(c.color);
        front->setOpacity(c.opacity);
        if (c.additive) front->setBlend(Sprite::Blend::Additive);
        back->addChild(front);
        const Pixels pixels = drawToPixels(back);
        EXPECT_TRUE(near(pixels.atDesign({100, 100}), c.expected, 3))
            << std::hex << pixels.atDesign({100, 100});
    }
}

}  // namespace
