/*
 * Draws shapes, glows, masks and images in software on a grid of float pixels, and converts that
 * grid from and to SDL surfaces. A pixel is four floats, red, green, blue and alpha, with the
 * colour already multiplied by the alpha; rows run from the top. Most shapes give `fill` a
 * bounding box, a distance function that is negative inside the shape, and a colour function.
 * Colours passed in are straight: blend multiplies them by alpha on the way in, and toSurface
 * divides it out again for pictures that keep their transparency.
 */
#include "assets/generator/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gen {

Colour fromHex(std::uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
}

// `t` is not clamped here: 0 gives `a`, 1 gives `b`, and values outside that range overshoot. The
// gradients therefore clamp it themselves.
Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The white mixed in carries the alpha of `c`, so lightening leaves transparency alone; darken
// does the same with black.
Colour lighten(Colour c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
Colour darken(Colour c, float t) { return mix(c, {0, 0, 0, c.a}, t); }
Colour withAlpha(Colour c, float a) { return {c.r, c.g, c.b, a}; }

// Hue is counted in turns, and floor wraps it, negative values included: 1.25 and -0.75 both
// become 0.25. With full saturation and value, hue 0.5 gives h = 3, sector 3, f = 0 and q = 1, so
// the result is (0, 1, 1), cyan.
Colour fromHsv(float hue, float saturation, float value) {
    hue -= std::floor(hue);
    const float h = hue * 6;
    // A tiny negative hue can round to exactly 1 after wrapping, which makes h = 6; the remainder
    // brings that back to sector 0.
    const int sector = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    const float p = value * (1 - saturation), q = value * (1 - saturation * f),
                t = value * (1 - saturation * (1 - f));
    switch (sector) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
    }
}

// Treats the shape as a smaller box grown by `radius` on all sides: the distance to the inner box
// is found first, and the radius taken off at the end.
float roundedBoxDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    // Keeps the inner box from getting a negative size: half sizes 10 and 5 with radius 8 use
    // radius 5, which rounds the short sides fully.
    radius = std::min({radius, halfW, halfH});
    const float qx = std::fabs(x - cx) - (halfW - radius);
    const float qy = std::fabs(y - cy) - (halfH - radius);
    const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    // The root measures points outside the inner box and is 0 within it; the min term measures
    // depth within it and is 0 outside. With half sizes 10 and 5 and radius 0, the centre gives 0
    // - 5 = -5.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

float circleDistance(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

float ellipseDistance(float x, float y, float cx, float cy, float rx, float ry) {
    // Close enough to the true distance near the edge, which is all antialiasing needs.
    const float nx = (x - cx) / rx, ny = (y - cy) / ry;
    // The division by the radii turns the ellipse into a unit circle; the smaller radius scales
    // the result back to pixels. Neither radius may be 0.
    return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(rx, ry);
}

float triangleDistance(float x, float y, const float (&px)[3], const float (&py)[3]) {
    float best = 1e30f, sign = 1;
    // Twice the signed area, whose sign tells which way round the corners are given. The side test
    // below uses it, so both orders work.
    const float orient = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const float ex = px[j] - px[i], ey = py[j] - py[i];
        const float vx = x - px[i], vy = y - py[i];
        // Position of the nearest point along the edge, held between its two ends. It divides by
        // the squared edge length, so no two corners may coincide.
        const float t = std::clamp((vx * ex + vy * ey) / (ex * ex + ey * ey), 0.f, 1.f);
        const float dx = vx - ex * t, dy = vy - ey * t;
        // Squares are compared, and one root is taken at the end.
        best = std::min(best, dx * dx + dy * dy);
        const float side = ex * vy - ey * vx;
        if ((orient > 0 && side < 0) || (orient < 0 && side > 0)) inside = false;
    }
    if (inside) sign = -1;
    return sign * std::sqrt(best);
}

float segmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float ex = bx - ax, ey = by - ay, vx = x - ax, vy = y - ay;
    const float length2 = ex * ex + ey * ey;
    // Ends that coincide give t = 0 in place of a division by 0, so a capsule of no length comes
    // out as a disc.
    const float t = length2 > 0 ? std::clamp((vx * ex + vy * ey) / length2, 0.f, 1.f) : 0.f;
    return std::hypot(vx - ex * t, vy - ey * t);
}

// The canvas starts fully transparent. The cast comes first so that the product is computed as
// size_t and not as int.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0.f) {}

