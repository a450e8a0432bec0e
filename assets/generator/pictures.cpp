/*
 * Paints the generated pictures in code: the interface's screen pictures, the level scenes with
 * their previews, and the single objects. drawScreenPicture sends a catalogue entry to the painter
 * for its look, and the painters share helpers for rings, raised bodies, captions and backdrops.
 * Parts are laid from back to front, so the order of calls decides what covers what. Scattered
 * details come from a Random seeded by a name or a level number, which makes the number and order
 * of draws part of the picture. drawLevelScene and drawObject both fetch their things through
 * sourceOf, which keeps finished pictures for later callers.
 */
#include "assets/generator/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "assets/generator/object_pictures.h"
#include "assets/generator/shapes.h"
#include "assets/generator/text.h"

namespace gen {
namespace {

using assets::Look;

constexpr Colour kWhite{1, 1, 1, 1};
constexpr float kPi = 3.14159265f;

// A band `width` wide along the edge of a rounded box.
void ring(Canvas& c, float cx, float cy, float halfW, float halfH, float radius, float width, Colour colour) {
    // The band reaches only width / 2 beyond the box, so this margin also leaves room for its
    // softened edge. A width of 3 reaches 1.5 pixels out, and the filled area extends 5.
    const float m = width + 2;
    // Taking the absolute distance to the outline makes both sides of it count alike, so the band
    // is centred on the edge, half inside and half outside. Callers that want it wholly inside
    // must shrink the box themselves.
    c.fill(cx - halfW - m, cy - halfH - m, cx + halfW + m, cy + halfH + m,
           [&](float x, float y) { return std::fabs(roundedBoxDistance(x, y, cx, cy, halfW, halfH, radius)) - width / 2; },
           [&](float, float) { return colour; });
}

// A raised rounded body: drop shadow, dark rim, gradient face and a gloss on its upper half.
void raisedBody(Canvas& c, float cx, float cy, float halfW, float halfH, float radius, Colour main) {
    // The shadow goes first, 3 pixels lower and softened, so that only its lower fringe shows once
    // the body covers it. Callers leave free space below the body for it.
    c.roundedBox(cx, cy + 3, halfW, halfH, radius, {0, 0, 0, 0.3f}, 3);
    c.roundedBox(cx, cy, halfW, halfH, radius, darken(main, 0.5f));
    // The rim is 7% of the shorter half side, but at least 2 pixels so that small buttons keep a
    // visible outline. A shorter half side of 40 gives 2.8, one of 20 gives the minimum of 2.
    const float rim = std::max(2.f, std::min(halfW, halfH) * 0.07f);
    c.roundedBoxGradient(cx, cy, halfW - rim, halfH - rim, std::max(1.f, radius - rim), lighten(main, 0.3f),
                         darken(main, 0.15f));
    // The gloss is 45% of the face's half height, measured as a half height itself, and starts 2
    // pixels below the face's top. With a face half height of 40 it is 18, centred 20 above the
    // middle, and so covers 38 down to 2 pixels above the middle.
    const float glossH = (halfH - rim) * 0.45f;
    c.roundedBoxGradient(cx, cy - (halfH - rim) + glossH + 2, halfW - rim - 4, glossH,
                         std::max(1.f, std::min(radius - rim, glossH)), withAlpha(kWhite, 0.45f),
                         withAlpha(kWhite, 0.04f));
}

// Draws nothing for a null or empty text, so painters may pass a picture's caption on unchecked.
// The text is white with an outline derived from the picture's own main colour.
void caption(Canvas& c, const char* text, float cx, float cy, float maxHeight, float maxWidth, Colour main) {
    if (!text || !*text) return;
    // The upper size is raised to 8 when the space is lower than that, which keeps it from falling
    // below the smallest size passed beside it.
    const int size = fitTextSize(text, std::max(8, static_cast<int>(maxHeight)), 8, static_cast<int>(maxWidth));
    drawCaption(c, text, cx, cy, size, kWhite, darken(main, 0.65f));
}

// Covers the whole canvas, which is what lets isOpaque list the looks built on it. The seed alone
// decides where the lights fall, and callers take it from the file name, so two files with the
// same colour still differ.
void backdrop(Canvas& c, Colour main, std::uint32_t seed) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.verticalGradient(lighten(main, 0.25f), darken(main, 0.45f));
    c.glow(w / 2, h * 0.4f, std::max(w, h) * 0.6f, withAlpha(lighten(main, 0.45f), 0.55f));
    // Soft out-of-focus lights.
    Random r(seed);
    for (int i = 0; i < 36; ++i) {
        const float radius = r.uniform(10, 70);
        c.disc(r.uniform(0, w), r.uniform(0, h), radius, withAlpha(lighten(main, 0.6f), r.uniform(0.04f, 0.12f)), 4);
    }
    // Darker corners keep the middle in view.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // Distances are taken from the pixel's centre and scaled per axis, so the shading is
            // an ellipse that follows the canvas's proportions.
            const float dx = (x + 0.5f - w / 2) / (w / 2), dy = (y + 0.5f - h / 2) / (h / 2);
            // Dividing by the root of 2 puts the corners at about 1. The middle of a side is then
            // at about 0.71 and gets a darkness of 0.17, while the corners would reach about 0.49
            // and are held at 0.45.
            const float d = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.f);
            if (d > 0.55f) c.blend(x, y, {0, 0, 0, 1}, std::min(0.45f, (d - 0.55f) * 1.1f));
        }
}

