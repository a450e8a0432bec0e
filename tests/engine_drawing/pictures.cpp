/*
 * Makes small pictures in memory, turns them into textures or files, and draws a node tree into a
 * render texture whose pixels come back as a Pixels value. A surface goes from its maker to either
 * textureOf or savePicture, and both free it, so it can be handed over only once. Pixel rows count
 * from the top while design points count y from the bottom; atDesign converts between the two.
 */
#include "pictures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/scene/node.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/texture.h"
#include "tests/support/headless.h"

namespace drawingtest {

SDL_Surface* solidSurface(int width, int height, engine::Color4B color) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    return surface;
}

SDL_Surface* quadrantSurface(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // The right and bottom parts take what the halving leaves, so odd sizes are covered too: a
    // width of 5 splits into 2 and 3.
    const int hw = width / 2, hh = height / 2;
    auto fill = [&](int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        const SDL_Rect rect{x, y, w, h};
        SDL_FillRect(surface, &rect, SDL_MapRGBA(surface->format, r, g, b, 255));
    };
    fill(0, 0, hw, hh, 255, 0, 0);
    fill(hw, 0, width - hw, hh, 0, 255, 0);
    fill(0, hh, hw, height - hh, 0, 0, 255);
    fill(hw, hh, width - hw, height - hh, 255, 255, 255);
    return surface;
}

engine::Texture* textureOf(SDL_Surface* surface) {
    engine::Texture* texture = engine::Texture::createWithSurface(surface, "test picture");
    SDL_FreeSurface(surface);
    return texture;
}

std::string savePicture(const std::string& fileName, SDL_Surface* surface) {
    const std::string path = testsupport::temporaryFolder() + fileName;
    // A failed save marks the test but does not stop it, so the surface is still freed below.
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return path;
}

std::string writeFile(const std::string& fileName, const std::string& bytes) {
    const std::string path = testsupport::temporaryFolder() + fileName;
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::uint32_t Pixels::atDesign(engine::Vec2 p) const {
    const int x = std::clamp(int(std::floor(p.x)), 0, width - 1);
    // With height 768, y 50 falls in row 718; y 0 gives 768, which the clamp brings back to the
    // last row, 767.
    const int y = std::clamp(int(std::floor(float(height) - p.y)), 0, height - 1);
    return at(x, y);
}

Pixels::Box Pixels::inkBox(std::uint32_t channels) const {
    // Starts inside out, so the first matching pixel sets all four edges.
    Box box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y) & channels) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    // The right edge is x + 1, at least 1 once a pixel matched, so 0 means none did.
    if (box.right == 0) return {};
    return box;
}

Pixels drawToPixels(engine::Node* root, int width, int height) {
    Pixels pixels;
    engine::RenderTexture* target = engine::RenderTexture::create(width, height);
    if (!target) {
        ADD_FAILURE() << "no render texture";
        return pixels;
    }
    target->begin();
    root->visit();
    target->end();
    EXPECT_TRUE(target->readPixels(pixels.values, pixels.width, pixels.height));
    return pixels;
}

bool near(std::uint32_t pixel, std::uint32_t expected, int tolerance) {
    // Compares byte by byte: 0xfa0300ff is near 0xff0000ff at tolerance 8, as the channels differ
    // by 5, 3, 0 and 0.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((pixel >> shift) & 0xff), b = int((expected >> shift) & 0xff);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

}  // namespace drawingtest
