/*
 * Drives each frame and passes input to the layers of the running scene. mainLoop() runs posted
 * jobs, advances actions and scheduled callbacks, swaps in a pending scene, draws, and then drains
 * the autorelease pool. A scene change is only noted in next_ and takes effect at that one point
 * of the frame, so handlers and callbacks can ask for one while the current scene is still in use.
 * Input is dropped from the request until the new scene runs and any fade is over.
 */
#include "engine/director/director.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/renderer.h"
#include "engine/core/drawing_thread_queue.h"
#include "engine/core/worker_thread.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/director/gl_view.h"
#include "engine/director/startup_timeline.h"
#include "engine/director/touch.h"
#include "engine/director/transition.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace engine {

namespace detail {
// gl_state.cpp keeps the counters.
void countDefaultValueRestore();
}  // namespace detail

namespace {

// While paused the scene is still drawn, four times a second.
constexpr double kPausedDrawInterval = 0.25;
// Frame steps added up in floating point can end a hair short of 0.25; without the tolerance such
// a draw would slip by a whole frame.
constexpr double kTimeTolerance = 1e-6;

enum Phase { kBegan, kMoved, kEnded, kCancelled };

// Layers of the subtree in reverse drawing order: children of z >= 0 from the last, the node
// itself, then the children of negative z from the last.
void collectTopmostFirst(Node* node, std::vector<Layer*>& out, bool (*wanted)(const Layer&)) {
    // Relies on the children being sorted by z, as the scan for `split` stops at the first that is
    // not negative. With z of -1, 0 and 2, split is 1 and the order is 2, 0, the node, -1. A layer
    // that is not running or not wanted is left out, but its children are still visited.
    const std::vector<Node*>& children = node->getChildren();
    std::size_t split = 0;
    while (split < children.size() && children[split]->getLocalZOrder() < 0) ++split;
    for (std::size_t i = children.size(); i > split; --i) collectTopmostFirst(children[i - 1], out, wanted);
    if (auto* layer = dynamic_cast<Layer*>(node); layer && layer->isRunning() && wanted(*layer))
        out.push_back(layer);
    for (std::size_t i = split; i > 0; --i) collectTopmostFirst(children[i - 1], out, wanted);
}

// Each RefPtr retains its layer, so the raw pointers in `layers` stay valid for as long as the
// caller keeps the result.
std::vector<RefPtr<Layer>> retained(const std::vector<Layer*>& layers) {
    return std::vector<RefPtr<Layer>>(layers.begin(), layers.end());
}

}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes freed during static destruction still reach its managers.
    static Director* director = new Director();
    return director;
}

Director::Director() = default;

// --- set-up ---

void Director::setOpenGLView(GLView* view) { view_ = view; }