// A magnifying glass, the game's emblem.
void magnifier(Canvas& c, float cx, float cy, float radius, Colour main) {
    // The angle is in radians, and as y grows downwards the handle points to the lower right. Its
    // axis ends 2.3 radii from the lens's centre.
    const float angle = 0.8f, reach = radius * 2.3f;
    const float hx = cx + std::cos(angle) * reach, hy = cy + std::sin(angle) * reach;
    const float rim = radius * 0.16f;
    // The handle: a thick rounded bar from the rim outwards.
    c.fill(cx - reach, cy - reach, cx + reach * 1.2f, cy + reach * 1.2f,
           [&](float x, float y) {
               // Distance to a line segment: the point is projected on the handle's axis, t is
               // held between 0 and 1 so that the ends come out round, and the handle's half
               // thickness is taken off. The axis starts on the lens's circle, and the rim disc
               // painted next hides that end.
               const float ax = x - (cx + std::cos(angle) * radius), ay = y - (cy + std::sin(angle) * radius);
               const float bx = hx - (cx + std::cos(angle) * radius), by = hy - (cy + std::sin(angle) * radius);
               const float t = std::clamp((ax * bx + ay * by) / (bx * bx + by * by), 0.f, 1.f);
               return std::hypot(ax - bx * t, ay - by * t) - radius * 0.17f;
           },
           [&](float, float) { return Colour{0.35f, 0.2f, 0.1f, 1}; });
    c.disc(cx, cy, radius + rim, {0.85f, 0.7f, 0.3f, 1});
    c.disc(cx, cy, radius, withAlpha(lighten(main, 0.7f), 0.35f));
    c.disc(cx - radius * 0.35f, cy - radius * 0.35f, radius * 0.25f, withAlpha(kWhite, 0.5f), radius * 0.1f);
}

// The file name must not be null, because hashName reads it up to its terminating zero. The
// caption may be null or empty.
void drawBackdrop(Canvas& c, const assets::Picture& p, Colour main) {
    backdrop(c, main, hashName(p.file));
    caption(c, p.caption, c.width() / 2.f, c.height() / 2.f, c.height() * 0.12f, c.width() * 0.8f, main);
}

void drawTitle(Canvas& c, const assets::Picture& p, Colour main) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    backdrop(c, main, hashName(p.file));
    magnifier(c, w * 0.8f, h * 0.66f, h * 0.1f, main);
    const float cy = h * 0.36f;
    c.roundedBox(w / 2, cy + 6, w * 0.42f, h * 0.12f, h * 0.06f, {0, 0, 0, 0.25f}, 8);
    c.roundedBoxGradient(w / 2, cy, w * 0.42f, h * 0.12f, h * 0.06f, withAlpha(lighten(main, 0.15f), 0.85f),
                         withAlpha(darken(main, 0.35f), 0.85f));
    ring(c, w / 2, cy, w * 0.42f - 8, h * 0.12f - 8, h * 0.05f, 3, withAlpha(lighten(main, 0.6f), 0.7f));
    Random r(hashName(p.caption));
    // The sparkles lie around the title plate at random angles, with separate random reaches
    // across and down. They are painted before the caption so that the lettering stays in front of
    // them.
    for (int i = 0; i < 14; ++i) {
        const float a = r.uniform(0, 2 * kPi);
        const float x = w / 2 + std::cos(a) * r.uniform(w * 0.3f, w * 0.46f);
        const float y = cy + std::sin(a) * r.uniform(h * 0.13f, h * 0.2f);
        c.glow(x, y, r.uniform(8, 22), {1, 0.95f, 0.7f, 0.9f});
    }
    if (p.caption && *p.caption) {
        const int size = fitTextSize(p.caption, static_cast<int>(h * 0.15f), 12, static_cast<int>(w * 0.76f));
        drawCaption(c, p.caption, w / 2, cy, size, {1, 0.93f, 0.62f, 1}, darken(main, 0.7f));
    }
}

// The nested sines bend the stripes so that they do not run straight. Their main term repeats
// about every 30 pixels down the picture. The sine runs from -1 to 1 and is mapped to 0 to 1
// before it mixes the dark and light tones.
Colour wood(Colour main, float x, float y) {
    const float grain = std::sin(y * 0.21f + 4 * std::sin(x * 0.006f + y * 0.013f) + 1.7f * std::sin(x * 0.021f));
    return mix(darken(main, 0.28f), lighten(main, 0.16f), 0.5f + 0.5f * grain);
}

