#include "engine/director/frame_clock.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {
constexpr double kNominalFrame = 1.0 / 60;
// A stall (a breakpoint, a suspended window) must not fast-forward the game.
constexpr double kLongestFrame = 0.25;
}  // namespace

FrameClock& FrameClock::instance() {
    static FrameClock clock;
    return clock;
}

float FrameClock::tick() {
    if (fixedStep_ > 0.0) return float(fixedStep_);
    const double now = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    if (last_ < 0.0) {
        last_ = now;
        return float(kNominalFrame);
    }
    const double dt = std::clamp(now - last_, 0.0, kLongestFrame);
    last_ = now;
    return float(dt);
}

void FrameClock::reset() { last_ = -1.0; }

}  // namespace engine
