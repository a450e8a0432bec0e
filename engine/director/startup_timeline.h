#pragma once
// Where start-up goes: the moments from the host's main to the first drawn frame, each named by
// what had just ended. The host, the launch and the texture cache mark them; the director closes
// the timeline with the first frame it draws, and later marks are ignored, so that the same
// calls cost nothing once the game runs. One per process, used on the drawing thread only.
#include <chrono>
#include <string>
#include <vector>

namespace engine {

class StartupTimeline {
public:
    using Clock = std::chrono::steady_clock;
    struct Moment {
        std::string what;
        Clock::time_point at;
    };

    static StartupTimeline& instance();

    // The origin of the figures (the host's main); without it, the first mark is the origin.
    void begin();
    // Records that `what` has just ended, while the first frame is still to come (and fewer than
    // kMostMoments are marked).
    void mark(std::string what);
    static constexpr std::size_t kMostMoments = 64;
    // The first frame has been drawn: marks it and ends the timeline.
    void finish();
    bool finished() const { return finished_; }
    const std::vector<Moment>& moments() const { return moments_; }

    // Milliseconds from the origin to the moment named `what`; negative when it is not marked.
    double millisecondsTo(const std::string& what) const;
    // "start-up (ms from main): JVM created 36.0 (+36.0), ..., first frame drawn 70.0 (+3.1)".
    std::string describe() const;

    // Forgets everything (tests).
    void reset();

private:
    void record(std::string what);

    Clock::time_point origin_{};
    bool begun_ = false;
    bool finished_ = false;
    std::vector<Moment> moments_;
};

}  // namespace engine