// Paints only around a rounded opening and leaves the opening itself untouched, which is why
// isOpaque does not list this look.
void drawFrame(Canvas& c, Colour main) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // Thin sides and top; the bottom band holds the item bar and the score and coin plates.
    const float side = 18, bottom = h - 170;
    // For a height of 768 the opening runs from y 18 to 598, so its middle is 308 and its half
    // height 290.
    const float cx = w / 2, cy = (side + bottom) / 2, halfW = w / 2 - side, halfH = (bottom - side) / 2;
    const float radius = 22;
    auto inner = [&](float x, float y) { return roundedBoxDistance(x, y, cx, cy, halfW, halfH, radius); };
    // The distance is negated, so everything outside the opening counts as inside the filled shape
    // and gets the wood.
    c.fill(0, 0, w, h, [&](float x, float y) { return -inner(x, y); },
           [&](float x, float y) { return wood(main, x, y); });
    // Shade along the opening, light along the outer edge.
    c.fill(0, 0, w, h, [&](float x, float y) { const float d = inner(x, y); return d < 0 ? 1.f : d - 6; },
           [&](float x, float y) { return withAlpha(darken(main, 0.8f), 0.5f * (1 - inner(x, y) / 6)); });
    ring(c, cx, cy, halfW + 8, halfH + 8, radius + 8, 2, withAlpha(lighten(main, 0.45f), 0.6f));
    ring(c, w / 2, h / 2, w / 2 - 3, h / 2 - 3, 10, 2, withAlpha(lighten(main, 0.5f), 0.5f));
    // A tray under the ten bar pictures and a bay for the plates.
    const float trayY = h - 87;
    // The horizontal positions here are fixed pixels and do not follow the canvas's width. This
    // tray spans x 190 to 1014 and the bay below spans 10 to 210, so the bay, painted later, lies
    // over the tray's left end.
    c.roundedBox(602, trayY, 412, 62, 18, withAlpha(darken(main, 0.45f), 0.55f));
    ring(c, 602, trayY, 412, 62, 18, 2, withAlpha(lighten(main, 0.4f), 0.6f));
    c.roundedBox(110, trayY, 100, 66, 18, withAlpha(darken(main, 0.35f), 0.45f));
    ring(c, 110, trayY, 100, 66, 18, 2, withAlpha(lighten(main, 0.4f), 0.5f));
}

void drawButton(Canvas& c, const assets::Picture& p, Colour main) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // The body sits slightly above the middle to make room for its shadow. Its top is 2.5 pixels
    // from the upper edge and its bottom 5.5 from the lower one, of which the shadow's shift takes
    // 3.
    const float halfW = w / 2 - 3, halfH = h / 2 - 4, cx = w / 2, cy = h / 2 - 1.5f;
    const float radius = halfH * 0.6f;
    raisedBody(c, cx, cy, halfW, halfH, radius, main);
    // The width left for the text gives up one corner radius and 12 pixels. A 200 by 60 button has
    // a radius of 15.6, so the caption may be 166 pixels wide.
    caption(c, p.caption, cx, cy, halfH * 1.0f, 2 * halfW - radius - 12, main);
}

void drawRoundButton(Canvas& c, const assets::Picture& p, Colour main) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float halfW = w / 2 - 3, halfH = h / 2 - 4, cx = w / 2, cy = h / 2 - 1.5f;
    // Taking the shorter half side as the radius gives a circle on a square body and a pill on a
    // longer one.
    const float radius = std::min(halfW, halfH);
    raisedBody(c, cx, cy, halfW, halfH, radius, main);
    // The box and the corner radius shrink by the same 16%, which keeps the ring at an even
    // distance from the body's edge.
    ring(c, cx, cy, halfW - radius * 0.16f, halfH - radius * 0.16f, radius * 0.84f, 1.5f,
         withAlpha(lighten(main, 0.6f), 0.55f));
    // A null caption becomes an empty text, as a string_view must not be built from a null
    // pointer.
    const std::string_view text = p.caption ? p.caption : "";
    // One or two characters fill the button, longer texts are set smaller: with a radius of 30 the
    // limits are 30 and 18.6. The size counts bytes, so a single character of three bytes in UTF-8
    // already takes the smaller limit.
    const float height = text.size() <= 2 ? radius * 1.0f : radius * 0.62f;
    caption(c, p.caption, cx, cy, height, 2 * halfW - radius * 0.55f, main);
}

