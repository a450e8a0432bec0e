/*
 * Implements actions that change a node's properties and actions that drive other actions. The
 * former note the node's current value in startWithTarget() and blend from it towards a stored end
 * value in update(). Sequence, Spawn and EaseBackOut run on their own clock and call their
 * children's startWithTarget(), update() and stop() directly, never step(), so a child's elapsed
 * time and isDone() play no part. They retain their children in init() and release them in the
 * destructor.
 */
#include "engine/actions/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace engine {

// Progress 1 exactly is the end and lands on the end value itself; eased progress may pass 1
// (an overshoot) and is extrapolated.

// --- MoveTo ---

MoveTo* MoveTo::create(float duration, Vec2 position) { return createAutoreleased<MoveTo>(duration, position); }

bool MoveTo::init(float duration, Vec2 position) {
    end_ = position;
    return ActionInterval::init(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so a move inside a sequence sets out from wherever the
    // earlier actions left the node.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // stop() clears target_, so a late update has no effect.
    if (!target_) return;
    target_->setPosition(t == 1.f ? end_ : start_ + (end_ - start_) * t);
}

// --- ScaleTo ---

ScaleTo* ScaleTo::create(float duration, float scale) { return createAutoreleased<ScaleTo>(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return ActionInterval::init(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t == 1.f) target_->setScale(endX_, endY_);
    else target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

// --- FadeTo, FadeOut ---

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, std::uint8_t opacity) {
    to_ = opacity;
    return ActionInterval::init(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    if (t == 1.f) {
        target_->setOpacity(to_);
        return;
    }
    const float value = float(from_) + (float(to_) - float(from_)) * t;
    // Overshooting progress can leave the byte range: from 200 to 255 at progress 1.088 gives 260,
    // which would wrap to 4 without the clamp.
    target_->setOpacity(std::uint8_t(std::clamp(std::lround(value), 0L, 255L)));
}

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration, std::uint8_t(0)); }

// --- RotateTo ---

RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return ActionInterval::init(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Whole turns are dropped, then the rest is brought within half a turn. From 350 to 10 the
    // difference is -340, which becomes +20; from 0 to 720 it is 0, so the node does not turn.
    float delta = std::fmod(end_ - start_, 360.f);
    if (delta > 180.f) delta -= 360.f;
    if (delta < -180.f) delta += 360.f;
    delta_ = delta;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The path may end a full turn away from end_, as 350 + 20 = 370 does for 10, so the last step
    // stores the requested angle itself.
    target_->setRotation(t == 1.f ? end_ : start_ + delta_ * t);
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }

// --- Sequence ---

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.f;
    // All pointers are checked before any is retained, so a refused list leaves nothing to
    // release.
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("actions: a sequence was given a null action");
            return false;
        }
    }
    for (FiniteTimeAction* action : actions) {
        action->retain();
        actions_.push_back(action);
        // Each child's start is the sum of the durations before it: children of 0.5 s and 1.5 s
        // start at 0 and 0.5, for a total of 2.
        starts_.push_back(total);
        total += action->getDuration();
    }
    return ActionInterval::init(total);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : actions_) action->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    next_ = 0;
    runningCurrent_ = false;
}

void Sequence::stop() {
    // Only a child that has been started and not yet finished needs stopping; later ones have not
    // begun.
    if (runningCurrent_ && next_ < actions_.size()) actions_[next_]->stop();
    runningCurrent_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = target_;
    // At the end, now is put a second past the total, so rounding in the summed starts cannot
    // leave a last child unfinished.
    const double now = t >= 1.f ? double(duration_) + 1.0 : double(t) * duration_;
    // Finish every action whose time is over (instant ones when their turn comes), then advance
    // the one in progress.
    while (next_ < actions_.size() && target_ == target) {
        FiniteTimeAction* action = actions_[next_];
        const double start = starts_[next_];
        const double end = start + action->getDuration();
        const bool instant = action->getDuration() <= 0.f;
        // An instant child has start equal to end, so it falls through and is finished as soon as
        // its start is reached.
        if (now < start || (!instant && now < end && t < 1.f)) {
            if (now >= start) {
                if (!runningCurrent_) {
                    action->startWithTarget(target);
                    runningCurrent_ = true;
                }
                action->update(float((now - start) / action->getDuration()));
            }
            return;
        }
        if (!runningCurrent_) action->startWithTarget(target);
        // The position moves on before the child's last update, because that update may stop this
        // sequence: stop() then leaves this child to the call below, and the cleared target_ ends
        // the loop.
        runningCurrent_ = false;
        ++next_;
        action->update(1.f);
        action->stop();
    }
}

// --- Spawn ---

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createAutoreleased<Spawn>(std::vector<FiniteTimeAction*>(actions));
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.f;
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("actions: a spawn was given a null action");
            return false;
        }
    }
    for (FiniteTimeAction* action : actions) {
        action->retain();
        actions_.push_back(action);
        longest = std::max(longest, action->getDuration());
    }
    // One flag per child records that it has had its final update and stop, so neither is
    // repeated.
    finished_.assign(actions_.size(), false);
    return ActionInterval::init(longest);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* action : actions_) action->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        actions_[i]->startWithTarget(target);
        finished_[i] = false;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

// Gives each child progress over its own duration. With children of 1 s and 2 s, t = 0.5 gives now
// = 1.0: the first finishes and the second gets 0.5. Instant children finish on the first update,
// and t = 1 finishes whatever is left.
void Spawn::update(float t) {
    const double now = double(t) * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i];
        const float d = action->getDuration();
        if (t >= 1.f || d <= 0.f || now >= d) {
            // Set before the update, so that if the child stops this spawn from within, stop()
            // does not stop the child as well.
            finished_[i] = true;
            action->update(1.f);
            action->stop();
        } else {
            action->update(float(now / d));
        }
    }
}

// --- CallFunc ---

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return ActionInstant::init();
}

void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an empty one is skipped.
    if (function_) function_();
}

// --- EaseBackOut ---

EaseBackOut* EaseBackOut::create(ActionInterval* inner) { return createAutoreleased<EaseBackOut>(inner); }

bool EaseBackOut::init(ActionInterval* inner) {
    if (!inner) {
        log("actions: an ease was given a null action");
        return false;
    }
    inner_ = inner;
    inner_->retain();
    return ActionInterval::init(inner->getDuration());
}

EaseBackOut::~EaseBackOut() {
    // inner_ is still null when init() refused a null action.
    if (inner_) inner_->release();
}

void EaseBackOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action must be started too, since its own start value and target are set there.
    inner_->startWithTarget(target);
}

void EaseBackOut::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void EaseBackOut::update(float t) {
    if (t >= 1.f) {
        inner_->update(1.f);
        return;
    }
    constexpr float kOvershoot = 1.70158f;
    const float u = t - 1.f;
    // A cubic in u = t - 1 that runs from 0 at t = 0 to 1 at t = 1 but passes 1 on the way: at t =
    // 0.5, u is -0.5 and the result is 0.25 * 0.351 + 1, about 1.088, so the inner action goes
    // some 9% beyond its end before coming back.
    inner_->update(u * u * ((kOvershoot + 1.f) * u + kOvershoot) + 1.f);
}

}  // namespace engine
