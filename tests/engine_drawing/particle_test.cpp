// The meteor as a level's hint uses it: emission at its rate for its duration, particles that
// live out their life, time only through the scheduler, and additive quads on the target; and
// the batch that draws its sparks in one call, pixel for pixel as they were drawn one by one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/catalog.h"
#include "engine/backend/renderer.h"
#include "engine/director/director.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "pictures.h"
#include "tests/support/headless.h"

using namespace engine;
using namespace drawingtest;

namespace {

class ParticleTest : public testsupport::HeadlessTest {
protected:
    // A meteor with a small white texture in a running scene.
    ParticleMeteor* runMeteor() {
        Scene* scene = Scene::create();
        ParticleMeteor* meteor = ParticleMeteor::create();
        meteor->setTexture(textureOf(solidSurface(16, 16, {255, 255, 255, 255})));
        meteor->setPosition(512, 384);
        scene->addChild(meteor);
        Director::getInstance()->runWithScene(scene);
        return meteor;
    }
};

TEST_F(ParticleTest, MeteorEmitsForItsDurationAndItsParticlesLiveOut) {
    ParticleMeteor* meteor = runMeteor();
    meteor->setDuration(1.0f);
    EXPECT_EQ(meteor->getParticleCount(), 0u);
    runFrames(30);
    // 150 particles over a life of 2 s: 75 a second. No particle dies before 1 s.
    EXPECT_NEAR(double(meteor->getParticleCount()), 75 * 0.5, 3);
    EXPECT_TRUE(meteor->isActive());
    runFrames(33);
    EXPECT_FALSE(meteor->isActive());
    const std::size_t emitted = meteor->getParticleCount();
    EXPECT_NEAR(double(emitted), 75, 3);
    runFrames(30);
    EXPECT_LT(meteor->getParticleCount(), emitted) << "emitting after its duration";
    runFrames(150);  // the longest life is 3 s
    EXPECT_EQ(meteor->getParticleCount(), 0u);
}

TEST_F(ParticleTest, EndlessMeteorKeepsToItsTotal) {
    ParticleMeteor* meteor = runMeteor();
    EXPECT_EQ(meteor->getDuration(), -1.f);
    runSeconds(4);  // past the longest life: as many die as are born
    EXPECT_TRUE(meteor->isActive());
    EXPECT_LE(meteor->getParticleCount(), 150u);
    EXPECT_GT(meteor->getParticleCount(), 100u);
}

TEST_F(ParticleTest, PausedDirectorFreezesTheMeteor) {
    ParticleMeteor* meteor = runMeteor();
    runFrames(30);
    const std::size_t count = meteor->getParticleCount();
    Director::getInstance()->pause();
    runFrames(60);
    EXPECT_EQ(meteor->getParticleCount(), count);
    Director::getInstance()->resume();
    runFrames(10);
    EXPECT_GT(meteor->getParticleCount(), count);
}

TEST_F(ParticleTest, ParticlesDrawAroundTheSystemInBlueLight) {
    ParticleMeteor* meteor = runMeteor();
    runFrames(4);  // a few particles: their light adds up to blue, not yet to white
    ASSERT_GT(meteor->getParticleCount(), 0u);
    const Pixels pixels = drawToPixels(meteor->getParent());
    // Additive light leaves a transparent target's alpha alone: look at the colour.
    const Pixels::Box ink = pixels.inkBox(0xffffff00);
    ASSERT_GT(ink.right, 0) << "nothing drawn";
    // Young particles are near the system: half their size (at most 35) and a few points off.
    EXPECT_GT(ink.left, 512 - 45);
    EXPECT_LT(ink.right, 512 + 45);
    EXPECT_LT(ink.top, 384);
    EXPECT_GT(ink.bottom, 384);
    const std::uint32_t centre = pixels.atDesign({512, 384});
    EXPECT_GT((centre >> 8) & 0xff, centre >> 24) << std::hex << centre;  // more blue than red
}

TEST_F(ParticleTest, AMeteorOutsideTheRunningSceneStandsStill) {
    ParticleMeteor* meteor = ParticleMeteor::create();
    meteor->retain();
    runFrames(30);
    EXPECT_EQ(meteor->getParticleCount(), 0u);
    meteor->release();
}

// --- one call for many quads ---

// Where a batch is drawn: the screen, or a render target, each cleared to an opaque colour.
class Canvas {
public:
    explicit Canvas(bool renderTarget) : renderer_(testsupport::headlessRenderer()) {
        if (renderTarget) {
            target_ = renderer_.createTargetTexture(1024, 768);
            renderer_.pushTarget(target_, Size(1024, 768));
        }
        renderer_.clear({20, 40, 60, 255});
    }
    ~Canvas() {
        if (!target_) return;
        renderer_.popTarget();
        SDL_DestroyTexture(target_);
    }
    Renderer& renderer() { return renderer_; }
    std::vector<std::uint32_t> pixels() {
        std::vector<std::uint32_t> values;
        int width = 0, height = 0;
        EXPECT_TRUE(renderer_.readPixels(values, width, height));
        return values;
    }

private:
    Renderer& renderer_;
    SDL_Texture* target_ = nullptr;
};

// Pixels that differ, for the failure message: how many and the first.
std::string differences(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& expected) {
    if (got.size() != expected.size()) return "sizes differ";
    std::size_t count = 0, first = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != expected[i] && count++ == 0) first = i;
    if (count == 0) return "";
    char text[160];
    std::snprintf(text, sizeof text, "%zu pixels differ, the first at (%zu, %zu): %08x instead of %08x", count,
                  first % 1024, first / 1024, got[first], expected[first]);
    return text;
}

