/*
 * Reads PNG files and the headless renderer's frame into the same packed pixel layout, so that the
 * two can be compared number by number. shareShown() does the comparison: it walks the picture,
 * maps each opaque pixel to a design point, looks that point up with atDesign() and judges the
 * match with channelDistance(). Failed reads come back as empty Pixels, which shareShown() counts
 * as nothing shown.
 */
#include "tests/support/pixels.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/backend/image_io.h"
#include "engine/backend/renderer.h"
#include "tests/support/headless.h"

namespace testsupport {

std::uint32_t Pixels::atDesign(engine::Vec2 p) const {
    const int x = std::clamp(int(p.x), 0, width - 1);
    const int y = std::clamp(height - 1 - int(p.y), 0, height - 1);
    return values[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

Pixels readPng(const std::string& path) {
    Pixels pixels;
    std::string error;
    SDL_Surface* loaded = engine::loadImage(path, &error);
    if (!loaded) return pixels;
    // This format is a packed 32-bit value with red in the high byte and alpha in the low one,
    // whatever the machine's byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return pixels;
    pixels.width = rgba->w;
    pixels.height = rgba->h;
    pixels.values.resize(std::size_t(rgba->w) * std::size_t(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found by pitch, which may be larger than four bytes times the width.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch));
        std::copy(row, row + rgba->w, pixels.values.begin() + std::ptrdiff_t(y) * rgba->w);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pixels;
}

Pixels assetPicture(const std::string& fileName) { return readPng(assetFolder() + "/" + fileName); }

Pixels drawnFrame() {
    Pixels frame;
    if (!headlessRenderer().readPixels(frame.values, frame.width, frame.height)) frame.values.clear();
    return frame;
}

// Alpha counts as a channel too. 0x102030ff against 0x142030f0 differs by 4 in red and 15 in
// alpha, so the result is 15.
int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return worst;
}

double shareShown(const Pixels& frame, const Pixels& picture, engine::Vec2 centre,
                  engine::Rect part) {
    if (frame.empty() || picture.empty()) return 0;
    if (part.size.width <= 0 || part.size.height <= 0)
        part = engine::Rect(0, 0, float(picture.width), float(picture.height));
    // A picture of 100 × 50 centred on (512, 384) has left 462 and top 409. Its first pixel is
    // sampled at its middle, (462.5, 408.5), which is column 462, row 359 of a frame 768 high.
    const float left = centre.x - float(picture.width) / 2;
    const float top = centre.y + float(picture.height) / 2;
    // Pictures are drawn with blending, which may move a channel by one or two.
    constexpr int kTolerance = 8;
    int opaque = 0, shown = 0;
    for (int y = std::max(0, int(part.getMinY())); y < std::min(picture.height, int(part.getMaxY())); ++y)
        for (int x = std::max(0, int(part.getMinX())); x < std::min(picture.width, int(part.getMaxX())); ++x) {
            const std::uint32_t expected =
                picture.values[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)];
            // A pixel that is not fully opaque mixes with what lies behind it, so its colour in
            // the frame cannot be foretold.
            if ((expected & 0xff) != 0xff) continue;
            ++opaque;
            const engine::Vec2 at(left + float(x) + 0.5f, top - float(y) - 0.5f);
            if (channelDistance(frame.atDesign(at), expected) <= kTolerance) ++shown;
        }
    return opaque ? double(shown) / opaque : 0;
}

}  // namespace testsupport