// `windowStart`: where the number's window begins, as a share of the width.
void drawPlate(Canvas& c, const assets::Picture& p, Colour main, float windowStart) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float halfW = w / 2 - 2, halfH = h / 2 - 3, cx = w / 2, cy = h / 2 - 1;
    const float radius = std::min(halfH * 0.5f, 20.f);
    c.roundedBox(cx, cy + 2, halfW, halfH, radius, {0, 0, 0, 0.3f}, 3);
    c.roundedBox(cx, cy, halfW, halfH, radius, darken(main, 0.45f));
    // Doubling the coordinates makes the grain half as large as on the frame, and mixing in a
    // lighter tone makes it fainter behind the caption.
    c.fill(0, 0, w, h, [&](float x, float y) { return roundedBoxDistance(x, y, cx, cy, halfW - 3, halfH - 3, radius - 3); },
           [&](float x, float y) { return mix(wood(main, x * 2, y * 2), lighten(main, 0.2f), 0.35f); });
    ring(c, cx, cy, halfW - 6, halfH - 6, std::max(1.f, radius - 6), 1.5f, withAlpha(lighten(main, 0.5f), 0.5f));
    // Without a caption the plate stays bare: the number's window is left out too, not only the
    // text.
    if (!p.caption || !*p.caption) return;
    // The caption on the left; the game writes its number on the light window at the right.
    const float windowLeft = w * windowStart, windowRight = w - 10;
    const float wx = (windowLeft + windowRight) / 2, wHalf = (windowRight - windowLeft) / 2;
    c.roundedBox(wx, cy, wHalf, halfH - 8, std::max(2.f, radius - 8), lighten(main, 0.7f));
    ring(c, wx, cy, wHalf, halfH - 8, std::max(2.f, radius - 8), 1.5f, darken(main, 0.35f));
    // The text starts at x 12 and may be windowLeft - 20 wide, so it ends at least 8 pixels before
    // the window.
    const int size = fitTextSize(p.caption, static_cast<int>(h * 0.4f), 8, static_cast<int>(windowLeft - 20));
    drawCaptionLeft(c, p.caption, 12, cy, size, kWhite, darken(main, 0.65f));
}

void drawPanel(Canvas& c, const assets::Picture& p, Colour main) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    const float halfW = w / 2 - 4, halfH = h / 2 - 5, cx = w / 2, cy = h / 2 - 1;
    // The corners stop growing at 28 pixels, and on low panels they stay at 30% of the half
    // height.
    const float radius = std::min(28.f, halfH * 0.3f);
    c.roundedBox(cx, cy + 4, halfW, halfH, radius, {0, 0, 0, 0.35f}, 4);
    c.roundedBox(cx, cy, halfW, halfH, radius, darken(main, 0.5f));
    c.roundedBoxGradient(cx, cy, halfW - 5, halfH - 5, radius - 5, lighten(main, 0.22f), darken(main, 0.12f));
    ring(c, cx, cy, halfW - 14, halfH - 14, std::max(2.f, radius - 12), 2, withAlpha(lighten(main, 0.5f), 0.6f));
    // The gloss fades to nothing at its lower edge, so no line shows where it ends. It must come
    // before the caption, which sits in the same upper part of the panel.
    c.roundedBoxGradient(cx, cy - halfH * 0.55f, halfW - 20, halfH * 0.35f, radius - 10, withAlpha(kWhite, 0.18f),
                         withAlpha(kWhite, 0.0f));
    caption(c, p.caption, cx, h * 0.17f, h * 0.13f, w * 0.8f, main);
}

// Paints white with varying strength only, so the picture's colour and caption have no effect on
// it.
void drawParticle(Canvas& c) {
    const float cx = c.width() / 2.f, cy = c.height() / 2.f, r = std::min(cx, cy);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            if (d >= 1) continue;
            // A Gaussian that reaches nothing at the edge.
            const float a = (std::exp(-4.f * d * d) - std::exp(-4.f)) / (1 - std::exp(-4.f));
            c.blend(x, y, kWhite, a);
        }
}

}  // namespace

// Each look listed here covers every pixel, two through backdrop and one through a plain fill. A
// look that leaves pixels unpainted must stay out of the list, or it would be saved without its
// transparency.
bool isOpaque(assets::Look look) { return look == Look::Backdrop || look == Look::Title || look == Look::Veil; }

// A look without a case here comes back as an unpainted canvas. Plate and Counter share a painter
// and differ only in where the number's window starts, which gives the counter the wider window
// and the shorter caption.
Canvas drawScreenPicture(const assets::Picture& p) {
    Canvas c(p.width, p.height);
    const Colour main = fromHex(p.colour);
    switch (p.look) {
    case Look::Backdrop: drawBackdrop(c, p, main); break;
    case Look::Title: drawTitle(c, p, main); break;
    case Look::Frame: drawFrame(c, main); break;
    case Look::Button: drawButton(c, p, main); break;
    case Look::RoundButton: drawRoundButton(c, p, main); break;
    case Look::Plate: drawPlate(c, p, main, 0.52f); break;
    case Look::Counter: drawPlate(c, p, main, 0.40f); break;
    case Look::Panel: drawPanel(c, p, main); break;
    case Look::Veil: c.fillAll(kWhite); break;
    case Look::Particle: drawParticle(c); break;
    }
    return c;
}

// ---- What object pictures show ----

