/*
 * Builds, applies, inverts and multiplies affine transforms, returning a new value each time. The
 * matrix columns are (a, b), (c, d) and the offset (tx, ty); rotation, inverse and product all
 * depend on that layout as apply reads it.
 */
#include "engine/core/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

AffineTransform AffineTransform::translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

AffineTransform AffineTransform::scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    // Exact values for the quarter turns keep turned boxes free of rounding noise.
    const double turns = degrees / 90.0;
    float c, s;
    if (turns == std::floor(turns)) {
        static constexpr float kCos[4] = {1, 0, -1, 0};
        static constexpr float kSin[4] = {0, 1, 0, -1};
        // The remainder of a negative number is negative in C++, hence the added 4: -90 degrees
        // gives turns -1, then -1 + 4 = 3, so cosine 0 and sine -1.
        const int quarter = ((int(turns) % 4) + 4) % 4;
        c = kCos[quarter];
        s = kSin[quarter];
    } else {
        const double radians = degrees * std::numbers::pi / 180.0;
        c = float(std::cos(radians));
        s = float(std::sin(radians));
    }
    // Clockwise in a y-up space: (1, 0) goes to (cos, -sin).
    return {c, -s, s, c, 0, 0};
}

Vec2 AffineTransform::apply(Vec2 p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Rect AffineTransform::apply(const Rect& r) const {
    // A rotation or mirroring can make any corner the extreme one, so all four are mapped. Turned
    // clockwise by 90, the box (0, 0, 2, 1) becomes (0, -2, 1, 2).
    const Vec2 corners[4] = {apply(Vec2(r.getMinX(), r.getMinY())),
                             apply(Vec2(r.getMaxX(), r.getMinY())),
                             apply(Vec2(r.getMinX(), r.getMaxY())),
                             apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverse() const {
    const float determinant = a * d - b * c;
    if (determinant == 0.f) return {0, 0, 0, 0, 0, 0};  // a flattened node maps nothing back
    const float inv = 1.f / determinant;
    // The offset is the negated original offset passed through the inverted matrix: for scale 2
    // and tx 10 it is -5, so 3 goes to 16 and back to 8 - 5 = 3.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

AffineTransform operator*(const AffineTransform& outer, const AffineTransform& inner) {
    // The inner offset passes through the outer matrix, so order matters: scale 2 times
    // translation 3 gives tx 6, the reverse gives 3.
    return {outer.a * inner.a + outer.c * inner.b,
            outer.b * inner.a + outer.d * inner.b,
            outer.a * inner.c + outer.c * inner.d,
            outer.b * inner.c + outer.d * inner.d,
            outer.a * inner.tx + outer.c * inner.ty + outer.tx,
            outer.b * inner.tx + outer.d * inner.ty + outer.ty};
}

}  // namespace engine
