#pragma once
#include "engine/core/geometry.h"

namespace engine {

// One finger. Locations "in view" are the surface's pixels, origin top left, y down.
class Touch {
public:
    Touch(int id, Vec2 viewLocation) : id_(id), start_(viewLocation), previous_(viewLocation), current_(viewLocation) {}
    int getId() const { return id_; }
    Vec2 getLocationInView() const { return current_; }
    Vec2 getPreviousLocationInView() const { return previous_; }
    Vec2 getStartLocationInView() const { return start_; }
    // In the director's GL coordinates (design points, origin bottom left).
    Vec2 getLocation() const;
    void moveTo(Vec2 viewLocation) { previous_ = current_; current_ = viewLocation; }

private:
    int id_;
    Vec2 start_, previous_, current_;
};

}  // namespace engine