// The surface stays the caller's; the converted copy is what gets freed. A null surface or a
// failed conversion gives a 0 by 0 canvas.
Canvas Canvas::fromSurface(SDL_Surface* surface) {
    SDL_Surface* argb = surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (!argb) return Canvas(0, 0);
    Canvas c(argb->w, argb->h);
    for (int y = 0; y < argb->h; ++y) {
        // Rows are found through the pitch, as SDL may pad them beyond width * 4 bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::size_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const std::uint32_t v = row[x];
            const float a = (v >> 24) / 255.f;
            float* p = &c.pixels_[(static_cast<std::size_t>(y) * c.width_ + x) * 4];
            // Surface colour is straight, so it is multiplied by alpha to match the store.
            p[0] = ((v >> 16) & 0xff) / 255.f * a;
            p[1] = ((v >> 8) & 0xff) / 255.f * a;
            p[2] = (v & 0xff) / 255.f * a;
            p[3] = a;
        }
    }
    SDL_FreeSurface(argb);
    return c;
}

// The upper limit is width_ itself, not width_ - 1, because the result also serves as an end that
// is not drawn. On a canvas 100 wide, 120.5 gives 100, and a shape wholly off to one side gets an
// empty range.
int Canvas::clampX(float x) const { return std::clamp(static_cast<int>(std::floor(x)), 0, width_); }
int Canvas::clampY(float y) const { return std::clamp(static_cast<int>(std::floor(y)), 0, height_); }

// Lays a straight colour over the pixel. Red at alpha 0.5 over opaque blue, with full coverage,
// gives 0.5 red, 0.5 blue and alpha 1. Positions off the canvas are dropped, so callers need not
// clip.
void Canvas::blend(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = c.a * coverage;
    if (a <= 0) return;
    float* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const float keep = 1 - a;
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

// Goes through blend, so a translucent colour tints what is there and does not replace it.
void Canvas::fillAll(Colour c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) blend(x, y, c, 1);
}

void Canvas::verticalGradient(Colour top, Colour bottom) {
    for (int y = 0; y < height_; ++y) {
        // Dividing by height_ - 1 gives the first row exactly `top` and the last exactly `bottom`;
        // a single row would divide by 0 and takes `top`.
        const Colour c = mix(top, bottom, height_ > 1 ? static_cast<float>(y) / (height_ - 1) : 0.f);
        for (int x = 0; x < width_; ++x) blend(x, y, c, 1);
    }
}

void Canvas::roundedBox(float cx, float cy, float halfW, float halfH, float radius, Colour c, float softness) {
    // The box handed to fill has to grow with the softness, or the soft edge outside the shape
    // would be cut off square.
    const float m = softness + 1;
    fill(cx - halfW - m, cy - halfH - m, cx + halfW + m, cy + halfH + m,
         [&](float x, float y) { return roundedBoxDistance(x, y, cx, cy, halfW, halfH, radius); },
         [&](float, float) { return c; }, softness);
}

void Canvas::roundedBoxGradient(float cx, float cy, float halfW, float halfH, float radius, Colour top,
                                Colour bottom) {
    fill(cx - halfW - 2, cy - halfH - 2, cx + halfW + 2, cy + halfH + 2,
         [&](float x, float y) { return roundedBoxDistance(x, y, cx, cy, halfW, halfH, radius); },
         [&](float, float y) { return mix(top, bottom, std::clamp((y - (cy - halfH)) / (2 * halfH), 0.f, 1.f)); });
}

void Canvas::disc(float cx, float cy, float radius, Colour c, float softness) {
    const float m = radius + softness + 1;
    fill(cx - m, cy - m, cx + m, cy + m, [&](float x, float y) { return circleDistance(x, y, cx, cy, radius); },
         [&](float, float) { return c; }, softness);
}

void Canvas::discGradient(float cx, float cy, float radius, Colour top, Colour bottom) {
    const float m = radius + 2;
    fill(cx - m, cy - m, cx + m, cy + m, [&](float x, float y) { return circleDistance(x, y, cx, cy, radius); },
         [&](float, float y) { return mix(top, bottom, std::clamp((y - (cy - radius)) / (2 * radius), 0.f, 1.f)); });
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, Colour c) {
    fill(cx - rx - 2, cy - ry - 2, cx + rx + 2, cy + ry + 2,
         [&](float x, float y) { return ellipseDistance(x, y, cx, cy, rx, ry); }, [&](float, float) { return c; });
}

