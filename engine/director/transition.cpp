#include "engine/director/transition.h"

#include <algorithm>

#include "engine/backend/renderer.h"
#include "engine/core/log.h"
#include "engine/director/director.h"

namespace engine {

namespace {
constexpr double kTimeTolerance = 1e-6;
}  // namespace

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return createAutoreleased<TransitionFade>(duration, scene);
}

bool TransitionFade::init(float duration, Scene* scene) {
    if (!scene) {
        log("transition: fade to a null scene refused");
        return false;
    }
    Scene* running = Director::getInstance()->getRunningScene();
    if (scene == running) {
        log("transition: fade to the scene that already runs refused");
        return false;
    }
    if (!Scene::init()) return false;
    if (!(duration >= 0.f)) {
        log("transition: fade duration %f taken as 0", double(duration));
        duration = 0.f;
    }
    duration_ = duration;
    in_ = scene;
    in_->retain();
    out_ = running;
    if (out_) out_->retain();
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

TransitionFade::~TransitionFade() {
    if (in_) in_->release();
    if (out_) out_->release();
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    // The new scene runs from the start of the fade, so its actions play under the veil.
    if (!in_->isRunning()) in_->onEnter();
    scheduleUpdate();
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (out_ && out_->isRunning()) out_->onExit();
    // Replaced before the end: the in-scene will never take over.
    if (!finished_ && in_->isRunning()) in_->onExit();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (out_) out_->cleanup();
    if (!finished_) in_->cleanup();
}

void TransitionFade::update(float dt) {
    if (finished_) return;
    // The scheduler lets the first frame after onEnter pass without a call: that frame is the
    // fade's time 0, so every call adds its frame. The fade then ends in the same frame as a
    // `duration` action that the in-scene started when it was built.
    elapsed_ += dt;
    if (elapsed_ >= double(duration_) - kTimeTolerance) finish();
}

void TransitionFade::finish() {
    if (finished_) return;
    Director* director = Director::getInstance();
    // A fade that a later fade has replaced fades no more: the later one decides.
    if (director->getRunningScene() != this) return;
    finished_ = true;
    unscheduleUpdate();
    director->replaceScene(in_);
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                           std::uint8_t parentOpacity) {
    if (!isVisible()) return;
    const double t = duration_ > 0.f ? std::clamp(elapsed_ / duration_, 0.0, 1.0) : 1.0;
    double veil;
    if (t < 0.5) {
        if (out_) out_->visit(renderer, parentToWorld, parentOpacity);
        veil = t * 2.0;
    } else {
        in_->visit(renderer, parentToWorld, parentOpacity);
        veil = (1.0 - t) * 2.0;
    }
    const auto alpha = std::uint8_t(std::clamp(veil, 0.0, 1.0) * 255.0 + 0.5);
    if (alpha == 0) return;
    const Size size = getContentSize();
    renderer.fillRect(Rect(0, 0, size.width, size.height), Color4B{0, 0, 0, alpha});
}

}  // namespace engine