// Quads of every kind a meteor makes and some it does not: sizes from a fraction of a pixel to
// larger than the texture, across each edge, far out and huge, faint, opaque and invisible, and
// a heap of them on one spot, whose light saturates.
std::vector<Renderer::BatchQuad> sampleQuads() {
    std::vector<Renderer::BatchQuad> quads;
    const float sizes[] = {0.6f, 1.f, 3.4f, 7.6f, 16.f, 33.3f, 50.2f, 60.f, 70.9f};
    int i = 0;
    for (const float size : sizes)
        for (const Vec2 at : {Vec2(100.3f, 200.7f), Vec2(-20.5f, 300.f), Vec2(500.f, -15.25f), Vec2(1000.6f, 400.f),
                              Vec2(700.f, 750.5f), Vec2(-0.4f, -0.6f)}) {
            ++i;
            const std::uint8_t channel = std::uint8_t(37 * i % 256);
            quads.push_back({Rect(at.x, at.y, size, size * (i % 3 == 0 ? 1.5f : 1.f)),
                             Color3B{channel, std::uint8_t(255 - channel), std::uint8_t(90 + i)},
                             std::uint8_t(i % 4 == 0 ? 255 : 60 * (i % 4))});
        }
    for (int k = 0; k < 24; ++k) quads.push_back({Rect(400.f + float(k % 3), 500.f, 64.f, 64.f), Color3B::WHITE, 255});
    quads.push_back({Rect(300, 300, 40, 40), Color3B::WHITE, 0});
    quads.push_back({Rect(-4000, 100, 60, 60), Color3B::WHITE, 255});
    quads.push_back({Rect(-2000, -2000, 6000, 6000), Color3B{10, 20, 30}, 80});
    return quads;
}

