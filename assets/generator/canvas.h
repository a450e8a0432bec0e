#pragma once
// A float RGBA canvas with antialiased shapes, for drawing the generated pictures. Pixels are
// premultiplied so that layers compose with a plain "over"; y runs down, as in the files.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "assets/generator/random.h"

namespace gen {

// A straight (not premultiplied) colour, each channel 0 to 1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour fromHex(std::uint32_t rgb, float alpha = 1.f);
Colour mix(Colour a, Colour b, float t);
Colour lighten(Colour c, float t);
Colour darken(Colour c, float t);
Colour withAlpha(Colour c, float a);
Colour fromHsv(float hue, float saturation, float value);  // hue in turns, 0 to 1

// Signed distances in pixels: negative inside, positive outside.
float roundedBoxDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
float circleDistance(float x, float y, float cx, float cy, float radius);
float ellipseDistance(float x, float y, float cx, float cy, float rx, float ry);
float triangleDistance(float x, float y, const float (&px)[3], const float (&py)[3]);
// To the segment from (ax, ay) to (bx, by).
float segmentDistance(float x, float y, float ax, float ay, float bx, float by);

// An alpha mask, e.g. rendered text; values 0 to 255.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

// Pixel bounds [x0, x1) × [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

class Canvas {
public:
    Canvas(int width, int height);
    // The pixels of an SDL surface of any format, straight alpha.
    static Canvas fromSurface(SDL_Surface* surface);

    int width() const { return width_; }
    int height() const { return height_; }

    // Lays `c` over pixel (x, y) with the given coverage, 0 to 1.
    void blend(int x, int y, Colour c, float coverage);

    // Fills the pixels in the box [x0, x1) × [y0, y1) where `distance(px, py)` is negative,
    // with edges antialiased over `softness` pixels, in the colour `paint(px, py)`.
    template <class Distance, class Paint>
    void fill(float x0, float y0, float x1, float y1, Distance distance, Paint paint, float softness = 1.f) {
        const int ix0 = clampX(x0), ix1 = clampX(x1 + 1), iy0 = clampY(y0), iy1 = clampY(y1 + 1);
        for (int y = iy0; y < iy1; ++y) {
            for (int x = ix0; x < ix1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                float coverage = 0.5f - distance(px, py) / softness;
                if (coverage <= 0) continue;
                if (coverage > 1) coverage = 1;
                blend(x, y, paint(px, py), coverage);
            }
        }
    }

    void fillAll(Colour c);
    void verticalGradient(Colour top, Colour bottom);
    void roundedBox(float cx, float cy, float halfW, float halfH, float radius, Colour c, float softness = 1.f);
    void roundedBoxGradient(float cx, float cy, float halfW, float halfH, float radius, Colour top,
                            Colour bottom);
    void disc(float cx, float cy, float radius, Colour c, float softness = 1.f);
    void discGradient(float cx, float cy, float radius, Colour top, Colour bottom);
    void ellipse(float cx, float cy, float rx, float ry, Colour c);
    void triangle(const float (&px)[3], const float (&py)[3], Colour c);
    // A bar with round ends from (ax, ay) to (bx, by).
    void capsule(float ax, float ay, float bx, float by, float radius, Colour c);
    // A glow: `c` at the centre fading to nothing at `radius`.
    void glow(float cx, float cy, float radius, Colour c);

    // Paints `mask` in colour `c` with its top left corner at (x, y).
    void drawMask(const Mask& mask, int x, int y, Colour c);

    // `source` resampled to width × height, each pixel the mean of the pixels it covers.
    static Canvas scaled(const Canvas& source, int width, int height);
    // The box of the pixels that are not fully transparent; empty when there are none.
    PixelBox opaqueBounds() const;
    Canvas cropped(const PixelBox& box) const;
    // Lays `image` over this canvas with its middle at (cx, cy), turned clockwise by `degrees`.
    // Unturned and with a whole-pixel corner, its pixels are copied as they are.
    void drawImage(const Canvas& image, float cx, float cy, float degrees = 0);

    // The pixels as an SDL surface (caller frees): ARGB with alpha, or RGB when `opaque`.
    SDL_Surface* toSurface(bool opaque) const;

private:
    int clampX(float x) const;
    int clampY(float y) const;

    int width_;
    int height_;
    std::vector<float> pixels_;  // premultiplied r, g, b, a
};

}  // namespace gen
