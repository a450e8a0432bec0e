#pragma once
// Pictures made on the spot for the drawing tests, and drawing node trees into pixels that the
// tests can read back.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

struct SDL_Surface;

namespace engine {
class Node;
class Texture;
}  // namespace engine

namespace drawingtest {

// Opaque colours of the quadrant picture, as 0xRRGGBBAA.
inline constexpr std::uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff,
                               kWhite = 0xffffffff;

// One colour all over (the caller frees it).
SDL_Surface* solidSurface(int width, int height, engine::Color4B color);
// Top left red, top right green, bottom left blue, bottom right white: shows any flip or turn.
SDL_Surface* quadrantSurface(int width, int height);
// Uploads and frees `surface`; the texture is autoreleased.
engine::Texture* textureOf(SDL_Surface* surface);
// Saves `surface` (and frees it) as PNG in the test's temporary folder; returns the full path.
std::string savePicture(const std::string& fileName, SDL_Surface* surface);
// Writes raw bytes as a file in the temporary folder; returns the full path.
std::string writeFile(const std::string& fileName, const std::string& bytes);

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> values;  // top row first, 0xRRGGBBAA
    // Pixel (x, y) counted from the top left.
    std::uint32_t at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    // The pixel under a design point of a target whose design size is its pixel size.
    std::uint32_t atDesign(engine::Vec2 p) const;
    // The box of pixels with any of the `channels` above 0 (alpha by default), as
    // {left, top, right + 1, bottom + 1}; all zero when there is none.
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    Box inkBox(std::uint32_t channels = 0xff) const;
};

// Draws `root` (as a root) into a fresh transparent render texture and reads it back.
Pixels drawToPixels(engine::Node* root, int width = 1024, int height = 768);

// Channels within `tolerance` of each other.
bool near(std::uint32_t pixel, std::uint32_t expected, int tolerance = 8);

}  // namespace drawingtest