namespace {

// What a picture shows, trimmed to its drawn pixels, at the glyphs' size; made once, as the
// same picture serves several objects and decoys. Null when it cannot be drawn.
const Canvas* sourceOf(const ObjectPicture& picture) {
    static std::mutex lock;
    static std::map<std::string, std::optional<Canvas>> made;
    // The lock is held while the picture is drawn, so a second caller with the same key waits for
    // the result instead of drawing it again. Callers with other keys wait as well.
    std::lock_guard guard(lock);
    auto [slot, fresh] = made.try_emplace(picture.key());
    // The slot exists before the drawing and stays empty when nothing could be drawn. Later calls
    // with that key then return null at once, and the message is printed only the first time.
    if (fresh) {
        // A drawn shape takes precedence, and the glyph is used only when there is none.
        const Canvas full = picture.shape != DrawnShape::None ? drawShape(picture.shape) : renderEmoji(picture.glyph);
        const PixelBox box = full.opaqueBounds();
        if (box.empty())
            std::fprintf(stderr, "asset generator: the picture %s shows nothing\n", picture.key().c_str());
        else
            slot->second = full.cropped(box);
    }
    return slot->second ? &*slot->second : nullptr;
}

// `source` shrunk so that its longer side is `side` pixels.
Canvas fitted(const Canvas& source, float side) {
    // The source must have pixels, or this divides by zero; sourceOf hands out only non-empty
    // crops. A source of 100 by 40 fitted to 50 gets a scale of 0.5 and becomes 50 by 20.
    const float scale = side / static_cast<float>(std::max(source.width(), source.height()));
    // The minimum of 1 keeps very thin things alive: 200 by 1 fitted to 40 would otherwise round
    // to a height of 0.
    return Canvas::scaled(source, std::max(1, static_cast<int>(std::lround(source.width() * scale))),
                          std::max(1, static_cast<int>(std::lround(source.height() * scale))));
}

}  // namespace

// ---- Level scenes ----

