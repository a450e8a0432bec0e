#pragma once
// Particle systems drawn as textured quads, advanced by the scheduler (so they stand still while
// the director is paused). Randomness is seeded per system from a process-wide counter, so a
// replay draws the same particles.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/texture.h"

namespace engine {

class ParticleSystem : public Node {
public:
    struct Config {
        int totalParticles = 150;
        float duration = -1.f;  // seconds of emission; -1 emits for ever
        Vec2 gravity;
        float angle = 90.f, angleVar = 360.f;  // degrees, counter-clockwise from +x
        float speed = 15.f, speedVar = 5.f;
        float life = 2.f, lifeVar = 1.f;
        float startSize = 60.f, startSizeVar = 10.f, endSize = -1.f;  // -1: keep the start size
        Vec2 positionVar;
        float startColor[4] = {1, 1, 1, 1}, startColorVar[4] = {0, 0, 0, 0};
        float endColor[4] = {1, 1, 1, 0}, endColorVar[4] = {0, 0, 0, 0};
        bool additive = true;
    };

    bool init() override;
    bool init(const Config& config);

    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* getTexture() const { return texture_.get(); }
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    // Still emitting (its duration not yet over).
    bool isActive() const { return active_; }
    std::size_t getParticleCount() const { return particles_.size(); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t opacity) override;

    // A particle: its centre in the system's content space, its size in points, its colour
    // (0 to 1, alpha last).
    struct Particle {
        Vec2 position, velocity;
        float size, deltaSize;
        float color[4], deltaColor[4];
        float timeToLive;
    };
    // The live particles (for tests).
    const std::vector<Particle>& particles() const { return particles_; }

protected:
    ParticleSystem();

private:
    void emit();

    Config config_;
    // The quads of the last draw, kept for their storage.
    std::vector<Renderer::BatchQuad> quads_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    std::mt19937 random_;
    float emitCounter_ = 0.f;
    float elapsed_ = 0.f;
    bool active_ = true;

    template <class T, class... A> friend T* createAutoreleased(A&&...);
};

// The ready-made meteor: a ball of blue-white fire streaking up and to the left.
class ParticleMeteor : public ParticleSystem {
public:
    static ParticleMeteor* create();
    bool init() override;

protected:
    ParticleMeteor() = default;
    template <class T, class... A> friend T* createAutoreleased(A&&...);
};

}  // namespace engine
