/*
 * Draws a set of objects from geometric shapes, one function for each, onto a square canvas. Each
 * shape is a distance function, negative inside, and these combine by simple rules: the smaller of
 * two joins them, the larger keeps what they share, and a negated one cuts away. `part` turns such
 * a function into a rimmed, shaded piece, and pieces painted later cover earlier ones, so the
 * order within a function matters. drawShape is the way in and picks the function for the
 * requested shape. Nothing here is random, so a shape comes out the same on each call.
 */
#include "assets/generator/shapes.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {

// The drawings use plain pixel coordinates that do not follow this value. A change to kShapeSide
// would alter the canvas around them but not their size.
constexpr float kSide = kShapeSide;
// The rim is added outside a part's shape, so a part needs this much free space around it on the
// canvas.
constexpr float kEdge = 2.5f;  // the darker rim around every part
constexpr float kPi = 3.14159265f;

const Colour kSteelLight = fromHex(0xe4e9ee), kSteelDark = fromHex(0x77838f), kSteelEdge = fromHex(0x3c4650);
const Colour kWoodLight = fromHex(0xd49a5a), kWoodDark = fromHex(0x8a5526), kWoodEdge = fromHex(0x4a2a10);
const Colour kGoldLight = fromHex(0xffe27a), kGoldDark = fromHex(0xc98b12), kGoldEdge = fromHex(0x7a4e05);

// A part of a drawn thing: its rim in `edge`, then its face painted by `paint`.
template <class Distance, class Paint>
void part(Canvas& c, Distance distance, Paint paint, Colour edge) {
    // Subtracting a constant from a distance grows the shape by that amount. The grown shape is
    // filled first and the face then covers its middle, leaving 2.5 pixels of rim visible.
    c.fill(0, 0, kSide, kSide, [&](float x, float y) { return distance(x, y) - kEdge; },
           [&](float, float) { return edge; });
    c.fill(0, 0, kSide, kSide, distance, paint);
}