namespace {

// A hill line as the sum of three waves around a base height. The result is a y coordinate, so
// smaller values are higher hills, and it strays from the base by at most the three amplitudes
// added together.
struct Ridge {
    float base, a1, f1, p1, a2, f2, p2, a3, f3, p3;
    float at(float x) const {
        return base + a1 * std::sin(x * f1 + p1) + a2 * std::sin(x * f2 + p2) + a3 * std::sin(x * f3 + p3);
    }
};

// `ground` is the y of the foot and `s` scales all measures. The trunk reaches 2 units below the
// ground so that no gap shows on a slope. Only one tree in three bears fruit, and those take more
// draws from `r`, which shifts everything drawn after them.
void tree(Canvas& c, float x, float ground, float s, Colour leaf, Random& r) {
    const Colour bark{0.36f, 0.24f, 0.14f, 1};
    c.roundedBox(x, ground - 22 * s, 5 * s, 24 * s, 2 * s, bark);
    const float top = ground - 52 * s;
    c.disc(x - 14 * s, top + 8 * s, 20 * s, darken(leaf, 0.15f));
    c.disc(x + 14 * s, top + 8 * s, 20 * s, darken(leaf, 0.1f));
    c.disc(x, top - 6 * s, 24 * s, leaf);
    c.disc(x - 6 * s, top - 14 * s, 9 * s, withAlpha(lighten(leaf, 0.35f), 0.5f), 3 * s);
    if (r.below(3) == 0)  // fruit
        for (int i = 0; i < 4; ++i)
            c.disc(x + r.uniform(-22, 22) * s, top + r.uniform(-18, 14) * s, 3.5f * s, {0.85f, 0.15f, 0.1f, 1});
}

void pine(Canvas& c, float x, float ground, float s, Colour leaf) {
    c.roundedBox(x, ground - 8 * s, 4 * s, 10 * s, 1, {0.33f, 0.22f, 0.13f, 1});
    for (int i = 0; i < 3; ++i) {
        // The tiers start 20 units apart but are 32 high, so each overlaps the one below by 12.
        // Their half widths go 26, 20, 14, and the later, higher ones are darker.
        const float base = ground - 14 * s - i * 20 * s, half = (26 - i * 6) * s;
        const float px[3] = {x - half, x + half, x};
        const float py[3] = {base, base, base - 32 * s};
        c.triangle(px, py, darken(leaf, 0.1f * i));
    }
}

// The wall may have any hue but little saturation, while the roof stays between red and orange.
// The two colours are drawn in separate statements, which fixes the order of their draws.
void house(Canvas& c, float x, float ground, float s, Random& r) {
    const Colour wall = fromHsv(r.uniform(0, 1), 0.25f, 0.92f);
    const Colour roof = fromHsv(r.uniform(0, 0.1f), 0.65f, 0.65f);
    const float halfW = 26 * s, height = 36 * s;
    c.roundedBox(x, ground - height / 2, halfW, height / 2, 2, wall);
    const float px[3] = {x - halfW - 6 * s, x + halfW + 6 * s, x};
    const float py[3] = {ground - height, ground - height, ground - height - 28 * s};
    c.triangle(px, py, roof);
    c.roundedBox(x - 10 * s, ground - 9 * s, 6 * s, 9 * s, 1, darken(wall, 0.55f));
    c.roundedBox(x + 11 * s, ground - 22 * s, 7 * s, 6 * s, 1, {0.98f, 0.9f, 0.55f, 1});
}

void rock(Canvas& c, float x, float ground, float s) {
    const Colour stone{0.55f, 0.55f, 0.58f, 1};
    c.ellipse(x, ground - 9 * s, 18 * s, 11 * s, darken(stone, 0.15f));
    c.ellipse(x - 4 * s, ground - 12 * s, 9 * s, 5 * s, withAlpha(lighten(stone, 0.35f), 0.6f));
}

void flower(Canvas& c, float x, float ground, float s, Random& r) {
    c.roundedBox(x, ground - 8 * s, 1.2f * s, 8 * s, 1, {0.2f, 0.5f, 0.2f, 1});
    const Colour petal = fromHsv(r.uniform(0, 1), 0.6f, 1.f);
    // Five petals, 72 degrees apart, on a circle around the stalk's top. The yellow centre is
    // painted afterwards to cover where they meet.
    for (int i = 0; i < 5; ++i) {
        const float a = i * 2 * kPi / 5;
        c.disc(x + std::cos(a) * 4 * s, ground - 17 * s + std::sin(a) * 4 * s, 3 * s, petal);
    }
    c.disc(x, ground - 17 * s, 2.2f * s, {1, 0.85f, 0.2f, 1});
}

void bush(Canvas& c, float x, float ground, float s, Colour leaf) {
    c.disc(x - 12 * s, ground - 8 * s, 11 * s, darken(leaf, 0.2f));
    c.disc(x + 12 * s, ground - 8 * s, 11 * s, darken(leaf, 0.15f));
    c.disc(x, ground - 14 * s, 14 * s, darken(leaf, 0.05f));
}

void cloud(Canvas& c, float x, float y, float s, Colour tint, Random& r) {
    // Five to eight puffs. They are slightly transparent, so the cloud is denser where they
    // overlap.
    const int puffs = 5 + r.below(4);
    for (int i = 0; i < puffs; ++i) {
        const float dx = r.uniform(-50, 50) * s, dy = r.uniform(-12, 8) * s;
        c.disc(x + dx, y + dy, r.uniform(18, 30) * s, withAlpha(tint, 0.85f), 2);
    }
}

// Scenery in front of the lower half of a decoy: a puff of cloud in the sky, else a bush, a rock
// or a tuft of grass.
void coverLowerHalf(Canvas& c, const Decoy& d, bool inSky, Colour leaf, Colour cloudTint, float dim, Random& r) {
    const float s = d.side, x = d.x, y = d.y;
    if (inSky) {
        // For a side of 60 the puffs are centred 18 to 30 pixels below the middle with radii of 13
        // to 19, so they barely rise above the middle.
        for (int i = 0; i < 5; ++i)
            c.disc(x + r.uniform(-0.45f, 0.45f) * s, y + r.uniform(0.3f, 0.5f) * s, r.uniform(0.22f, 0.32f) * s,
                   withAlpha(cloudTint, 0.95f), 2);
        return;
    }
    switch (r.below(3)) {
    case 0:  // bush
        c.disc(x - 0.32f * s, y + 0.4f * s, 0.3f * s, darken(leaf, 0.2f));
        c.disc(x + 0.32f * s, y + 0.42f * s, 0.3f * s, darken(leaf, 0.15f));
        c.disc(x, y + 0.44f * s, 0.42f * s, leaf);
        c.disc(x - 0.12f * s, y + 0.22f * s, 0.12f * s, withAlpha(lighten(leaf, 0.3f), 0.5f), 2);
        break;
    case 1: {  // rock
        const Colour stone = Colour{0.55f * dim, 0.54f * dim, 0.56f * dim, 1};
        c.ellipse(x + 0.05f * s, y + 0.5f * s, 0.62f * s, 0.42f * s, darken(stone, 0.1f));
        c.ellipse(x - 0.12f * s, y + 0.36f * s, 0.3f * s, 0.12f * s, withAlpha(lighten(stone, 0.35f), 0.6f));
        break;
    }
    default:  // grass
        for (int i = 0; i < 9; ++i) {
            // Nine blades spread from -0.52 to 0.52 of the side. Each is 0.18 wide at the foot but
            // only about 0.13 from its neighbour, so their feet close up.
            const float bx = x + (i - 4) * 0.13f * s + r.uniform(-0.04f, 0.04f) * s, base = y + 0.6f * s;
            const float tip = y + r.uniform(-0.08f, 0.12f) * s, lean = r.uniform(-0.15f, 0.15f) * s;
            const float px[3] = {bx - 0.09f * s, bx + 0.09f * s, bx + lean}, py[3] = {base, base, tip};
            c.triangle(px, py, darken(leaf, r.uniform(0, 0.3f)));
        }
        break;
    }
}

}  // namespace

