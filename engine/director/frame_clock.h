#pragma once
// The host's frame clock. Headless runs and tests step it by exactly 1/60 s, so actions end on
// exact frames and a replay is repeatable; a windowed run takes the real time between frames.
namespace engine {

class FrameClock {
public:
    static FrameClock& instance();

    // Every tick is exactly `seconds` long; 0 returns to real time.
    void setFixedStep(double seconds) { fixedStep_ = seconds; }
    double getFixedStep() const { return fixedStep_; }
    // Seconds since the previous tick (real time is capped at 0.25 s, and the first tick is one
    // nominal frame long).
    float tick();
    void reset();

private:
    double fixedStep_ = 0.0;
    double last_ = -1.0;
};

}  // namespace engine