// Lit from the top left: light at y0, dark at y1.
auto fromTop(Colour light, Colour dark, float y0, float y1) {
    // The values are captured by copy, because the returned function is used after this call has
    // ended.
    return [=](float, float y) { return mix(light, dark, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}

// `radius` is the middle of the band: a radius of 20 with a width of 7 covers 16.5 to 23.5 from
// the centre.
float ringDistance(float x, float y, float cx, float cy, float radius, float width) {
    return std::fabs(std::hypot(x - cx, y - cy) - radius) - width / 2;
}

float boxDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius = 0) {
    return roundedBoxDistance(x, y, cx, cy, halfW, halfH, radius);
}

// A bar from a to b whose radius runs from ra to rb.
float taperedDistance(float x, float y, float ax, float ay, float bx, float by, float ra, float rb) {
    const float ex = bx - ax, ey = by - ay, vx = x - ax, vy = y - ay;
    // The share of the way from a to b nearest to the point, held between 0 and 1 so that the ends
    // are round. The two ends must not coincide, or the divisor is zero.
    const float t = std::clamp((vx * ex + vy * ey) / (ex * ex + ey * ey), 0.f, 1.f);
    return std::hypot(vx - ex * t, vy - ey * t) - (ra + (rb - ra) * t);
}

// Coordinates along a line: u from (ox, oy) in the direction `degrees`, v to its right.
struct Frame {
    float ox, oy, c, s;
    Frame(float x, float y, float degrees) : ox(x), oy(y), c(std::cos(degrees * kPi / 180)), s(std::sin(degrees * kPi / 180)) {}
    float u(float x, float y) const { return (x - ox) * c + (y - oy) * s; }
    float v(float x, float y) const { return -(x - ox) * s + (y - oy) * c; }
};

void belt(Canvas& c) {
    const float cy = 66;
    // The strap, its tip rounded, with a stitched line along each side and three holes.
    part(c, [&](float x, float y) { return boxDistance(x, y, 72, cy, 50, 12, 10); },
         fromTop(fromHex(0xa8652e), fromHex(0x6e3c16), cy - 12, cy + 12), kWoodEdge);
    for (float side : {-7.f, 7.f})
        c.fill(20, 0, 118, kSide, [&](float x, float y) {
            // Makes the stitches: in each 6 pixels the first 3.5 give -1 and are painted, the rest
            // give 1 and stay bare.
            const float dash = std::fmod(x, 6.f) < 3.5f ? 0.f : 2.f;
            return std::max(std::fabs(y - (cy + side)) - 0.8f, dash - 1);
        }, [](float, float) { return withAlpha(fromHex(0xe8c49a), 0.8f); });
    for (float x : {90.f, 101.f, 112.f}) c.disc(x, cy, 2.8f, fromHex(0x2b1405));
    // The keeper loop and the buckle with its prong.
    part(c, [&](float x, float y) { return boxDistance(x, y, 50, cy, 4, 15, 2); },
         fromTop(fromHex(0x8a4d20), fromHex(0x552a0c), cy - 15, cy + 15), kWoodEdge);
    // The absolute distance to a box leaves a hollow frame 7 pixels thick, so the strap painted
    // earlier shows through the buckle.
    part(c, [&](float x, float y) { return std::fabs(boxDistance(x, y, 25, cy, 13, 22, 6)) - 3.5f; },
         fromTop(kGoldLight, kGoldDark, cy - 22, cy + 22), kGoldEdge);
    part(c, [&](float x, float y) { return segmentDistance(x, y, 25, cy, 42, cy) - 2.2f; },
         fromTop(kGoldLight, kGoldDark, cy - 3, cy + 3), kGoldEdge);
}

void bowtie(Canvas& c) {
    const Colour navy = fromHex(0x2c4a9e), deep = fromHex(0x17285c);
    auto wings = [](float x, float y) {
        const float left[2][3] = {{16, 16, 60}, {34, 94, 64}};
        const float right[2][3] = {{112, 112, 68}, {34, 94, 64}};
        // Taking 6 off the distance grows each triangle and rounds its corners. The two inner tips
        // at 60 and 68 then overlap in the middle, where the knot is painted over them.
        const float l = triangleDistance(x, y, left[0], left[1]) - 6;
        const float r = triangleDistance(x, y, right[0], right[1]) - 6;
        return std::min(l, r);
    };
    // Darker towards the knot, where the cloth gathers.
    part(c, wings, [&](float x, float) { return mix(navy, deep, std::clamp(1 - std::fabs(x - 64) / 40, 0.f, 1.f) * 0.8f); },
         fromHex(0x0c1638));
    // Polka dots, every other column shifted by half a step.
    c.fill(0, 0, kSide, kSide, [&](float x, float y) {
        // Finds the nearest dot on a grid of 14 pixels. At x 30 the nearest column is 2, which has
        // no shift. At x 44 it is 3, whose dots sit 7 pixels lower.
        const float column = std::round(x / 14), shift = std::fmod(column, 2.f) * 7;
        const float gx = x - 14 * column, gy = (y - shift) - 14 * std::round((y - shift) / 14);
        // Adding 2 to the wings' distance shrinks them, so dots near the border are cut off 2
        // pixels before the rim.
        return std::max(std::hypot(gx, gy) - 3.2f, wings(x, y) + 2);
    }, [](float, float) { return fromHex(0xf4f6ff); });
    part(c, [](float x, float y) { return boxDistance(x, y, 64, 64, 10, 16, 6); },
         fromTop(fromHex(0x3d5fb8), deep, 48, 80), fromHex(0x0c1638));
}

// The shaded groove and the four holes go over the disc, and the soft highlight comes last because
// it lies over all of them.
void button(Canvas& c) {
    part(c, [](float x, float y) { return circleDistance(x, y, 64, 64, 52); },
         fromTop(fromHex(0xf07a6a), fromHex(0xa8322a), 12, 116), fromHex(0x5e1510));
    c.fill(0, 0, kSide, kSide, [](float x, float y) { return ringDistance(x, y, 64, 64, 42, 5); },
           [](float, float) { return withAlpha(fromHex(0x7a1f18), 0.55f); });
    for (float dx : {-12.f, 12.f})
        for (float dy : {-12.f, 12.f}) c.disc(64 + dx, 64 + dy, 6.5f, fromHex(0x4a0e0a));
    c.fill(0, 0, kSide, kSide, [](float x, float y) { return ellipseDistance(x, y, 46, 36, 16, 8); },
           [](float, float) { return withAlpha(Colour{1, 1, 1, 1}, 0.35f); }, 6);
}

void cannon(Canvas& c) {
    const Colour iron = fromHex(0x4b535c), ironDark = fromHex(0x1f2429), edge = fromHex(0x101316);
    // The carriage, then the barrel across it, then the wheel in front.
    part(c, [](float x, float y) {
        const float px[3] = {22, 96, 40}, py[3] = {104, 104, 70};
        return std::min(triangleDistance(x, y, px, py) - 3, boxDistance(x, y, 58, 100, 38, 6, 3));
    }, fromTop(kWoodLight, kWoodDark, 70, 106), kWoodEdge);
    part(c, [](float x, float y) { return taperedDistance(x, y, 26, 78, 110, 36, 16, 12); },
         [&](float x, float y) {
             // The angle follows the barrel's line from (26, 78) to (110, 36), so that the shading
             // runs across the barrel and not straight down. If the barrel's ends move, this angle
             // has to move with them.
             const Frame f(26, 78, -26.6f);
             return mix(fromHex(0x8a949e), ironDark, std::clamp((f.v(x, y) + 14) / 28, 0.f, 1.f));
         }, edge);
    part(c, [](float x, float y) { return circleDistance(x, y, 22, 80, 8); }, fromTop(iron, ironDark, 72, 88), edge);
    part(c, [](float x, float y) { return circleDistance(x, y, 110, 36, 15); }, fromTop(iron, ironDark, 22, 50), edge);
    c.disc(110, 36, 8, fromHex(0x08090a));
    part(c, [](float x, float y) { return ringDistance(x, y, 52, 96, 19, 8); }, fromTop(kWoodLight, kWoodDark, 76, 116),
         kWoodEdge);
    // Six spokes 60 degrees apart. At 16 long they just enter the wheel's band, which begins 15
    // from the centre, and the hub painted next hides where they meet.
    for (int i = 0; i < 6; ++i) {
        const float a = i * kPi / 3;
        c.capsule(52, 96, 52 + std::cos(a) * 16, 96 + std::sin(a) * 16, 2.5f, kWoodDark);
    }
    part(c, [](float x, float y) { return circleDistance(x, y, 52, 96, 5); }, fromTop(kSteelLight, kSteelDark, 91, 101),
         kSteelEdge);
}

void earring(Canvas& c) {
    part(c, [](float x, float y) { return ringDistance(x, y, 64, 34, 20, 7); }, fromTop(kGoldLight, kGoldDark, 12, 56),
         kGoldEdge);
    // This bead bridges the ring's lowest point and the tip of the drop, which ends at y 62, so
    // the three parts hang together.
    part(c, [](float x, float y) { return circleDistance(x, y, 64, 59, 5); }, fromTop(kGoldLight, kGoldDark, 54, 64),
         kGoldEdge);
    // A drop of turquoise: a disc drawn up to a point.
    auto drop = [](float x, float y) {
        // The triangle's lower corners lie 19 to each side of the middle, just within the disc,
        // which is about 19.6 wide to each side at that height. The outline therefore runs from
        // disc to point without a corner sticking out.
        const float px[3] = {45, 83, 64}, py[3] = {92, 92, 62};
        return std::min(circleDistance(x, y, 64, 96, 20), triangleDistance(x, y, px, py));
    };
    part(c, drop, [](float x, float y) {
        return mix(fromHex(0x9ff3ff), fromHex(0x0c7f9c), std::clamp(std::hypot(x - 56, y - 84) / 40, 0.f, 1.f));
    }, fromHex(0x064456));
    c.fill(0, 0, kSide, kSide, [](float x, float y) { return ellipseDistance(x, y, 57, 90, 5, 8); },
           [](float, float) { return withAlpha(Colour{1, 1, 1, 1}, 0.75f); }, 2);
}

void gramophone(Canvas& c) {
    // The cabinet with the record on top.
    part(c, [](float x, float y) { return boxDistance(x, y, 46, 102, 36, 16, 4); }, fromTop(kWoodLight, kWoodDark, 86, 118),
         kWoodEdge);
    part(c, [](float x, float y) { return ellipseDistance(x, y, 44, 86, 30, 6); },
         [](float, float) { return fromHex(0x1c1c1c); }, fromHex(0x000000));
    c.fill(0, 0, kSide, kSide, [](float x, float y) { return ellipseDistance(x, y, 44, 86, 7, 2); },
           [](float, float) { return fromHex(0xd03030); });
    // The horn flares from the tone arm up to its wide mouth.
    auto horn = [](float x, float y) {
        const float ax = 58, ay = 82, bx = 98, by = 30;
        const float ex = bx - ax, ey = by - ay, vx = x - ax, vy = y - ay;
        const float t = std::clamp((vx * ex + vy * ey) / (ex * ex + ey * ey), 0.f, 1.f);
        // A line distance whose thickness grows with the cube of the way along it. The radius is 4
        // at the tone arm, only 7 halfway and 28 at the mouth, which gives the late, sudden flare.
        return std::hypot(vx - ex * t, vy - ey * t) - (4 + 24 * t * t * t);
    };
    part(c, horn, [](float x, float y) {
        // The frame is laid along the horn, from its narrow end towards the mouth, so that v
        // measures across it for the shading. Its angle must match the horn's end points above.
        const Frame f(58, 82, -52.4f);
        return mix(kGoldLight, kGoldDark, std::clamp(0.5f + f.v(x, y) / 40, 0.f, 1.f));
    }, kGoldEdge);
    c.fill(0, 0, kSide, kSide, [](float x, float y) { return circleDistance(x, y, 100, 28, 19); },
           [](float x, float y) { return mix(fromHex(0x8a5a08), fromHex(0x4a2c02), std::clamp(std::hypot(x - 94, y - 34) / 24, 0.f, 1.f)); });
    c.capsule(58, 82, 40, 84, 2.5f, kSteelEdge);
}

void greenPearl(Canvas& c) {
    part(c, [](float x, float y) { return circleDistance(x, y, 64, 66, 48); }, [](float x, float y) {
        // The light tone is centred at (46, 46), up and to the left of the pearl's middle, so the
        // shading looks lit from there. The white glint below uses the same point.
        return mix(fromHex(0xc8ffd8), fromHex(0x0f6a2e), std::clamp(std::hypot(x - 46, y - 46) / 90, 0.f, 1.f));
    }, fromHex(0x08401a));
    c.fill(0, 0, kSide, kSide, [](float x, float y) { return ringDistance(x, y, 64, 66, 44, 3); },
           [](float, float y) { return withAlpha(fromHex(0x9ff5b8), std::clamp((y - 70) / 40, 0.f, 0.6f)); }, 3);
    c.disc(46, 46, 9, withAlpha(Colour{1, 1, 1, 1}, 0.9f), 6);
}

void gunnySack(Canvas& c) {
    const Colour burlap = fromHex(0xd9b57a), shade = fromHex(0x9a7440);
    // Body, neck and the frill above it are joined into one shape, so they share a single rim with
    // no lines between them. The frill is a triangle standing on its point, which spreads the
    // cloth above the tie.
    auto sack = [](float x, float y) {
        const float body = ellipseDistance(x, y, 64, 84, 46, 38);
        const float neck = boxDistance(x, y, 64, 40, 15, 14, 6);
        const float px[3] = {40, 88, 64}, py[3] = {14, 14, 42};
        const float frill = triangleDistance(x, y, px, py) - 3;
        return std::min({body, neck, frill});
    };
    // Woven: faint threads both ways, darker to the lower right.
    part(c, sack, [&](float x, float y) {
        // Two waves, one in each direction, repeat about every 4.8 pixels. Their sum can be
        // negative, and only its positive half is used for darkening, at most 0.14.
        const float weave = 0.07f * (std::sin(x * 1.3f) + std::sin(y * 1.3f));
        return darken(mix(burlap, shade, std::clamp((x + y - 90) / 120, 0.f, 1.f)), std::max(0.f, weave));
    }, fromHex(0x5a4020));
    part(c, [](float x, float y) { return boxDistance(x, y, 64, 42, 19, 4, 3); },
         fromTop(fromHex(0x9a6a3a), fromHex(0x5e3a18), 38, 46), kWoodEdge);
    part(c, [](float x, float y) { return boxDistance(x, y, 82, 92, 11, 10, 2); },
         fromTop(fromHex(0xb08850), fromHex(0x86602e), 82, 102), fromHex(0x6a4a22));
}

void handcuffs(Canvas& c) {
    auto steel = [](float y0, float y1) { return fromTop(kSteelLight, kSteelDark, y0, y1); };
    // The three links are painted one after another, so each slightly overlaps the one before it.
    // The chain comes before the cuffs, whose lock boxes cover it where they meet.
    for (float x : {50.f, 64.f, 78.f})
        part(c, [x](float px, float py) { return ringDistance(px, py, x, 40, 6, 3); }, steel(32, 48), kSteelEdge);
    struct Cuff {
        float x, y;
    };
    for (const Cuff cuff : {Cuff{36, 80}, Cuff{92, 80}}) {
        // Both cuffs use the same measures relative to their own centre, the shading included, so
        // they look alike wherever they are placed.
        part(c, [cuff](float x, float y) { return ringDistance(x, y, cuff.x, cuff.y, 22, 9); }, steel(cuff.y - 26, cuff.y + 26),
             kSteelEdge);
        part(c, [cuff](float x, float y) { return boxDistance(x, y, cuff.x, cuff.y - 24, 10, 8, 3); },
             steel(cuff.y - 32, cuff.y - 16), kSteelEdge);
        c.disc(cuff.x, cuff.y - 24, 2.5f, kSteelEdge);
    }
}

void hanger(Canvas& c) {
    // The hook: a ring open at its lower left, running down into the stem.
    part(c, [](float x, float y) {
        const float ring = ringDistance(x, y, 64, 24, 11, 6);
        // Positive only in the lower left quarter, where it grows with the depth into it and so
        // cuts the ring open. The very low value elsewhere never wins the maximum below and leaves
        // the ring as it is.
        const float open = (x < 64 && y > 24) ? std::min(64 - x, y - 24) : -1e9f;
        return std::max(ring, open);
    }, fromTop(kSteelLight, kSteelDark, 10, 40), kSteelEdge);
    // The stem begins at the ring's rightmost point, (75, 24). Its lower end is painted before the
    // wood, which then covers the joint.
    part(c, [](float x, float y) { return segmentDistance(x, y, 75, 24, 64, 46) - 3; },
         fromTop(kSteelLight, kSteelDark, 20, 48), kSteelEdge);
    part(c, [](float x, float y) {
        const float d = std::min({segmentDistance(x, y, 64, 44, 10, 96), segmentDistance(x, y, 64, 44, 118, 96),
                                  segmentDistance(x, y, 10, 96, 118, 96)});
        return d - 4.5f;
    }, fromTop(kWoodLight, kWoodDark, 40, 102), kWoodEdge);
}

void harmonica(Canvas& c) {
    part(c, [](float x, float y) { return boxDistance(x, y, 64, 64, 56, 21, 6); }, fromTop(kSteelLight, kSteelDark, 42, 86),
         kSteelEdge);
    part(c, [](float x, float y) { return boxDistance(x, y, 64, 64, 52, 7, 2); },
         fromTop(fromHex(0xe0503a), fromHex(0x8e1e12), 57, 71), fromHex(0x4e0c06));
    for (int i = 0; i < 10; ++i) {
        // Ten holes, 10 pixels apart and evenly placed around the middle at 64. The offset of 4.5
        // puts the first at 19 and the last at 109, inside the red strip.
        const float x = 64 + (i - 4.5f) * 10;
        c.roundedBox(x, 64, 3, 3.5f, 1, fromHex(0x140404));
    }
    for (float y : {50.f, 78.f})
        c.fill(0, 0, kSide, kSide, [y](float px, float py) { return std::max(std::fabs(py - y) - 0.8f, std::fabs(px - 64) - 46); },
               [](float, float) { return withAlpha(kSteelEdge, 0.5f); });
}

void horseshoe(Canvas& c) {
    // Open at the top, for luck: the lower half of a ring with straight arms.
    const float cx = 64, cy = 62, radius = 38, width = 20;
    auto shoe = [&](float x, float y) {
        // The second term is positive above the centre line and cuts away the upper half of the
        // ring.
        const float arc = std::max(ringDistance(x, y, cx, cy, radius, width), cy - y);
        // The arms run from y 21 to 63 and so reach 1 pixel into the lower half, which begins at
        // 62. The overlap avoids a seam between arms and arc.
        const float arms = std::min(boxDistance(x, y, cx - radius, cy - 20, width / 2, 21, 3),
                                    boxDistance(x, y, cx + radius, cy - 20, width / 2, 21, 3));
        return std::min(arc, arms);
    };
    part(c, shoe, fromTop(kSteelLight, kSteelDark, 18, 110), kSteelEdge);
    for (int i = 0; i < 7; ++i) {
        // The half step keeps the seven holes evenly spread and away from both ends of the arc,
        // from about 13 to 167 degrees. With y growing downwards these angles lie in the lower
        // half.
        const float a = kPi * (i + 0.5f) / 7;  // along the lower arc
        c.roundedBox(cx + std::cos(a) * radius, cy + std::sin(a) * radius, 2.2f, 2.2f, 1, fromHex(0x2a3038));
    }
    for (float x : {cx - radius, cx + radius})
        for (float y : {cy - 8, cy - 28}) c.roundedBox(x, y, 2.2f, 2.2f, 1, fromHex(0x2a3038));
}

void iron(Canvas& c) {
    // Side view, point to the left.
    part(c, [](float x, float y) { return boxDistance(x, y, 66, 97, 54, 5, 3); },
         fromTop(kSteelLight, kSteelDark, 92, 102), kSteelEdge);
    part(c, [](float x, float y) {
        const float px[3] = {12, 64, 64}, py[3] = {93, 56, 93};
        // The triangle forms the point and the box the back. They overlap between x 60 and 64, so
        // the body has no gap.
        return std::min(triangleDistance(x, y, px, py), boxDistance(x, y, 90, 76, 30, 17, 10));
    }, fromTop(fromHex(0x6aa8f0), fromHex(0x1f5bb0), 56, 94), fromHex(0x0c2c60));
    part(c, [](float x, float y) {
        // One grip and two supports of different thickness make up the handle. They are joined
        // into one part and painted after the body, so their feet lie in front of it.
        return std::min({segmentDistance(x, y, 50, 34, 102, 34) - 7, segmentDistance(x, y, 102, 34, 110, 60) - 6,
                         segmentDistance(x, y, 54, 36, 62, 58) - 5});
    }, fromTop(fromHex(0x4a4a52), fromHex(0x1a1a1e), 26, 60), fromHex(0x08080a));
    part(c, [](float x, float y) { return circleDistance(x, y, 88, 76, 6); }, fromTop(Colour{1, 1, 1, 1}, kSteelDark, 70, 82),
         kSteelEdge);
}

void pipe(Canvas& c) {
    part(c, [](float x, float y) { return segmentDistance(x, y, 80, 78, 26, 64) - 6; },
         fromTop(fromHex(0x7a4420), fromHex(0x3e1e0a), 58, 84), fromHex(0x2a1206));
    part(c, [](float x, float y) { return segmentDistance(x, y, 30, 65, 8, 60) - 4.5f; },
         fromTop(fromHex(0x3a3a3a), fromHex(0x0e0e0e), 55, 70), fromHex(0x000000));
    // The gold band is painted over the place where the dark mouthpiece ends on the stem, and so
    // hides the joint.
    part(c, [](float x, float y) { return boxDistance(x, y, 34, 66, 3, 7, 1); }, fromTop(kGoldLight, kGoldDark, 58, 74),
         kGoldEdge);
    // A box joined with a disc gives the bowl straight sides and a round bottom. It comes after
    // the stem and covers its end, and the dark opening is then laid on its top.
    part(c, [](float x, float y) {
        return std::min(boxDistance(x, y, 94, 58, 20, 22, 8), circleDistance(x, y, 94, 74, 20));
    }, [](float x, float y) {
        return mix(fromHex(0xc8743a), fromHex(0x6a3210), std::clamp((x - 76 + (y - 36) * 0.5f) / 50, 0.f, 1.f));
    }, fromHex(0x3a1806));
    part(c, [](float x, float y) { return ellipseDistance(x, y, 94, 37, 16, 5); },
         [](float, float) { return fromHex(0x1e0e04); }, fromHex(0x3a1806));
}

void rifle(Canvas& c) {
    // The whole weapon is described along this one line, which rises to the right from the butt.
    // Changing the origin or the angle moves its outlines together, but not the shading, which
    // uses canvas heights.
    const Frame f(8, 104, -36);
    auto u = [&](float x, float y) { return f.u(x, y); };
    auto v = [&](float x, float y) { return f.v(x, y); };
    // The stock, a wedge that deepens to the butt.
    part(c, [&](float x, float y) {
        const float uu = u(x, y), vv = v(x, y);
        // The stock is 16 deep below the line at the butt and narrows evenly to 7 at u 46.
        // Halfway, at u 23, it is 11.5 deep.
        const float depth = 7 + 9 * std::clamp(1 - uu / 46, 0.f, 1.f);
        // The largest of the four terms is negative only where all of them are, which bounds the
        // stock by u 0 to 50 and v -7 to its depth.
        return std::max({-uu, uu - 50, vv - depth, -vv - 7});
    }, fromTop(kWoodLight, kWoodDark, 60, 118), kWoodEdge);
    part(c, [&](float x, float y) { return std::max({std::fabs(u(x, y) - 80) - 70, std::fabs(v(x, y) + 2) - 3.5f}); },
         fromTop(fromHex(0x7a828a), fromHex(0x2a2e33), 10, 90), fromHex(0x101214));
    part(c, [&](float x, float y) { return std::max({std::fabs(u(x, y) - 60) - 14, std::fabs(v(x, y) - 1) - 6.5f}); },
         fromTop(fromHex(0x4a5058), fromHex(0x1a1d20), 40, 90), fromHex(0x101214));
    part(c, [&](float x, float y) { return std::max({std::fabs(u(x, y) - 92) - 20, std::fabs(v(x, y) - 3) - 4.f}); },
         fromTop(kWoodLight, kWoodDark, 30, 80), kWoodEdge);
    c.fill(0, 0, kSide, kSide, [&](float x, float y) {
        // The trigger guard is a ring in the tilted coordinates. The second term removes
        // everything above v 6, where the ring would otherwise be drawn across the metal part
        // painted before it.
        return std::max(ringDistance(u(x, y), v(x, y), 54, 10, 5, 2.5f), -v(x, y) + 6);
    }, [](float, float) { return fromHex(0x202326); });
}

void shovel(Canvas& c) {
    // A D grip, the shaft, and a spade blade pointed at its tip, all along one diagonal.
    part(c, [](float x, float y) { return ringDistance(x, y, 20, 20, 10, 6); }, fromTop(kWoodLight, kWoodDark, 8, 32),
         kWoodEdge);
    part(c, [](float x, float y) { return segmentDistance(x, y, 27, 27, 70, 70) - 5; }, fromTop(kWoodLight, kWoodDark, 20, 76),
         kWoodEdge);
    // Points along the shaft's diagonal, so u runs from the handle to the blade's tip and v across
    // the blade.
    const Frame f(62, 62, 45);
    part(c, [&](float x, float y) {
        const float u = f.u(x, y), v = f.v(x, y);
        // The point starts at u 34, 2 pixels before the blade's box ends, and narrows to a tip at
        // u 62. The overlap keeps both in one piece.
        const float px[3] = {34, 34, 62}, py[3] = {-22, 22, 0};
        return std::min(boxDistance(u, v, 21, 0, 15, 22, 5), triangleDistance(u, v, px, py) - 2);
    }, [&](float x, float y) { return mix(kSteelLight, kSteelDark, std::clamp(0.5f + f.v(x, y) / 48, 0.f, 1.f)); },
         kSteelEdge);
    // The socket comes last and covers the line where the shaft disappears under the blade.
    part(c, [&](float x, float y) { return boxDistance(f.u(x, y), f.v(x, y), 5, 0, 6, 7, 2); },
         fromTop(kSteelLight, kSteelDark, 56, 76), kSteelEdge);
}

void stamp(Canvas& c) {
    const float half = 48, spacing = 12;
    // Perforated edges: the paper less a row of half discs along each side.
    auto paper = [&](float x, float y) {
        const float box = boxDistance(x, y, 64, 64, half, half);
        auto nearestHole = [&](float along) {
            // Rounds to the nearest hole and holds the number between 0 and 8, so each side has
            // nine holes with one on each corner. For 50 the step is 2.83, which becomes 3 and
            // gives a hole at 52.
            const float k = std::round((along - (64 - half)) / spacing);
            return (64 - half) + std::clamp(k, 0.f, 2 * half / spacing) * spacing;
        };
        const float holes = std::min({std::hypot(x - nearestHole(x), y - (64 - half)),
                                      std::hypot(x - nearestHole(x), y - (64 + half)),
                                      std::hypot(x - (64 - half), y - nearestHole(y)),
                                      std::hypot(x - (64 + half), y - nearestHole(y))}) - 4.5f;
        // The negated distance to the nearest hole is positive inside it, so the larger of the two
        // cuts the hole out of the paper.
        return std::max(box, -holes);
    };
    part(c, paper, [](float, float) { return fromHex(0xfbf5e6); }, fromHex(0x9a8f78));
    auto inner = [](float x, float y) { return boxDistance(x, y, 64, 64, 36, 36, 2); };
    c.fill(0, 0, kSide, kSide, inner, fromTop(fromHex(0x7cc4f4), fromHex(0xd8f0ff), 28, 80));
    // The sun and both hills are each limited to the inner picture by taking the larger distance,
    // so they cannot spill onto the paper's border. The outline drawn last covers the place where
    // they are cut off.
    c.fill(0, 0, kSide, kSide, [&](float x, float y) { return std::max(inner(x, y), circleDistance(x, y, 82, 48, 9)); },
           [](float, float) { return fromHex(0xf04a3a); });
    c.fill(0, 0, kSide, kSide, [&](float x, float y) { return std::max(inner(x, y), ellipseDistance(x, y, 50, 104, 50, 30)); },
           fromTop(fromHex(0x5cc050), fromHex(0x2a7a2a), 74, 100));
    c.fill(0, 0, kSide, kSide, [&](float x, float y) { return std::max(inner(x, y), ellipseDistance(x, y, 98, 110, 40, 28)); },
           fromTop(fromHex(0x3e9c3e), fromHex(0x1e5a1e), 82, 100));
    c.fill(0, 0, kSide, kSide, [&](float x, float y) { return std::fabs(inner(x, y)) - 0.8f; },
           [](float, float) { return fromHex(0x6a6250); });
}

void whip(Canvas& c) {
    const Colour leather = fromHex(0x7a4420), leatherDark = fromHex(0x3e1e0a);
    // The lash: a tapering cord that coils in from the handle's tip.
    const float cx = 74, cy = 54;
    // Angle and radius are worked out from the handle's tip at (40, 80), so the spiral starts
    // exactly there. Moving the tip means changing this point here and in both starting values of
    // px and py.
    const float startAngle = std::atan2(80 - cy, 40 - cx), startRadius = std::hypot(40 - cx, 80 - cy);
    float px = 40, py = 80;
    constexpr int kSteps = 90;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        // Over the 90 steps the cord turns 1.2 times around the centre while its radius falls to
        // 38%, from about 43 to 16.
        const float a = startAngle + 2.4f * kPi * t, r = startRadius * (1 - 0.62f * t);
        const float x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        const float width = 5.f - 3.8f * t;
        c.capsule(px, py, x, y, width + 1.5f, leatherDark);
        px = x;
        py = y;
    }
    // The light core is a second pass over the same path. In a single loop, the dark edge of each
    // new piece would cover the end of the core before it. Angle and radius must stay equal in
    // both loops, or the core leaves its edge.
    px = 40, py = 80;
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        const float a = startAngle + 2.4f * kPi * t, r = startRadius * (1 - 0.62f * t);
        const float x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        c.capsule(px, py, x, y, 4.f - 3.2f * t, mix(fromHex(0xa8622e), leather, t));
        px = x;
        py = y;
    }
    // The handle follows the lash, and the two gold fittings come last: one caps the lower end,
    // the other covers the joint between handle and lash.
    part(c, [](float x, float y) { return taperedDistance(x, y, 12, 118, 42, 80, 7, 5); },
         fromTop(fromHex(0x5a3a22), fromHex(0x24140a), 78, 118), fromHex(0x140a04));
    part(c, [](float x, float y) { return circleDistance(x, y, 12, 118, 7); }, fromTop(kGoldLight, kGoldDark, 110, 124), kGoldEdge);
    part(c, [](float x, float y) { return boxDistance(x, y, 41, 81, 5, 5, 2); }, fromTop(kGoldLight, kGoldDark, 76, 86), kGoldEdge);
}