void Director::setAnimationInterval(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(seconds > 0.0)) {
        log("director: animation interval %f refused", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::setGLDefaultValues() {
    detail::countDefaultValueRestore();
    if (renderer_) renderer_->resetStateCache();
}

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size(); }

Vec2 Director::convertToGL(Vec2 viewPoint) const {
    if (view_) return view_->convertToGL(viewPoint);
    return {viewPoint.x, getWinSize().height - viewPoint.y};
}

// --- scenes ---

void Director::runWithScene(Scene* scene) {
    if (running_) log("director: runWithScene while a scene runs; replacing it");
    // Even the first scene is only queued here, and enters in the next mainLoop() that is not
    // stopped.
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("director: replaceScene(null) refused");
        return;
    }
    if (scene == next_) return;
    // Another scene that is already pending stays pending in this case.
    if (scene == running_) {
        log("director: replaceScene of the running scene ignored");
        return;
    }
    // next_ owns a reference, which carries a freshly made scene past the pool's drain. A second
    // request before the swap replaces the first, whose reference is given back.
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

// Going from A to B through a fade takes two swaps. In the first, the fade's out-scene is A, so A
// gets neither onExit nor cleanup and only running_'s reference to it goes. In the second, B
// replaces the fade: the loop marks the fade finished, the fade exits and is cleaned up, and B,
// already running, gets no second onEnter.
void Director::setNextScene() {
    Scene* incoming = next_;
    auto* fade = dynamic_cast<TransitionFade*>(incoming);
    // A fade keeps the scene it fades out running; anything else ends it here.
    const bool keepOutgoing = fade && fade->getOutScene() == running_;
    if (running_) {
        // A fade (or a chain of replaced fades) whose in-scene takes over must not end that scene.
        for (auto* t = dynamic_cast<TransitionFade*>(running_); t;
             t = dynamic_cast<TransitionFade*>(t->out_))
            if (t->in_ == incoming) t->finished_ = true;
        if (!keepOutgoing) {
            if (running_->isRunning()) running_->onExit();
            running_->cleanup();
        }
    }
    Scene* old = running_;
    running_ = incoming;  // takes over next_'s reference
    // Cleared before onEnter, so that a replaceScene() made there is queued for the following
    // frame and not wiped out here.
    next_ = nullptr;
    // Released only after running_ has moved on, so whatever the old scene's destruction sets off
    // does not find it as the running scene.
    if (old) old->release();
    // The in-scene of a finishing fade already runs.
    if (!running_->isRunning()) running_->onEnter();
}

// --- time ---

void Director::pause() {
    paused_ = true;
    // The first draw after a pause comes a full interval later, and calling pause() again starts
    // the wait over.
    pausedDrawClock_ = 0.0;
}

void Director::resume() {
    paused_ = false;
    pausedDrawClock_ = 0.0;
}

void Director::startAnimation() { animating_ = true; }

void Director::stopAnimation() { animating_ = false; }

void Director::mainLoop(float dt) {
    // NaN fails the comparison, so negative, NaN and infinite steps all count as no time passed.
    if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
    DrawingThreadQueue::instance().runPending();
    if (!animating_) {
        // Posted jobs still run while the animation is stopped, and what they autorelease has to
        // be freed.
        AutoreleasePool::instance().drain();
        return;
    }
    ++frames_;

    bool draw = true;
    if (paused_) {
        pausedDrawClock_ += dt;
        draw = pausedDrawClock_ >= kPausedDrawInterval - kTimeTolerance;
        // The remainder is carried over to keep the average rate: with steps of 0.1 the clock
        // reaches 0.3, draws and keeps 0.05, so the next draw takes only two steps. After a step
        // of 0.6 the 0.35 left would draw again at once, so the next line drops it.
        if (draw) pausedDrawClock_ = std::max(0.0, pausedDrawClock_ - kPausedDrawInterval);
        if (pausedDrawClock_ >= kPausedDrawInterval) pausedDrawClock_ = 0.0;
    } else {
        actionManager_.update(dt);
        scheduler_.update(dt);
        playTime_ += dt;
    }

    // Read before the swap, which empties next_.
    const bool swapped = next_ != nullptr;
    // After the updates, so that a scene requested by an action or a scheduled callback enters in
    // the same frame. This happens while paused too.
    if (next_) setNextScene();
    if (draw) drawScene();
    AutoreleasePool::instance().drain();
    // The replaced scene is gone now: what only the cache still holds goes too, so that playing
    // through many levels keeps just the pictures of the screen in view.
    if (swapped) textureCache_.removeUnusedTextures();
}

void Director::drawScene() {
    if (!renderer_) return;
    if (view_) renderer_->setDesignSize(getWinSize());
    renderer_->clear(Color4B{0, 0, 0, 255});
    if (running_) {
        // Holds the scene through the visit, whatever the code called from there releases.
        RefPtr<Scene> scene(running_);
        scene->visit(*renderer_, AffineTransform::identity(), 255);
    }
    renderer_->present();
    ++drawn_;
    StartupTimeline::instance().finish();
}

// --- input ---

bool Director::isInputEnabled() const {
    // With no scene at all the cast gives null and input counts as enabled, which is why
    // handleBackKey() also tests running_.
    return !next_ && !dynamic_cast<TransitionFade*>(running_);
}

std::vector<Layer*> Director::touchTargets() const {
    std::vector<Layer*> targets;
    if (running_)
        collectTopmostFirst(running_, targets, [](const Layer& layer) { return layer.isTouchEnabled(); });
    return targets;
}

void Director::handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints) {
    dispatchTouches(kBegan, ids, viewPoints);
}

void Director::handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints) {
    dispatchTouches(kMoved, ids, viewPoints);
}

void Director::handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints) {
    dispatchTouches(kEnded, ids, viewPoints);
}

void Director::handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& viewPoints) {
    dispatchTouches(kCancelled, ids, viewPoints);
}

