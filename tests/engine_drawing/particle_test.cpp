// The meteor as a level's hint uses it: emission at its rate for its duration, particles that
// live out their life, time only through the scheduler, and additive quads on the target.
#include <gtest/gtest.h>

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

}  // namespace
