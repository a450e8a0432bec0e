/*
 * Collects named time points on a steady clock and reports them relative to an origin. begin() or,
 * failing that, the first record sets the origin; finish() adds the closing moment and shuts out
 * later marks until reset().
 */
#include "engine/director/startup_timeline.h"

#include <cstdio>

namespace engine {

namespace {
constexpr const char* kFirstFrame = "first frame drawn";

double milliseconds(StartupTimeline::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
}  // namespace

StartupTimeline& StartupTimeline::instance() {
    static StartupTimeline timeline;
    return timeline;
}

void StartupTimeline::begin() {
    // A late begin() is ignored, so the origin cannot move past moments already recorded.
    if (begun_ || finished_) return;
    begun_ = true;
    origin_ = Clock::now();
}

void StartupTimeline::mark(std::string what) {
    // A process that draws no frame (a test building screens) would mark without end.
    if (finished_ || moments_.size() >= kMostMoments) return;
    record(std::move(what));
}

void StartupTimeline::finish() {
    if (finished_) return;
    // Goes straight to record(), so the closing moment is stored even when kMostMoments marks are
    // already there.
    record(kFirstFrame);
    finished_ = true;
}

void StartupTimeline::record(std::string what) {
    // The time is read before the list can grow, so an allocation here does not count towards this
    // moment.
    const Clock::time_point now = Clock::now();
    if (!begun_) {
        begun_ = true;
        origin_ = now;
    }
    moments_.push_back({std::move(what), now});
}

double StartupTimeline::millisecondsTo(const std::string& what) const {
    // If a name was marked twice, the first moment counts.
    for (const Moment& moment : moments_)
        if (moment.what == what) return milliseconds(moment.at - origin_);
    return -1;
}

std::string StartupTimeline::describe() const {
    if (moments_.empty()) return "start-up: nothing marked";
    std::string text = "start-up (ms from main):";
    Clock::time_point last = origin_;
    char figure[64];
    for (std::size_t i = 0; i < moments_.size(); ++i) {
        const Moment& moment = moments_[i];
        // Moments at 36 and 70 ms print as 36.0 (+36.0) and 70.0 (+34.0): total first, then the
        // step since the previous one.
        std::snprintf(figure, sizeof figure, " %.1f (+%.1f)", milliseconds(moment.at - origin_),
                      milliseconds(moment.at - last));
        text += i ? ", " : " ";
        text += moment.what;
        text += figure;
        last = moment.at;
    }
    return text;
}

void StartupTimeline::reset() { *this = StartupTimeline(); }

}  // namespace engine