void whistle(Canvas& c) {
    // Used like fromTop, but with a highlight added. The captured heights are copied so that the
    // returned function can outlive the call.
    auto chrome = [](float y0, float y1) {
        return [=](float, float y) {
            // A bright band across the middle, as on polished metal.
            const float t = std::clamp((y - y0) / (y1 - y0), 0.f, 1.f);
            // A bell curve with its peak at 35% of the height, where the mix with white reaches
            // 0.7. At 55% it has fallen to about 0.17.
            const float band = std::exp(-std::pow((t - 0.35f) * 6, 2.f));
            return mix(mix(fromHex(0xb8c2cc), fromHex(0x5a6670), t), Colour{1, 1, 1, 1}, band * 0.7f);
        };
    };
    part(c, [](float x, float y) { return ringDistance(x, y, 100, 40, 10, 5); }, chrome(28, 52), kSteelEdge);
    // The ring is painted before the body, which covers its lower part, so the ring seems to sit
    // behind it. The mouthpiece and the round chamber are one joined shape with a common rim.
    part(c, [](float x, float y) {
        return std::min(circleDistance(x, y, 78, 76, 32), boxDistance(x, y, 40, 54, 32, 11, 4));
    }, chrome(42, 108), kSteelEdge);
    c.roundedBox(64, 44, 8, 3.5f, 1.5f, fromHex(0x1a2026));
    c.disc(78, 76, 10, withAlpha(fromHex(0x2a323a), 0.35f), 4);
}

}  // namespace

