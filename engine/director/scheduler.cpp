/*
 * Keeps per-frame updates and keyed timers in two vectors and runs them from update().
 * Unscheduling only marks an entry as removed; lookups skip marked entries, and the outermost
 * update() erases them at its end. That lets callbacks schedule and unschedule freely while the
 * vectors are being walked. Entries hold plain node pointers, so a node must be unscheduled before
 * it is freed.
 */
#include "engine/director/scheduler.h"

#include <algorithm>

#include "engine/core/ref.h"
#include "engine/scene/node.h"

namespace engine {

namespace {
constexpr double kTimeTolerance = 1e-6;
}  // namespace

void Scheduler::schedule(Callback callback, Node* target, const std::string& key, float interval,
                         unsigned repeat, float delay) {
    if (!target || !callback) return;
    for (Timer& timer : timers_) {
        if (!timer.removed && timer.target == target && timer.key == key) {
            // Same key again: only the interval changes, as a timer keeps its clock.
            timer.interval = interval;
            timer.callback = std::move(callback);
            return;
        }
    }
    // A positive delay replaces the interval for the first call only: delay 2 and interval 0.5
    // fire when the clock reaches 2, then every 0.5 s.
    timers_.push_back({target, key, std::move(callback), std::max(interval, 0.f), repeat,
                       std::max(delay, 0.f), 0.0, false, delay <= 0.f, 0, false});
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    for (Timer& timer : timers_)
        if (timer.target == target && timer.key == key) timer.removed = true;
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return !timer.removed && timer.target == target && timer.key == key;
    });
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    for (const Update& update : updates_)
        if (!update.removed && update.target == target) return;
    updates_.push_back({target, false, false});
}

void Scheduler::unscheduleUpdate(const Node* target) {
    for (Update& update : updates_)
        if (update.target == target) update.removed = true;
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    unscheduleUpdate(target);
    for (Timer& timer : timers_)
        if (timer.target == target) timer.removed = true;
}

void Scheduler::unscheduleAll() {
    for (Timer& timer : timers_) timer.removed = true;
    for (Update& update : updates_) update.removed = true;
    // During an update the loops still index these vectors, so the entries stay marked until it
    // ends.
    if (!updating_) {
        timers_.clear();
        updates_.clear();
    }
}

std::size_t Scheduler::timerCount() const {
    return std::size_t(std::count_if(timers_.begin(), timers_.end(),
                                     [](const Timer& timer) { return !timer.removed; }));
}

void Scheduler::update(float dt) {
    const bool nested = updating_;
    updating_ = true;

    // Per-frame updates, from the frame after they were asked for.
    const std::size_t updateCount = updates_.size();
    // The count is taken beforehand, so entries added by a callback wait for the next pass. The
    // removed flag is tested first because a removed entry's node may be gone.
    for (std::size_t i = 0; i < updateCount; ++i) {
        if (updates_[i].removed || !updates_[i].target->isRunning()) continue;
        if (!updates_[i].started) {
            updates_[i].started = true;
            continue;
        }
        // Holds the node through the call, which might otherwise release it.
        RefPtr<Node> target(updates_[i].target);
        target->update(dt);
    }

    // Timers, in the order they were scheduled. The callback is copied out: it may unschedule
    // itself (or schedule more, which grows the vector).
    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        if (timers_[i].removed || !timers_[i].target->isRunning()) continue;
        Timer* timer = &timers_[i];
        if (!timer->started) {
            timer->started = true;
            timer->elapsed = 0.0;
            continue;
        }
        timer->elapsed += dt;
        const double due = timer->delayDone ? timer->interval : timer->delay;
        // The tolerance keeps a rounded sum of frame times that falls just short of the due time
        // from costing an extra frame.
        if (timer->elapsed < due - kTimeTolerance) continue;

        RefPtr<Node> target(timer->target);
        const float elapsed = float(timer->elapsed);
        // The clock restarts at 0 and drops the overshoot: interval 0.05 with 0.02 s frames fires
        // at 0.06 and passes 0.06. All timer state is written before the callback, which may move
        // the vector and leave `timer` dangling.
        timer->elapsed = 0.0;
        timer->delayDone = true;
        // With repeat 2 the counts 0, 1 and 2 each give a call, and the third is the last.
        const bool last = timer->repeat != kRepeatForever && timer->timesExecuted >= timer->repeat;
        ++timer->timesExecuted;
        if (last) timer->removed = true;
        Callback callback = timer->callback;
        callback(elapsed);
    }

    // A nested update must not erase, as that would shift the entries under the outer loop's
    // index.
    updating_ = nested;
    if (!updating_) {
        std::erase_if(timers_, [](const Timer& timer) { return timer.removed; });
        std::erase_if(updates_, [](const Update& update) { return update.removed; });
    }
}

}  // namespace engine