Canvas drawLevelScene(const LevelRecord& record) {
    const int n = record.levelNumber;
    Canvas c(kSceneWidth, kSceneHeight);
    const float w = kSceneWidth, h = kSceneHeight;
    // One generator feeds the sky, the hills and the scenery in turn. Adding or removing a draw
    // anywhere below changes everything that follows it in every level.
    Random r(static_cast<std::uint64_t>(n) * 7919u + 17u);
    const int mood = n % 4;  // 0 day, 1 sunset, 2 night, 3 morning
    Colour skyTop, skyLow, sunColour;
    switch (mood) {
    case 1: skyTop = {0.32f, 0.2f, 0.5f, 1}; skyLow = {0.98f, 0.6f, 0.35f, 1}; sunColour = {1, 0.55f, 0.25f, 1}; break;
    case 2: skyTop = {0.03f, 0.05f, 0.16f, 1}; skyLow = {0.16f, 0.2f, 0.42f, 1}; sunColour = {0.95f, 0.95f, 0.85f, 1}; break;
    case 3: skyTop = {0.45f, 0.65f, 0.9f, 1}; skyLow = {1, 0.86f, 0.75f, 1}; sunColour = {1, 0.92f, 0.6f, 1}; break;
    default: skyTop = {0.2f, 0.5f, 0.9f, 1}; skyLow = {0.7f, 0.88f, 1, 1}; sunColour = {1, 0.95f, 0.55f, 1}; break;
    }
    skyTop = mix(skyTop, fromHsv(r.uniform(0, 1), 0.5f, 0.7f), 0.15f);
    c.verticalGradient(skyTop, mix(skyLow, skyTop, -0.1f));
    if (mood == 2)
        for (int i = 0; i < 140; ++i)
            c.disc(r.uniform(0, w), r.uniform(0, h * 0.6f), r.uniform(0.6f, 1.8f), withAlpha(kWhite, r.uniform(0.4f, 1)), 1);
    const float sunX = r.uniform(150, w - 150), sunY = r.uniform(90, 240);
    const float sunRadius = r.uniform(38, 58);
    c.glow(sunX, sunY, mood == 2 ? 120.f : 190.f, withAlpha(sunColour, mood == 2 ? 0.3f : 0.5f));
    if (mood == 2) {  // a crescent moon: the disc less a disc beside it
        const float m = sunRadius + 2;
        c.fill(sunX - m, sunY - m, sunX + m, sunY + m,
               [&](float x, float y) {
                   // The larger of one distance and the negated other keeps what is in the first
                   // disc but not in the second. For a radius of 40 the cutting disc has a radius
                   // of 34 and lies 18 to the right and 10 up, which leaves the lit part at the
                   // lower left.
                   return std::max(circleDistance(x, y, sunX, sunY, sunRadius),
                                   -circleDistance(x, y, sunX + sunRadius * 0.45f, sunY - sunRadius * 0.25f,
                                                   sunRadius * 0.85f));
               },
               [&](float, float) { return sunColour; }, 1.5f);
    } else {
        c.disc(sunX, sunY, sunRadius, sunColour, 1.5f);
    }

    const Colour cloudTint = mood == 1 ? Colour{1, 0.82f, 0.75f, 1} : mood == 2 ? Colour{0.5f, 0.55f, 0.7f, 1} : kWhite;
    const int clouds = 3 + r.below(4);
    for (int i = 0; i < clouds; ++i) cloud(c, r.uniform(0, w), r.uniform(60, 300), r.uniform(0.7f, 1.4f), cloudTint, r);

    // Four ridges from far to near, hazier with distance.
    const float groundHue = r.uniform(0.18f, 0.42f);  // greens and olives
    const float dim = mood == 2 ? 0.45f : 1.f;
    const int ridges = 4;
    Ridge horizon{};
    Colour nearLeaf = kWhite;
    for (int layer = 0; layer < ridges; ++layer) {
        const float depth = static_cast<float>(layer) / (ridges - 1);  // 0 far, 1 near
        // The values stand in braces, which C++ evaluates from left to right, so the draws reach
        // the members in their declared order. The base lines are 95 pixels apart, and the broad
        // wave flattens from a factor of 1.2 on the far ridge to 0.6 on the near one.
        Ridge ridge{300 + layer * 95 + r.uniform(-20, 20),
                    r.uniform(20, 60) * (1.2f - depth * 0.6f), r.uniform(0.003f, 0.008f), r.uniform(0, 6.28f),
                    r.uniform(8, 25), r.uniform(0.01f, 0.02f), r.uniform(0, 6.28f),
                    r.uniform(2, 8), r.uniform(0.03f, 0.06f), r.uniform(0, 6.28f)};
        // The farthest ridge is kept as the border between sky and land, which later decides how a
        // decoy is covered.
        if (layer == 0) horizon = ridge;
        Colour top = fromHsv(groundHue + r.uniform(-0.05f, 0.05f), 0.45f + 0.25f * depth, (0.55f + 0.3f * depth) * dim);
        top = mix(top, skyLow, 0.55f * (1 - depth));
        const Colour bottom = darken(top, 0.35f);
        for (int x = 0; x < kSceneWidth; ++x) {
            const float edge = ridge.at(x + 0.5f);
            // Starting one row above the edge and blending by coverage smooths the hill line. For
            // an edge at 300.25, row 299 gets 0, row 300 gets 0.75 and row 301 is full.
            for (int y = std::max(0, static_cast<int>(edge) - 1); y < kSceneHeight; ++y) {
                const float coverage = std::clamp(y + 1 - edge, 0.f, 1.f);
                c.blend(x, y, mix(top, bottom, std::clamp((y - edge) / (h - edge + 1), 0.f, 1.f)), coverage);
            }
        }
        // Scenery along the ridge, larger on nearer ridges.
        const float s = 0.45f + 0.55f * depth;
        const Colour leaf = darken(fromHsv(groundHue + 0.03f, 0.6f, 0.55f * dim), 0.2f * (1 - depth));
        // Overwritten on each ridge, so after the loop it holds the nearest ridge's leaf colour
        // for the plants in front of the decoys.
        nearLeaf = leaf;
        const int things = 5 + r.below(6);
        for (int i = 0; i < things; ++i) {
            const float x = r.uniform(20, w - 20);
            // The foot is set a little below the hill line. As each ridge's scenery is painted
            // before the next ridge, nearer hills hide the feet of things standing behind them.
            const float ground = ridge.at(x) + 4 * s;
            switch (r.below(7)) {
            case 0: case 1: tree(c, x, ground, s * 1.2f, leaf, r); break;
            case 2: pine(c, x, ground, s * 1.2f, leaf); break;
            case 3: house(c, x, ground, s * 1.1f, r); break;
            case 4: rock(c, x, ground, s); break;
            case 5: bush(c, x, ground, s, leaf); break;
            default:
                for (int k = 0; k < 4; ++k) flower(c, x + r.uniform(-30, 30), ground + r.uniform(0, 10), s, r);
                break;
            }
        }
    }
    if (mood == 2) c.fill(0, 0, w, h, [](float, float) { return -1.f; }, [](float, float) { return Colour{0.05f, 0.05f, 0.2f, 0.18f}; });

    // The decoys, after the night's veil: the objects are drawn over the picture at full
    // strength, and decoys as bright leave nothing to tell them apart but what they show.
    Random covers(static_cast<std::uint64_t>(n) * 6151u + 3u);
    for (const Decoy& decoy : levelDecoys(record)) {
        const Canvas* source = sourceOf(decoy.picture);
        // A decoy that cannot be drawn is skipped together with its cover, so it takes no draws
        // from `covers` either.
        if (!source) continue;
        c.drawImage(fitted(*source, decoy.side), decoy.x, decoy.y, decoy.degrees);
        // The cover follows its own decoy at once, so a later decoy may lie over an earlier one's
        // cover. A decoy whose middle is above the far ridge's line counts as being in the sky.
        if (decoy.halfCovered)
            coverLowerHalf(c, decoy, decoy.y < horizon.at(decoy.x), nearLeaf, cloudTint, dim, covers);
    }
    return c;
}