// Paints on a fresh canvas and returns it untrimmed; sourceOf in pictures.cpp crops it to its
// drawn pixels. None gives a canvas without any pixels. A shape missing from the switch would come
// back unpainted.
Canvas drawShape(DrawnShape shape) {
    if (shape == DrawnShape::None) return Canvas(0, 0);
    Canvas c(kShapeSide, kShapeSide);
    switch (shape) {
    case DrawnShape::None: break;
    case DrawnShape::Belt: belt(c); break;
    case DrawnShape::Bowtie: bowtie(c); break;
    case DrawnShape::Button: button(c); break;
    case DrawnShape::Cannon: cannon(c); break;
    case DrawnShape::Earring: earring(c); break;
    case DrawnShape::Gramophone: gramophone(c); break;
    case DrawnShape::GreenPearl: greenPearl(c); break;
    case DrawnShape::GunnySack: gunnySack(c); break;
    case DrawnShape::Handcuffs: handcuffs(c); break;
    case DrawnShape::Hanger: hanger(c); break;
    case DrawnShape::Harmonica: harmonica(c); break;
    case DrawnShape::Horseshoe: horseshoe(c); break;
    case DrawnShape::Iron: iron(c); break;
    case DrawnShape::Pipe: pipe(c); break;
    case DrawnShape::Rifle: rifle(c); break;
    case DrawnShape::Shovel: shovel(c); break;
    case DrawnShape::Stamp: stamp(c); break;
    case DrawnShape::Whip: whip(c); break;
    case DrawnShape::Whistle: whistle(c); break;
    }
    return c;
}

}  // namespace gen
