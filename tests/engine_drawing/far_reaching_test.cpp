// Pictures of any size at any scale, reaching far beyond the target or not: every pixel of the
// 1024 × 768 target shows the texel that the sprite's transform puts under it, read back from
// real pixels of a picture whose every texel has a colour of its own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "pictures.h"
#include "tests/support/headless.h"

using namespace engine;
using namespace drawingtest;

namespace {

// Draws a picture whose colours encode texel coordinates under a table of transforms, then checks
// a grid of target pixels against the inverse of the same transform. indexSurface writes the
// coordinates and texelOf reads them back, so both must keep one bit layout. In each case the
// sprite is placed first, then its world transform is inverted into a TexelMap, and the drawn
// pixels are compared with the range of texels the map gives around them. Pixels near the
// picture's border are left out, since either answer may be right there.
class FarReachingTest : public testsupport::HeadlessTest {};

// Texel (x, y) is red x mod 256, green y mod 256, blue the high bits of both: unique up to
// 4096 × 4096.
SDL_Surface* indexSurface(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond width × 4.
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        // Texel (1700, 900) gets red 164 (1700 - 6 × 256), green 132 (900 - 3 × 256) and blue
        // 0x63, the two high parts side by side.
        for (int x = 0; x < width; ++x)
            row[x] = SDL_MapRGBA(surface->format, Uint8(x), Uint8(y),
                                 Uint8(((x >> 8) & 15) << 4 | ((y >> 8) & 15)), 255);
    }
    return surface;
}

struct Texel {
    int x, y;
};
// Undoes indexSurface on a pixel packed red, green, blue, alpha from the high byte down:
// 0xa48463ff gives x = 164 + 6 × 256 = 1700 and y = 132 + 3 × 256 = 900.
Texel texelOf(std::uint32_t pixel) {
    const int r = int(pixel >> 24), g = int((pixel >> 16) & 0xff), b = int((pixel >> 8) & 0xff);
    return {r | (b >> 4) << 8, g | (b & 15) << 8};
}

// Design point → texel coordinates of the picture, through the inverse of `toWorld` (computed
// in double: a stretch of 10^7 leaves floats nothing to spare).
struct TexelMap {
    double a, b, c, d, tx, ty;
    double width, height;  // the picture, in texels and in points alike
    explicit TexelMap(const AffineTransform& m, double w, double h) : width(w), height(h) {
        // The matrix must be invertible: a zero scale would make this 0 and every coefficient
        // below infinite or NaN.
        const double det = double(m.a) * m.d - double(m.b) * m.c;
        a = m.d / det;
        b = -m.b / det;
        c = -m.c / det;
        d = m.a / det;
        tx = (double(m.c) * m.ty - double(m.d) * m.tx) / det;
        ty = (double(m.b) * m.tx - double(m.a) * m.ty) / det;
    }
    // Content y up; the picture's top row is texel row 0.
    void texel(double x, double y, double& u, double& v) const {
        u = a * x + c * y + tx;
        // With a 64 × 48 picture's lower left corner at (480, 360), unscaled, the point (480.5,
        // 407.5) gives u = 0.5 and v = 48 - 47.5 = 0.5: the top left texel.
        v = height - (b * x + d * y + ty);
    }
};

struct Case {
    const char* what;
    int width, height;  // the picture
    // Runs once the sprite is a child of the parent, so it may also override the parent's position
    // at the middle of the target.
    std::function<void(Node& parent, Sprite& sprite)> place;
};