// Writes into the canvas it is given. drawPreview shrinks whatever it receives, so a preview made
// from a labelled scene carries this text as well.
void labelLevelScene(Canvas& scene, int n) {
    char label[24];
    std::snprintf(label, sizeof label, "Level %d", n);
    // Top left, inside the play area's frame and clear of the HUD.
    drawCaptionLeft(scene, label, 36, 40, 22, kWhite, {0.1f, 0.1f, 0.15f, 1});
}

Canvas drawPreview(const Canvas& scene, int n, int width, int height) {
    // Works on a scaled copy and leaves the scene as it was. The label may take 60% of the width
    // and the dark plate behind it takes 64%, so the text stays within the plate.
    Canvas c = Canvas::scaled(scene, width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    ring(c, w / 2, h / 2, w / 2 - 6, h / 2 - 6, 14, 3, withAlpha(kWhite, 0.8f));
    c.roundedBox(w / 2, h / 2, w * 0.32f, h * 0.15f, h * 0.08f, {0, 0, 0, 0.35f}, 6);
    char label[24];
    std::snprintf(label, sizeof label, "Level %d", n);
    const int size = fitTextSize(label, static_cast<int>(h * 0.2f), 10, static_cast<int>(w * 0.6f));
    drawCaption(c, label, w / 2, h / 2, size, kWhite, {0.1f, 0.1f, 0.15f, 1});
    return c;
}

// ---- Object pictures ----

std::optional<Canvas> drawObject(const char* file, int levelNumber) {
    const std::string name = objectName(file ? file : "", levelNumber);
    // A null file or an empty name counts as having no picture and is reported below. A picture
    // that exists but shows nothing is reported by sourceOf instead.
    const ObjectPicture* picture = name.empty() ? nullptr : pictureOfObject(name);
    if (!picture) {
        std::fprintf(stderr, "asset generator: no picture for the object \"%s\" of level %d\n", file ? file : "",
                     levelNumber);
        return std::nullopt;
    }
    const Canvas* source = sourceOf(*picture);
    if (!source) return std::nullopt;
    const Canvas thing = fitted(*source, kObjectGlyphSide);
    Canvas c(kObjectSide, kObjectSide);
    // Whole-pixel corners: the glyph is copied, not resampled again.
    c.drawImage(thing, static_cast<float>((kObjectSide - thing.width()) / 2) + thing.width() / 2.f,
                static_cast<float>((kObjectSide - thing.height()) / 2) + thing.height() / 2.f);
    return c;
}

}  // namespace gen
