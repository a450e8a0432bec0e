/*
 * Turns frame times into progress: step() moves the clock and hands update() a fraction, and
 * isDone() is meant to be read after that step.
 */
#include "engine/actions/action.h"

#include <algorithm>

namespace engine {

namespace {
// Frame times are floats added up in double; this keeps 60 steps of 1/60 s equal to 1.0 s.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

bool ActionInterval::init(float duration) {
    duration_ = std::max(duration, 0.f);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    firstTick_ = true;
}

// The first-tick test keeps a zero-length action from counting as done before it has been stepped
// once.
bool ActionInterval::isDone() const { return !firstTick_ && elapsed_ >= duration_ - kTimeTolerance; }

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0.0;
    } else {
        elapsed_ += dt;
    }
    float t = 1.f;
    // Once isDone() holds, t stays exactly 1, which subclasses compare against to land on their
    // end value; zero durations never reach the division.
    if (!isDone() && duration_ > 0.f) t = std::clamp(float(elapsed_ / duration_), 0.f, 1.f);
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.f);
}

}  // namespace engine