TEST_F(FarReachingTest, EveryPixelShowsTheTexelTheTransformPutsThere) {
    const Case cases[] = {
        {"small, plain", 64, 48, [](Node&, Sprite&) {}},
        {"small, turned 30 and grown 5 times", 64, 48,
         [](Node&, Sprite& s) {
             s.setRotation(30);
             s.setScale(5.f);
         }},
        {"small, sheared and grown 5 times", 64, 48,
         [](Node& p, Sprite& s) {
             // The parent's uneven scale acts on the already turned sprite, which is what makes
             // the shear.
             p.setScale(5.f, 3.f);
             s.setRotation(-35);
         }},
        {"4096 x 3072, unscaled: far beyond every edge", 4096, 3072, [](Node&, Sprite&) {}},
        {"4096 x 3072 scaled to the target", 4096, 3072,
         [](Node&, Sprite& s) { s.setScale(0.25f); }},
        {"4096 x 3072 grown twice, off centre", 4096, 3072,
         [](Node&, Sprite& s) {
             s.setScale(2.f);
             s.setPosition(1700.3f, -900.6f);
         }},
        {"4096 x 3072 mirrored and upside down", 4096, 3072,
         [](Node&, Sprite& s) { s.setScale(-1.5f, -1.2f); }},
        {"4096 x 3072 turned 90", 4096, 3072,
         [](Node&, Sprite& s) {
             s.setRotation(90);
             s.setScale(0.25f);
         }},
        {"full screen, stretched up from its bottom as a banner of 2147483647 does", 1024, 768,
         [](Node& p, Sprite& s) {
             // With the parent at the origin, its scale leaves the picture's bottom edge at y = 0.
             // The 768 points of the target then span far less than one texel, so only the bottom
             // row, 767, may show.
             p.setPosition(0, 0);
             s.setPosition(512, 384);
             p.setScale(1.f, 21474836.f);
         }},
        {"stretched a million times across a texel edge", 64, 48,
         [](Node&, Sprite& s) { s.setScale(1e6f); }},
        {"mirrored, a million times", 64, 48, [](Node&, Sprite& s) { s.setScale(-1e6f, 1e6f); }},
        {"full screen grown 2.5 times from its bottom edge", 1024, 768,
         [](Node& p, Sprite& s) {
             p.setPosition(0, 0);
             s.setPosition(512, 384);
             p.setScale(1.f, 2.5f);
         }},
        {"full screen turned 30 and grown 3 times", 1024, 768,
         [](Node&, Sprite& s) {
             s.setRotation(30);
             s.setScale(3.f);
         }},
        {"full screen sheared, inside the target", 1024, 768,
         [](Node& p, Sprite& s) {
             p.setScale(1.f, 0.9f);
             s.setRotation(8);
             s.setScale(0.8f);
         }},
        {"4096 x 3072 turned and sheared, far beyond", 4096, 3072,
         [](Node& p, Sprite& s) {
             p.setScale(1.f, 1.3f);
             s.setRotation(-20);
         }},
        {"turned 30 and grown a million times", 64, 48,
         [](Node&, Sprite& s) {
             s.setRotation(30);
             s.setScale(1e6f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = Node::create();
        parent->setPosition(512, 384);
        Sprite* sprite = Sprite::createWithTexture(textureOf(indexSurface(c.width, c.height)));
        ASSERT_NE(sprite, nullptr);
        parent->addChild(sprite);
        c.place(*parent, *sprite);
        // Must follow place(), or the map would describe the sprite before it was moved.
        const TexelMap map(sprite->getNodeToWorldTransform(), c.width, c.height);
        const Pixels pixels = drawToPixels(parent);
        ASSERT_EQ(pixels.width, 1024);

        int checked = 0, inside = 0, wrong = 0;
        std::string firstWrong;
        // Starting at 1 and stopping before the last row and column keeps the 1.5 pixel
        // surroundings within the target: pixel 1 has its centre at 1.5, so its samples begin at
        // 0.
        for (int py = 1; py < 767; py += 5) {
            for (int px = 1; px < 1023; px += 5) {
                // The texels under the pixel and around it, 1.5 pixels each way: a pixel on a
                // texel's edge may show either side, one inside shows exactly that texel.
                double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
                // An affine map has its extremes at the corners of a square, so these samples
                // bound all texels in it. Grown 5 times, the 3 pixels span 0.6 of a texel and
                // allow one or two columns; at scale 0.25 they span 12 texels and the check is
                // looser.
                for (double dx : {-1.5, 0.0, 1.5}) {
                    for (double dy : {-1.5, 0.0, 1.5}) {
                        double u = 0, v = 0;
                        // Adding 0.5 aims at the pixel's centre; the subtraction turns rows
                        // counted from the top into design y, which points up.
                        map.texel(px + 0.5 + dx, 768 - (py + 0.5 + dy), u, v);
                        uMin = std::min(uMin, std::floor(u));
                        uMax = std::max(uMax, std::floor(u));
                        vMin = std::min(vMin, std::floor(v));
                        vMax = std::max(vMax, std::floor(v));
                    }
                }
                // The bounds are already floored, so uMax < width means that the last column,
                // width - 1, is still allowed.
                const bool allInside = uMin >= 0 && vMin >= 0 && uMax < c.width && vMax < c.height;
                const bool allOutside = uMax < 0 || vMax < 0 || uMin >= c.width || vMin >= c.height;
                const std::uint32_t pixel = pixels.at(px, py);
                bool ok = true;
                if (allOutside) {
                    // Beyond the picture nothing may be drawn, so the target must keep its alpha
                    // of 0.
                    ok = (pixel & 0xff) == 0;
                } else if (allInside) {
                    ++inside;
                    const Texel t = texelOf(pixel);
                    ok = (pixel & 0xff) == 0xff && t.x >= uMin && t.x <= uMax && t.y >= vMin &&
                         t.y <= vMax;
                } else {
                    // The surroundings straddle the picture's border, where neither full nor zero
                    // alpha can be demanded.
                    continue;
                }
                ++checked;
                // The increment runs for each failure, but the message is built for the first
                // alone, so a broken case reports once instead of thousands of times.
                if (!ok && wrong++ == 0)
                    firstWrong = "pixel (" + std::to_string(px) + ", " + std::to_string(py) +
                                 ") shows texel (" + std::to_string(texelOf(pixel).x) + ", " +
                                 std::to_string(texelOf(pixel).y) + "), alpha " +
                                 std::to_string(pixel & 0xff) + "; expected texels " +
                                 std::to_string(uMin) + ".." + std::to_string(uMax) + " × " +
                                 std::to_string(vMin) + ".." + std::to_string(vMax);
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << checked << " pixels; first: " << firstWrong;
        // Without this a picture that missed the target would pass on its empty pixels. The
        // smallest one, 64 × 48 unscaled, has about 64 × 48 / 25 ≈ 120 sampled pixels under it.
        EXPECT_GT(inside, 50) << "the picture hardly shows: the case tests little";
    }
}

}  // namespace
