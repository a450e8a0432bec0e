// The texture cache and sprites made through it: sharing, emptying the cache while sprites still
// show its textures, and pictures that cannot be loaded.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backend/renderer.h"
#include "engine/core/ref.h"
#include "engine/director/director.h"
#include "engine/scene/sprite.h"
#include "pictures.h"
#include "tests/support/headless.h"

using namespace engine;
using namespace drawingtest;

namespace {

class TextureCacheTest : public testsupport::HeadlessTest {
protected:
    TextureCache& cache() { return Director::getInstance()->getTextureCache(); }
};

// Counts live textures relative to a starting value, and drains the autorelease pool before each
// count so that objects waiting only for the pool do not distort it.
TEST_F(TextureCacheTest, EmptyingTheCacheKeepsOnlyTexturesThatSpritesShow) {
    const std::string shown = savePicture("cache_shown.png", solidSurface(8, 8, {255, 0, 0, 255}));
    const std::string unused = savePicture("cache_unused.png", solidSurface(8, 8, {0, 255, 0, 255}));
    AutoreleasePool::instance().drain();
    const std::size_t before = Texture::liveCount();

    Sprite* sprite = Sprite::create(shown);
    ASSERT_TRUE(sprite && sprite->getTexture());
    // Held by the test itself, as the drains below would otherwise let the sprite go along with
    // its texture.
    sprite->retain();
    sprite->setPosition(50, 50);
    EXPECT_EQ(Sprite::create(shown)->getTexture(), sprite->getTexture()) << "loaded twice";
    ASSERT_TRUE(cache().addImage(unused));
    AutoreleasePool::instance().drain();
    // Two more than at the start: the shown picture, shared by both sprites, and the unused one.
    EXPECT_EQ(Texture::liveCount(), before + 2);

    cache().removeAllTextures();
    AutoreleasePool::instance().drain();
    // The unused texture had only the cache to hold it and is gone; the shown one lives on through
    // the sprite.
    EXPECT_EQ(Texture::liveCount(), before + 1);
    EXPECT_EQ(cache().cachedCount(), 0u);
    EXPECT_EQ(cache().getTextureForKey(shown), nullptr);
    // The sprite still draws its picture.
    EXPECT_EQ(drawToPixels(sprite).atDesign({50, 50}), kRed);

    // Gives up the test's hold on the sprite, the last user of the shown texture, so the count
    // returns to its starting value.
    sprite->release();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Texture::liveCount(), before);
}

TEST_F(TextureCacheTest, PictureThatCannotBeLoadedGivesAnEmptySpriteLoggedOnce) {
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    };
    // The corrupt file begins with the PNG signature and goes on as plain text, while the last has
    // no signature at all; both must end in the same reason.
    const Case cases[] = {
        {"missing", testsupport::temporaryFolder() + "Glove_Level_1_Ipad.png", "No such file"},
        {"empty", writeFile("empty_picture.png", ""), "empty file"},
        {"corrupt", writeFile("corrupt_picture.png", "\x89PNG\r\n\x1a\n but not really"), "not a picture"},
        {"not a picture at all", writeFile("text_picture.png", "hello, world"), "not a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts its own lines, so those of the case before must not remain.
        logs.clear();
        Sprite* sprite = Sprite::create(c.path);
        ASSERT_TRUE(sprite) << "an empty sprite keeps its place in the tree";
        EXPECT_EQ(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size());
        sprite->setPosition(300, 200);
        EXPECT_EQ(sprite->getBoundingBox(), Rect(300, 200, 0, 0));
        // The counter is read before and after the visit; an equal value shows that the empty
        // sprite issued no draw call.
        const std::uint64_t calls = Director::getInstance()->getRenderer()->drawCalls();
        sprite->visit();
        EXPECT_EQ(Director::getInstance()->getRenderer()->drawCalls(), calls);

        ASSERT_EQ(logs.countDebug(c.path), 1u);
        EXPECT_TRUE(logs.hasDebug("texture: cannot load"));
        EXPECT_TRUE(logs.hasDebug(c.reason)) << logs.debugLines.front();
        // A second sprite from the same path must add no line, which shows that the failure is
        // remembered.
        Sprite::create(c.path);
        EXPECT_EQ(logs.countDebug(c.path), 1u) << "tried again";
    }
    // Emptying the cache forgets the failures too.
    cache().removeAllTextures();
    // Cleared after the cache is emptied, so the one line counted below can only come from a fresh
    // attempt to load.
    logs.clear();
    Sprite::create(cases[0].path);
    EXPECT_EQ(logs.countDebug(cases[0].path), 1u);
}

// The new picture is narrower but taller than the old one, so the two directions behave
// differently: the 100 x 50 texture rectangle is cut to 60 in width and keeps 50 in height, while
// the content size stays 100 x 50.
TEST_F(TextureCacheTest, SetTextureExchangesOnlyThePicture) {
    Sprite* sprite = Sprite::createWithTexture(textureOf(solidSurface(100, 50, {255, 0, 0, 255})));
    sprite->setPosition(200, 300);
    sprite->setScale(2.f, 0.5f);
    Texture* smaller = textureOf(solidSurface(60, 80, {0, 255, 0, 255}));
    sprite->setTexture(smaller);
    EXPECT_EQ(sprite->getTexture(), smaller);
    EXPECT_EQ(sprite->getPosition(), Vec2(200, 300));
    EXPECT_EQ(sprite->getScaleX(), 2.f);
    EXPECT_EQ(sprite->getScaleY(), 0.5f);
    EXPECT_EQ(sprite->getContentSize(), Size(100, 50));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 60, 50)) << "not clipped to the new picture";
    EXPECT_EQ(drawToPixels(sprite).atDesign({200, 300}), kGreen);

    // An empty sprite has nothing to keep and takes the picture whole.
    Sprite* empty = Sprite::createWithTexture(nullptr);
    ASSERT_TRUE(empty);
    // With no earlier picture there is no size to preserve, so both the content size and the
    // texture rectangle become the full 60 x 80.
    empty->setTexture(smaller);
    EXPECT_EQ(empty->getContentSize(), Size(60, 80));
    EXPECT_EQ(empty->getTextureRect(), Rect(0, 0, 60, 80));
}

}  // namespace