void Canvas::triangle(const float (&px)[3], const float (&py)[3], Colour c) {
    // Given a braced list, std::minmax returns values and not references, so these stay valid
    // after the list is gone.
    const auto [minX, maxX] = std::minmax({px[0], px[1], px[2]});
    const auto [minY, maxY] = std::minmax({py[0], py[1], py[2]});
    fill(minX - 2, minY - 2, maxX + 2, maxY + 2, [&](float x, float y) { return triangleDistance(x, y, px, py); },
         [&](float, float) { return c; });
}

void Canvas::capsule(float ax, float ay, float bx, float by, float radius, Colour c) {
    const float m = radius + 2;
    fill(std::min(ax, bx) - m, std::min(ay, by) - m, std::max(ax, bx) + m, std::max(ay, by) + m,
         [&](float x, float y) { return segmentDistance(x, y, ax, ay, bx, by) - radius; },
         [&](float, float) { return c; });
}

// Strength falls with the square of the distance left to the rim: full at the centre, 0.25 at half
// the radius, 0 at the radius. Distances are taken from pixel centres, hence the 0.5.
void Canvas::glow(float cx, float cy, float radius, Colour c) {
    const int x0 = clampX(cx - radius), x1 = clampX(cx + radius + 1);
    const int y0 = clampY(cy - radius), y1 = clampY(cy + radius + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d >= 1) continue;
            const float fall = (1 - d) * (1 - d);
            blend(x, y, c, fall);
        }
    }
}

void Canvas::drawMask(const Mask& mask, int x, int y, Colour c) {
    for (int my = 0; my < mask.height; ++my)
        for (int mx = 0; mx < mask.width; ++mx) {
            const std::uint8_t a = mask.alpha[static_cast<std::size_t>(my) * mask.width + mx];
            if (a) blend(x + mx, y + my, c, a / 255.f);
        }
}

// Averages the block of source pixels behind each target pixel. An empty source or target size
// gives back a transparent canvas.
Canvas Canvas::scaled(const Canvas& source, int width, int height) {
    Canvas out(width, height);
    if (width <= 0 || height <= 0 || source.width_ <= 0 || source.height_ <= 0) return out;
    // Source pixels from `lo` up to but not including `hi`. From 10 to 4 the spans are 0-2, 2-5,
    // 5-7 and 7-10, with no gap or overlap. When enlarging, lo and hi can meet, and the max then
    // keeps one pixel, which is repeated. The product is formed as long long so that it cannot
    // overflow an int.
    auto span = [](int i, int from, int to) {
        const int lo = static_cast<int>(static_cast<long long>(i) * from / to);
        const int hi = static_cast<int>(static_cast<long long>(i + 1) * from / to);
        return std::pair{lo, std::max(hi, lo + 1)};
    };
    for (int y = 0; y < height; ++y) {
        const auto [sy0, sy1] = span(y, source.height_, height);
        for (int x = 0; x < width; ++x) {
            const auto [sx0, sx1] = span(x, source.width_, width);
            float sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const float* s = &source.pixels_[(static_cast<std::size_t>(sy) * source.width_ + sx) * 4];
                    // Summing colour already multiplied by alpha keeps the hidden colour of
                    // transparent pixels out of the edges.
                    for (int k = 0; k < 4; ++k) sum[k] += s[k];
                }
            const float weight = 1.f / static_cast<float>((sy1 - sy0) * (sx1 - sx0));
            float* o = &out.pixels_[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int k = 0; k < 4; ++k) o[k] = sum[k] * weight;
        }
    }
    return out;
}

PixelBox Canvas::opaqueBounds() const {
    // Starts inside out, so the first pixel with any alpha sets all four sides. x1 and y1 are one
    // past the last such pixel.
    PixelBox box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4 + 3] > 0) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    return box.empty() ? PixelBox{} : box;
}

