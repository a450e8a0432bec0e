/*
 * Plain value types that are copied whole and compared member by member. Rect is built from a Vec2
 * and a Size and derives its edges on demand, while AffineTransform carries points and boxes
 * between coordinate spaces. Defaults differ: points, sizes and rectangles start at zero, Color3B
 * at white, Color4B at transparent black and the transform at identity.
 */
#pragma once
// Points, sizes, rectangles, colours and 2D affine transforms in design points
// (origin bottom left, y up).
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact float comparison: values that differ by rounding are unequal, and a NaN makes a point
    // unequal to itself.
    constexpr bool operator==(const Vec2&) const = default;
};

struct Size {
    float width = 0.f;
    float height = 0.f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr float getMinX() const { return origin.x; }
    // Derived without sorting the edges: a negative width puts the maximum left of the minimum,
    // and containsPoint is then false for every point.
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    // Edges count as inside.
    constexpr bool containsPoint(Vec2 p) const {
        // Neighbours sharing an edge both contain the points on it, and a rectangle of zero size
        // still contains its origin.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    // Only declared here, because the type is still incomplete inside its own body; the constexpr
    // definitions follow it.
    static const Color3B WHITE, BLACK, RED, YELLOW;
};
// Inline lets each source file that includes this header carry the definition without a clash at
// link time.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};

struct Color4B {
    // Alpha starts at 0, so {255, 0, 0} is a fully transparent red; opaque colours must give 255.
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4B&) const = default;
};

// x' = a*x + c*y + tx,  y' = b*x + d*y + ty
struct AffineTransform {
    // These defaults are what identity() returns. Brace lists fill the matrix by columns, so {a,
    // b} is where (1, 0) lands before the offset.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y);
    static AffineTransform scale(float sx, float sy);
    // Clockwise by `degrees`, the engine's sense of rotation.
    static AffineTransform rotationClockwise(float degrees);

    Vec2 apply(Vec2 p) const;
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;
    // With a determinant of exactly zero the result is all zeros and sends every point to the
    // origin.
    AffineTransform inverse() const;
    bool operator==(const AffineTransform&) const = default;
};

// outer * inner: apply `inner` first, then `outer`.
AffineTransform operator*(const AffineTransform& outer, const AffineTransform& inner);

}  // namespace engine
