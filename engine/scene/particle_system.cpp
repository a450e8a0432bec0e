/*
 * Simulates short-lived sparks and draws them as one batch of textured quads. Entering the scene
 * schedules update(), which emits new particles at an even rate, then ages and moves the live
 * ones; draw() turns what is left into quads. Positions are in the node's content space, so moving
 * the node carries its particles along. Without a texture the simulation runs but nothing is
 * drawn.
 */
#include "engine/scene/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/backend/renderer.h"

namespace engine {

namespace {
// Each system draws its own sequence, and the n-th system of a run always the same one.
unsigned g_nextSeed = 1;

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
}  // namespace

ParticleSystem::ParticleSystem() : random_(g_nextSeed++) { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool ParticleSystem::init() { return init(Config{}); }

bool ParticleSystem::init(const Config& config) {
    if (!Node::init()) return false;
    config_ = config;
    // update() casts the count to an unsigned size, where -1 would become a huge limit.
    if (config_.totalParticles < 0) config_.totalParticles = 0;
    particles_.reserve(std::size_t(config_.totalParticles));
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emit() {
    std::uniform_real_distribution<float> spread(-1.f, 1.f);
    auto vary = [&](float base, float var) { return base + var * spread(random_); };

    Particle p{};
    p.timeToLive = std::max(0.f, vary(config_.life, config_.lifeVar));
    // The rates below divide by the lifetime. The caller still counts this as one emission, so a
    // life of 1 with a variance of 2 yields fewer particles.
    if (p.timeToLive <= 0.f) return;
    p.position = Vec2(vary(0, config_.positionVar.x), vary(0, config_.positionVar.y));
    for (int i = 0; i < 4; ++i) {
        p.color[i] = clamp01(vary(config_.startColor[i], config_.startColorVar[i]));
        const float end = clamp01(vary(config_.endColor[i], config_.endColorVar[i]));
        // A rate per second that arrives at the end colour as life runs out: 0.2 to 0 over 2
        // seconds is -0.1.
        p.deltaColor[i] = (end - p.color[i]) / p.timeToLive;
    }
    p.size = std::max(0.f, vary(config_.startSize, config_.startSizeVar));
    p.deltaSize = config_.endSize < 0 ? 0.f : (std::max(0.f, config_.endSize) - p.size) / p.timeToLive;
    const float radians = vary(config_.angle, config_.angleVar) * std::numbers::pi_v<float> / 180.f;
    const float speed = vary(config_.speed, config_.speedVar);
    p.velocity = Vec2(std::cos(radians) * speed, std::sin(radians) * speed);
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt <= 0.f) return;
    const std::size_t total = std::size_t(config_.totalParticles);
    if (active_ && total > 0 && config_.life > 0.f) {
        // 150 particles with a life of 2 seconds give an interval of about 0.0133 s, or 75 a
        // second; time left over from one frame counts towards the next.
        const float interval = config_.life / float(total);  // totalParticles / life a second
        // No time is saved up while the system is full; it would burst out as soon as places came
        // free.
        if (particles_.size() < total) emitCounter_ += dt;
        while (particles_.size() < total && emitCounter_ > interval) {
            emit();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        // With a negative duration emission goes on. Once it stops, the live particles still play
        // out their lives.
        if (config_.duration >= 0.f && elapsed_ >= config_.duration) active_ = false;
    }

    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // Order does not matter for additive light; swap the last one in.
            p = particles_.back();
            particles_.pop_back();
            // i stays put: the particle swapped in has not been advanced yet in this frame.
            continue;
        }
        p.velocity = p.velocity + config_.gravity * dt;
        p.position = p.position + p.velocity * dt;
        for (int c = 0; c < 4; ++c) p.color[c] = clamp01(p.color[c] + p.deltaColor[c] * dt);
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        ++i;
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t opacity) {
    if (!texture_ || particles_.empty() || opacity == 0) return;
    quads_.clear();
    for (const Particle& p : particles_) {
        if (p.size <= 0.f) continue;
        const Color3B color{std::uint8_t(std::lround(p.color[0] * 255)),
                            std::uint8_t(std::lround(p.color[1] * 255)),
                            std::uint8_t(std::lround(p.color[2] * 255))};
        // The node's opacity scales the particle's alpha: 0.5 at opacity 200 gives 100. emit() and
        // update() clamp colours to 0 to 1, so the casts cannot overflow.
        const auto alpha = std::uint8_t(std::lround(p.color[3] * float(opacity)));
        quads_.push_back({Rect(p.position.x - p.size / 2, p.position.y - p.size / 2, p.size, p.size), color, alpha});
    }
    // One call for them all: drawn one by one, hundreds of sparks cost more than a frame.
    renderer.drawBatch(texture_->sdlTexture(), texture_->texels(), quads_, nodeToWorld,
                       config_.additive ? BlendMode::Additive : BlendMode::Alpha);
}

// --- the meteor ---

ParticleMeteor* ParticleMeteor::create() { return createAutoreleased<ParticleMeteor>(); }

// Sparks start slowly in random directions, 90 degrees give or take 360; the gravity of (-200,
// 200) soon outweighs their speed of 10 to 20 and draws them into a tail.
bool ParticleMeteor::init() {
    Config config;
    config.totalParticles = 150;
    config.duration = -1.f;
    config.gravity = Vec2(-200, 200);
    config.angle = 90;
    config.angleVar = 360;
    config.speed = 15;
    config.speedVar = 5;
    config.life = 2;
    config.lifeVar = 1;
    config.startSize = 60;
    config.startSizeVar = 10;
    config.endSize = -1;
    const float start[4] = {0.2f, 0.4f, 0.7f, 1.f}, startVar[4] = {0, 0, 0.2f, 0.1f};
    const float end[4] = {0, 0, 0, 1}, endVar[4] = {0, 0, 0, 0};
    std::copy(start, start + 4, config.startColor);
    std::copy(startVar, startVar + 4, config.startColorVar);
    std::copy(end, end + 4, config.endColor);
    std::copy(endVar, endVar + 4, config.endColorVar);
    config.additive = true;
    return ParticleSystem::init(config);
}

}  // namespace engine