Canvas Canvas::cropped(const PixelBox& box) const {
    // The end is clamped to no less than the start, so a reversed or outlying box gives an empty
    // canvas and not a negative size.
    const int x0 = std::clamp(box.x0, 0, width_), x1 = std::clamp(box.x1, x0, width_);
    const int y0 = std::clamp(box.y0, 0, height_), y1 = std::clamp(box.y1, y0, height_);
    Canvas out(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        std::copy_n(&pixels_[(static_cast<std::size_t>(y) * width_ + x0) * 4], static_cast<std::size_t>(x1 - x0) * 4,
                    &out.pixels_[static_cast<std::size_t>(y - y0) * out.width_ * 4]);
    return out;
}

void Canvas::drawImage(const Canvas& image, float cx, float cy, float degrees) {
    // The source is already multiplied by its alpha, so it is added as it stands; sending it
    // through blend would apply the alpha twice.
    auto over = [this](int x, int y, const float* s) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || s[3] <= 0) return;
        float* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
        const float keep = 1 - s[3];
        for (int k = 0; k < 4; ++k) p[k] = s[k] + p[k] * keep;
    };
    const float left = cx - image.width_ / 2.f, top = cy - image.height_ / 2.f;
    // An unturned image whose corner falls on a whole pixel is laid down pixel for pixel and stays
    // sharp. A 5 wide image at cx = 10.5 starts at 8 and qualifies; at cx = 10 it starts at 7.5
    // and is resampled below.
    if (degrees == 0 && left == std::floor(left) && top == std::floor(top)) {
        for (int y = 0; y < image.height_; ++y)
            for (int x = 0; x < image.width_; ++x)
                over(static_cast<int>(left) + x, static_cast<int>(top) + y,
                     &image.pixels_[(static_cast<std::size_t>(y) * image.width_ + x) * 4]);
        return;
    }
    // Each target pixel takes the source under its centre, bilinearly.
    const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    // Half the diagonal covers the image at any angle.
    const float reach = std::hypot(image.width_, image.height_) / 2 + 2;
    // Outside the image counts as transparent, which lets the turned edges fade out smoothly.
    auto texel = [&image](int x, int y, int k) {
        if (x < 0 || y < 0 || x >= image.width_ || y >= image.height_) return 0.f;
        return image.pixels_[(static_cast<std::size_t>(y) * image.width_ + x) * 4 + k];
    };
    for (int y = clampY(cy - reach); y < clampY(cy + reach); ++y)
        for (int x = clampX(cx - reach); x < clampX(cx + reach); ++x) {
            // At 90 degrees c is 0 and s is 1, so a target 5 pixels right of the centre reads the
            // source 5 pixels above it: the top has moved to the right. The 0.5 taken off below
            // moves from pixel positions to indices, where whole numbers are pixel centres.
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Turned back by the angle: y runs down, so clockwise on screen is the usual sense.
            const float u = dx * c + dy * s + image.width_ / 2.f - 0.5f;
            const float v = -dx * s + dy * c + image.height_ / 2.f - 0.5f;
            if (u < -1 || v < -1 || u > image.width_ || v > image.height_) continue;
            const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
            const float fu = u - u0, fv = v - v0;
            float sample[4];
            for (int k = 0; k < 4; ++k)
                sample[k] = (texel(u0, v0, k) * (1 - fu) + texel(u0 + 1, v0, k) * fu) * (1 - fv) +
                            (texel(u0, v0 + 1, k) * (1 - fu) + texel(u0 + 1, v0 + 1, k) * fu) * fv;
            over(x, y, sample);
        }
}

// The caller owns the surface and frees it with SDL_FreeSurface; null means SDL could not create
// it.
SDL_Surface* Canvas::toSurface(bool opaque) const {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, width_, height_, opaque ? 24 : 32, opaque ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    for (int y = 0; y < height_; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch;
        for (int x = 0; x < width_; ++x) {
            const float* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            const float a = p[3];
            // Opaque pictures lay their pixels over black; the others keep straight colour.
            const float div = opaque ? 1.f : (a > 0 ? a : 1.f);
            // Red at alpha 0.5 is stored as 0.5. Divided by its alpha it is written as 255 beside
            // alpha 128; for an opaque picture it stays 0.5 and is written as 128, the same as
            // over black.
            const std::uint8_t r = byte(p[0] / div), g = byte(p[1] / div), b = byte(p[2] / div);
            if (opaque) {
                // RGB24 is defined by byte order in memory, so it is written byte by byte;
                // ARGB8888 is defined as a packed 32-bit value, so it is written as one.
                row[x * 3 + 0] = r;
                row[x * 3 + 1] = g;
                row[x * 3 + 2] = b;
            } else {
                const std::uint32_t v = (std::uint32_t{byte(a)} << 24) | (std::uint32_t{r} << 16) |
                                        (std::uint32_t{g} << 8) | b;
                reinterpret_cast<std::uint32_t*>(row)[x] = v;
            }
        }
    }
    return surface;
}

}  // namespace gen
