#include "tests/menus/menu_fixture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/backend/image_io.h"
#include "engine/scene/texture.h"
#include "shell/game_state.h"

namespace menutest {

void MenuTest::SetUp() {
    HeadlessTest::SetUp();
    soundflag = 0;
    music_new = 1;
}

engine::Vec2 MenuTest::centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

std::string MenuTest::pictureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
}

std::vector<engine::AudioEngine::Event> MenuTest::audioEvents(Kind kind, const std::string& file) {
    std::vector<engine::AudioEngine::Event> found;
    for (const auto& event : engine::AudioEngine::instance().events())
        if (event.kind == kind && (file.empty() || event.file == file)) found.push_back(event);
    return found;
}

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
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return pixels;
    pixels.width = rgba->w;
    pixels.height = rgba->h;
    pixels.values.resize(std::size_t(rgba->w) * std::size_t(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgba->pixels) +
                                                                 std::size_t(y) * std::size_t(rgba->pitch));
        std::copy(row, row + rgba->w, pixels.values.begin() + std::ptrdiff_t(y) * rgba->w);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pixels;
}

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return worst;
}

}  // namespace menutest
