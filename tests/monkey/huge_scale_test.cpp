// Pictures scaled far beyond the surface, as the largest banner number stretches the running
// scene: each frame draws the part on the surface, exactly, without a picture the size of the
// stretched quad behind it. And the real screens at the player's 1024 × 768 under every kind of
// banner report: each frame shows the unscaled screen stretched or squeezed about the edge that
// stays, and nothing crashes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/director/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/texture.h"
#include "level/level_scene.h"
#include "menus/main_menu.h"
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

// The frame's pixels, top row first.
std::vector<std::uint32_t> frame() {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_TRUE(testsupport::headlessRenderer().readPixels(pixels, width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    return pixels;
}

TEST_F(HugeScaleTest, EveryBannerReportDrawsTheScreensStretchedAboutTheEdgeThatStays) {
    struct Report {
        const char* text;
        bool bannerAtBottom;  // "Ad_Gravity_Bottom"
    };
    // The reports of the banner callback's table, text without digits and the far numbers that
    // once crashed the software renderer.
    const Report reports[] = {
        {"90", false},         {"100", false},    {"0", false},    {"abc", false},
        {"-50", false},        {"-50", true},     {"150", false},  {"210", false},
        {"250", false},        {"250", true},     {"1000", false}, {"100000", false},
        {"2147483647", false}, {"-100000", true},
    };
    struct Screen {
        const char* name;
        engine::Scene* (*make)();
    };
    const Screen screens[] = {
        {"main menu", [] { return HelloWorld::scene(); }},
        {"level 1", [] { return LevelScene::scene(1); }},
        // A bar picture turned 90: sheared once the scene is stretched.
        {"level 9", [] { return LevelScene::scene(9); }},
    };
    auto* director = engine::Director::getInstance();
    for (const Screen& screen : screens) {
        for (const Report& report : reports) {
            SCOPED_TRACE(std::string(screen.name) + ", banner report \"" + report.text + "\"" +
                         (report.bannerAtBottom ? " at the bottom" : ""));
            director->reset();
            engine::SettingsStore::instance().setBoolForKey("Ad_Gravity_Bottom",
                                                            report.bannerAtBottom);
            engine::Scene* scene = screen.make();
            ASSERT_NE(scene, nullptr);
            director->runWithScene(scene);
            runFrames(2);
            const std::vector<std::uint32_t> unscaled = frame();

            onBannerRoom(report.text);
            runSeconds(0.6);  // the scene takes its new scale in half a second
            const std::uint64_t drawn = director->getDrawnFrames();
            runFrames(1);
            EXPECT_EQ(director->getDrawnFrames(), drawn + 1) << "no frame drawn";
            const std::vector<std::uint32_t> scaled = frame();

            // The scene's scale maps a design point of the unscaled frame to this one; its
            // inverse, in double, takes each pixel back. A pixel near the edge between rows of
            // the unscaled frame may show either, or pictures of both blended: each channel lies
            // within the range of the rows and columns around. (Alpha is left out: the window
            // shows none.) A picture drawn smaller than its size skips texels in the unscaled
            // frame that the stretched one shows: a few pixels in a thousand may show those.
            const engine::AffineTransform m = scene->getNodeToParentTransform();
            ASSERT_EQ(m.b, 0.f);
            ASSERT_EQ(m.c, 0.f);
            auto unscaledRow = [&](double viewY) {
                const double y = (768 - viewY - double(m.ty)) / double(m.d);
                return 768 - y;
            };
            int wrong = 0, checked = 0;
            std::string first;
            for (int py = 2; py < 766; py += 7) {
                const double lo = std::min(unscaledRow(py - 1.0), unscaledRow(py + 2.0));
                const double hi = std::max(unscaledRow(py - 1.0), unscaledRow(py + 2.0));
                for (int px = 3; px < 1021; px += 11) {
                    const std::uint32_t pixel = scaled[std::size_t(py) * 1024 + std::size_t(px)];
                    std::array<int, 3> least{255, 255, 255}, most{0, 0, 0};
                    auto take = [&](std::uint32_t candidate) {
                        for (int channel = 0; channel < 3; ++channel) {
                            const int value = int((candidate >> (24 - 8 * channel)) & 0xff);
                            least[std::size_t(channel)] =
                                std::min(least[std::size_t(channel)], value);
                            most[std::size_t(channel)] =
                                std::max(most[std::size_t(channel)], value);
                        }
                    };
                    // Beyond the scene: the cleared frame.
                    if (lo < 0 || hi >= 768) take(0x000000ff);
                    // Clamped as doubles: squeezed, the rows reach far beyond an int.
                    const int from = int(std::max(0.0, std::floor(lo) - 1));
                    const int to = int(std::min(767.0, std::floor(hi) + 1));
                    for (int row = from; row <= to; ++row)
                        for (int dx = -1; dx <= 1; ++dx)
                            take(unscaled[std::size_t(row) * 1024 + std::size_t(px + dx)]);
                    bool ok = true;
                    for (int channel = 0; channel < 3; ++channel) {
                        const int value = int((pixel >> (24 - 8 * channel)) & 0xff);
                        ok = ok && value >= least[std::size_t(channel)] - 2 &&
                             value <= most[std::size_t(channel)] + 2;
                    }
                    ++checked;
                    if (!ok && wrong++ == 0) first = engine::formatString("(%d, %d)", px, py);
                }
            }
            EXPECT_LE(wrong, checked / 500) << "of " << checked << " pixels, first at " << first
                                            << "; the scene's y scale is " << scene->getScaleY();
        }
    }
    director->reset();
}

}  // namespace