// Each touch lives in touches_ under its id from begin to end. A one-by-one layer that accepts its
// beginning owns it, and alone hears of its moves and its end; touches nobody claimed go as one
// batch to every running all-at-once layer. The two lists are read in pairs, so they must be
// equally long.
void Director::dispatchTouches(int phase, const std::vector<int>& ids, const std::vector<Vec2>& points) {
    if (ids.size() != points.size()) {
        log("director: touch event with %zu ids and %zu points ignored", ids.size(), points.size());
        return;
    }
    if (!isInputEnabled()) {
        // The scene the touches began on is going away.
        for (auto& [id, active] : touches_)
            if (active.claimedBy) active.claimedBy->release();
        // The layers get no callback for these touches. Later moves and ends with the same ids
        // find no entry and are skipped.
        touches_.clear();
        return;
    }
    if (ids.empty()) return;

    // Handlers may remove layers or replace the scene: hold every target until the end.
    const std::vector<Layer*> targets = touchTargets();
    const std::vector<RefPtr<Layer>> hold = retained(targets);
    std::vector<Layer*> oneByOne, allAtOnce;
    for (Layer* layer : targets)
        (layer->getTouchMode() == TouchMode::OneByOne ? oneByOne : allAtOnce).push_back(layer);

    std::vector<Touch*> unclaimed;
    // Touches that end here live until the handlers are done with them.
    std::vector<std::unique_ptr<Touch>> finished;
    std::vector<RefPtr<Layer>> finishedOwners;

    if (phase == kBegan) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (auto old = touches_.find(ids[i]); old != touches_.end()) {
                log("director: touch %d began again; the earlier one is cancelled", ids[i]);
                if (Layer* owner = old->second.claimedBy) {
                    // The claim's reference goes before the handler is called, so this one keeps
                    // the layer alive meanwhile.
                    RefPtr<Layer> keep(owner);
                    owner->release();
                    if (owner->isRunning()) owner->onTouchCancelled(old->second.touch.get());
                }
                finished.push_back(std::move(old->second.touch));
                touches_.erase(old);
            }
            auto& active = touches_[ids[i]];
            active.touch = std::make_unique<Touch>(ids[i], points[i]);
            active.claimedBy = nullptr;
            Touch* touch = active.touch.get();
            for (Layer* layer : oneByOne) {
                if (!layer->isRunning()) continue;
                if (layer->onTouchBegan(touch)) {
                    // The handler may have ended this touch meanwhile (a nested dispatch).
                    if (auto again = touches_.find(ids[i]); again != touches_.end() &&
                                                              again->second.touch.get() == touch) {
                        // The claim holds a reference of its own, since the layer may leave the
                        // scene before the touch ends. It is given back when the touch ends,
                        // begins again or is dropped with all the others.
                        layer->retain();
                        again->second.claimedBy = layer;
                    }
                    // Null marks the touch as taken: no layer further down is asked, and it stays
                    // out of the unclaimed batch.
                    touch = nullptr;
                    break;
                }
            }
            if (touch) unclaimed.push_back(touch);
        }
        // Sent once every new touch has been offered: if two begin together and one is claimed,
        // the batch holds just the other.
        if (!unclaimed.empty())
            for (Layer* layer : allAtOnce)
                if (layer->isRunning()) layer->onTouchesBegan(unclaimed);
        return;
    }

    const bool ending = phase == kEnded || phase == kCancelled;
    // The handlers run in a second pass. By then every touch has its new position and the ended
    // ones are out of the map, so a handler that dispatches again does not meet them.
    std::vector<std::pair<Touch*, Layer*>> owned;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto it = touches_.find(ids[i]);
        if (it == touches_.end()) continue;  // began before a scene change, or never
        Touch* touch = it->second.touch.get();
        touch->moveTo(points[i]);
        Layer* owner = it->second.claimedBy;
        if (owner) owned.emplace_back(touch, owner);
        else unclaimed.push_back(touch);
        if (ending) {
            if (owner) {
                // Taken before the claim's reference goes, so that the layer is still there for
                // its last callback.
                finishedOwners.emplace_back(owner);
                owner->release();
            }
            finished.push_back(std::move(it->second.touch));
            touches_.erase(it);
        }
    }
    for (auto [touch, owner] : owned) {
        RefPtr<Layer> keep(owner);
        // An owner that has left the running scene is not called, though its touch was tracked to
        // the end.
        if (!owner->isRunning()) continue;
        if (phase == kMoved) owner->onTouchMoved(touch);
        else if (phase == kEnded) owner->onTouchEnded(touch);
        else owner->onTouchCancelled(touch);
    }
    if (unclaimed.empty()) return;
    for (Layer* layer : allAtOnce) {
        if (!layer->isRunning()) continue;
        if (phase == kMoved) layer->onTouchesMoved(unclaimed);
        else if (phase == kEnded) layer->onTouchesEnded(unclaimed);
        else layer->onTouchesCancelled(unclaimed);
    }
}

void Director::handleBackKey() {
    if (!isInputEnabled() || !running_) return;
    std::vector<Layer*> targets;
    collectTopmostFirst(running_, targets, [](const Layer& layer) { return layer.isKeypadEnabled(); });
    const std::vector<RefPtr<Layer>> hold = retained(targets);
    // Every layer that listens gets the key, topmost first, and none can keep it from the rest
    // except by stopping them. Layers that a handler adds are not in the list and miss this press.
    for (Layer* layer : targets)
        if (layer->isRunning()) layer->onKeyBackClicked();
}

// --- tests ---

void Director::reset() {
    for (auto& [id, active] : touches_)
        if (active.claimedBy) active.claimedBy->release();
    touches_.clear();
    // Here and below, exchange empties the member first, so code run by the release or by onExit
    // finds no scene. A pending scene was not swapped in, so it only loses its reference.
    if (Scene* pending = std::exchange(next_, nullptr)) pending->release();
    if (Scene* scene = std::exchange(running_, nullptr)) {
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
        scene->release();
    }
    // What the worker still writes would post its ending into the next test.
    WorkerThread::shared().waitUntilIdle();
    DrawingThreadQueue::instance().discardPending();
    actionManager_.removeAllActions();
    scheduler_.unscheduleAll();
    textureCache_.removeAllTextures();
    // The view, the renderer and the animation interval are kept; only the state of the run
    // returns to its start.
    paused_ = false;
    animating_ = true;
    pausedDrawClock_ = 0.0;
    frames_ = 0;
    drawn_ = 0;
    playTime_ = 0.0;
}

}  // namespace engine
