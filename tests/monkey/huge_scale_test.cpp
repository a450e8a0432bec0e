// Pictures scaled far beyond the surface, as the largest banner number stretches the running
// scene: each frame draws the part on the surface, exactly, without a picture the size of the
// stretched quad behind it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "shell/java_callbacks.h"
#include "tests/support/headless.h"

namespace {

using engine::Vec2;

constexpr std::uint32_t kGreen = 0x00ff00ff;

bool isGreen(std::uint32_t pixel) {
    const int r = int(pixel >> 24), g = int((pixel >> 16) & 0xff), b = int((pixel >> 8) & 0xff);
    return r < 16 && g > 240 && b < 16;
}

class HugeScaleTest : public testsupport::HeadlessTest {
protected:
    // An opaque green picture of 8 × 8 pixels, spread over the whole 1024 × 768 design area.
    engine::Sprite* greenSprite() {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 255, 0, 255));
        engine::Texture* texture = engine::Texture::createWithSurface(surface, "green");
        SDL_FreeSurface(surface);
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(512, 384);
        sprite->setScale(128, 96);
        return sprite;
    }
};

TEST_F(HugeScaleTest, TheVisiblePartOfAHugeQuadIsDrawnExactly) {
    struct Case {
        const char* what;
        // Builds the scene's content; the scene runs for a frame before `stretch`.
        std::function<void(engine::Scene*, engine::Sprite*)> build;
        std::function<void(engine::Scene*)> stretch;  // null: nothing after the first frame
        std::function<bool(Vec2)> covered;            // design points the picture covers
    };
    auto everywhere = [](Vec2) { return true; };
    const Case cases[] = {
        {"stretched by the largest banner number",
         [](engine::Scene* scene, engine::Sprite* sprite) { scene->addChild(sprite); },
         [](engine::Scene*) { onBannerRoom("2147483647"); }, everywhere},
        {"grown a million times",
         [](engine::Scene* scene, engine::Sprite* sprite) {
             sprite->setScale(1e6f);
             scene->addChild(sprite);
         },
         nullptr, everywhere},
        {"turned and grown a million times",
         [](engine::Scene* scene, engine::Sprite* sprite) {
             sprite->setScale(1e6f);
             sprite->setRotation(30);
             scene->addChild(sprite);
         },
         nullptr, everywhere},
        {"turned under a parent stretched a million times (sheared)",
         [](engine::Scene* scene, engine::Sprite* sprite) {
             engine::Node* parent = engine::Node::create();
             parent->setScale(1, 1e6f);
             parent->setPosition(0, 384);
             sprite->setPosition(512, 0);
             sprite->setRotation(30);
             parent->addChild(sprite);
             scene->addChild(parent);
         },
         nullptr, everywhere},
        {"grown a million times from the middle to the right",
         [](engine::Scene* scene, engine::Sprite* sprite) {
             sprite->setAnchorPoint({0, 0.5f});
             sprite->setScale(1e6f);
             scene->addChild(sprite);
         },
         nullptr, [](Vec2 p) { return p.x >= 512; }},
    };
    auto* director = engine::Director::getInstance();
    engine::Renderer& renderer = testsupport::headlessRenderer();
    for (const Case& c : cases) {
        director->reset();
        engine::Scene* scene = engine::Scene::create();
        c.build(scene, greenSprite());
        director->runWithScene(scene);
        runFrames(1);
        if (c.stretch) {
            c.stretch(scene);
            // The scene grows to its new scale in half a second.
            runSeconds(0.6);
            EXPECT_GT(scene->getScaleY(), 1e7f) << c.what;
        }
        const std::uint64_t calls = renderer.drawCalls();
        runFrames(1);
        EXPECT_EQ(renderer.drawCalls(), calls + 1) << c.what;

        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(renderer.readPixels(pixels, width, height)) << c.what;
        ASSERT_EQ(width, 1024);
        // A grid of design points, kept two pixels off the edge between covered and not.
        for (int y = 4; y < 768; y += 38) {
            for (int x = 4; x < 1024; x += 50) {
                const Vec2 p(float(x), float(768 - y));
                if (std::abs(x - 512) < 2) continue;
                const std::uint32_t pixel = pixels[std::size_t(y) * 1024 + std::size_t(x)];
                EXPECT_EQ(isGreen(pixel), c.covered(p))
                    << c.what << " at (" << x << ", " << y << "): " << std::hex << pixel;
            }
        }
    }
}

}  // namespace