TEST_F(ParticleTest, ABatchDrawsEachQuadAsItIsDrawnAlone) {
    Texture* spark = Director::getInstance()->getTextureCache().addImage(assets::level::particle.file);
    ASSERT_NE(spark, nullptr);
    ASSERT_NE(spark->texels(), nullptr) << "the spark keeps no pixels for the renderer";
    Texture* quadrants = textureOf(quadrantSurface(16, 12));
    const std::vector<Renderer::BatchQuad> quads = sampleQuads();
    struct Case {
        const char* what;
        Texture* texture;
        bool renderTarget;
        AffineTransform toWorld;
        BlendMode blend;
    };
    const AffineTransform bannerRoom = AffineTransform::translation(0, 768) * AffineTransform::scale(1, 0.9f) *
                                       AffineTransform::translation(0, -768);
    const Case cases[] = {
        {"sparks on the screen", spark, false, AffineTransform::identity(), BlendMode::Additive},
        {"sparks in a render target", spark, true, AffineTransform::identity(), BlendMode::Additive},
        {"sparks in a scene squeezed for a banner", spark, false, bannerRoom, BlendMode::Additive},
        {"sparks scaled and moved", spark, false, AffineTransform::translation(30.5f, -12.25f) * AffineTransform::scale(1.5f, 1.25f),
         BlendMode::Additive},
        {"sparks mirrored by a negative banner", spark, false, AffineTransform::scale(1, -0.5f), BlendMode::Additive},
        {"sparks turned", spark, true, AffineTransform::translation(512, 384) * AffineTransform::rotationClockwise(30),
         BlendMode::Additive},
        {"a picture of four colours, added", quadrants, false, AffineTransform::identity(), BlendMode::Additive},
        {"a picture of four colours, blended", quadrants, false, AffineTransform::identity(), BlendMode::Alpha},
        {"blended in a render target", quadrants, true, AffineTransform::identity(), BlendMode::Alpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> alone, batched;
        {
            Canvas canvas(c.renderTarget);
            const Rect whole(0, 0, float(c.texture->getPixelsWide()), float(c.texture->getPixelsHigh()));
            for (const Renderer::BatchQuad& quad : quads)
                canvas.renderer().drawTexture(c.texture->sdlTexture(), whole, quad.rect.size,
                                              c.toWorld * AffineTransform::translation(quad.rect.origin.x, quad.rect.origin.y),
                                              quad.color, quad.opacity, c.blend);
            alone = canvas.pixels();
        }
        {
            Canvas canvas(c.renderTarget);
            canvas.renderer().drawBatch(c.texture->sdlTexture(), c.texture->texels(), quads, c.toWorld, c.blend);
            batched = canvas.pixels();
        }
        EXPECT_EQ(differences(batched, alone), "");
    }
}

// The sparks of a hint's meteor, the game's spark picture on the 1024 x 768 screen, look as they
// did when each was drawn alone: young, grown, and fading after the emission, under a parent
// that fades too.
TEST_F(ParticleTest, AMeteorsSparksLookAsWhenEachWasDrawnAlone) {
    Scene* scene = Scene::create();
    Node* layer = Node::create();
    layer->setCascadeOpacityEnabled(true);
    layer->setOpacity(200);
    scene->addChild(layer);
    ParticleMeteor* meteor = ParticleMeteor::create();
    Texture* spark = Director::getInstance()->getTextureCache().addImage(assets::level::particle.file);
    ASSERT_NE(spark, nullptr);
    meteor->setTexture(spark);
    meteor->setPosition(300.5f, 240.25f);
    meteor->setDuration(1.0f);
    layer->addChild(meteor);
    Director::getInstance()->runWithScene(scene);
    Renderer& renderer = testsupport::headlessRenderer();
    auto screen = [&] {
        std::vector<std::uint32_t> values;
        int width = 0, height = 0;
        EXPECT_TRUE(renderer.readPixels(values, width, height));
        return values;
    };
    // After 4 frames, at the end of the emission, a second later, and when the last are nearly dark.
    for (const auto& [frames, lit] : {std::pair{4, true}, {56, true}, {60, true}, {70, false}}) {
        runFrames(frames);
        SCOPED_TRACE(std::to_string(meteor->getParticleCount()) + " sparks");
        ASSERT_GT(meteor->getParticleCount(), 0u);
        renderer.clear({20, 40, 60, 255});
        scene->visit(renderer, AffineTransform::identity(), 255);
        const std::vector<std::uint32_t> drawn = screen();
        if (lit) {
            EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [](std::uint32_t p) { return p != 0x14283cff; }), 200)
                << "no spark shows";
        }

        renderer.clear({20, 40, 60, 255});
        const AffineTransform toWorld = meteor->getNodeToWorldTransform();
        const std::uint8_t opacity = meteor->getDisplayedOpacity();
        const Rect whole(0, 0, float(spark->getPixelsWide()), float(spark->getPixelsHigh()));
        for (const ParticleSystem::Particle& p : meteor->particles()) {
            const Color3B color{std::uint8_t(std::lround(p.color[0] * 255)), std::uint8_t(std::lround(p.color[1] * 255)),
                                std::uint8_t(std::lround(p.color[2] * 255))};
            renderer.drawTexture(spark->sdlTexture(), whole, Size(p.size, p.size),
                                 toWorld * AffineTransform::translation(p.position.x - p.size / 2, p.position.y - p.size / 2),
                                 color, std::uint8_t(std::lround(p.color[3] * float(opacity))), BlendMode::Additive);
        }
        EXPECT_EQ(differences(drawn, screen()), "");
    }
}

}  // namespace
