#pragma once
// Where a tap reaches one object of a running level and nothing the touch handler tests before
// it: the hint and pause buttons, the pause panel's sprites and the objects earlier in record
// order. The boxes are the nodes' own, so the generated pictures' real sizes decide.
#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/scene/sprite.h"
#include "level/level_scene.h"

// Readable failure messages for points and sizes.
namespace engine {
inline void PrintTo(const Vec2& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
}  // namespace engine

namespace levelstest {

using engine::Rect;
using engine::Vec2;

// The overlap of two boxes, or nullopt when they do not meet.
inline std::optional<Rect> intersection(const Rect& a, const Rect& b) {
    const float x0 = std::fmax(a.getMinX(), b.getMinX()), x1 = std::fmin(a.getMaxX(), b.getMaxX());
    const float y0 = std::fmax(a.getMinY(), b.getMinY()), y1 = std::fmin(a.getMaxY(), b.getMaxY());
    if (x0 > x1 || y0 > y1) return std::nullopt;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// The boxes the touch handler tests before the objects, in its order.
inline std::vector<Rect> controlBoxes(const LevelScene* level) {
    return {level->hintButton()->getBoundingBox(), level->pauseButton()->getBoundingBox(),
            level->pauseResume()->getBoundingBox(), level->pauseHome()->getBoundingBox(),
            level->pauseRestart()->getBoundingBox()};
}

// The point of `area` nearest its middle that lies at least a point away from its edges and
// from every blocker, on whole design points; nullopt when there is none.
inline std::optional<Vec2> freePoint(const Rect& area, const std::vector<Rect>& blockers) {
    std::optional<Vec2> best;
    float bestDistance = 0;
    const Vec2 middle{area.getMidX(), area.getMidY()};
    for (float y = std::ceil(area.getMinY() + 1); y <= area.getMaxY() - 1; ++y) {
        for (float x = std::ceil(area.getMinX() + 1); x <= area.getMaxX() - 1; ++x) {
            bool clear = true;
            for (const Rect& b : blockers) {
                if (x >= b.getMinX() - 1 && x <= b.getMaxX() + 1 && y >= b.getMinY() - 1 &&
                    y <= b.getMaxY() + 1) {
                    clear = false;
                    break;
                }
            }
            if (!clear) continue;
            const float distance = std::hypot(x - middle.x, y - middle.y);
            if (!best || distance < bestDistance) {
                best = Vec2{x, y};
                bestDistance = distance;
            }
        }
    }
    return best;
}

// A point that finds object i (0-based) now: inside its box, outside the controls and the
// current boxes of objects 0 to i − 1, found or not (a found object still takes the touch while
// its picture covers the point).
inline std::optional<Vec2> pointFor(const LevelScene* level, int i) {
    std::vector<Rect> blockers = controlBoxes(level);
    for (int k = 0; k < i; ++k) blockers.push_back(level->object(k)->getBoundingBox());
    return freePoint(level->object(i)->getBoundingBox(), blockers);
}

}  // namespace levelstest
