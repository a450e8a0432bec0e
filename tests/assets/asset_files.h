/*
 * Gives the asset tests a fixture that finds the generated folder through the environment, and a
 * picture wrapper that decodes a file to one fixed pixel layout. GeneratedAssets brings SDL_image
 * up for the suite and fills dir_ before each test body, which joins file names to it. A file that
 * cannot be opened or decoded does not throw: it comes back as an empty byte vector or a false
 * Picture, to be checked before any other use.
 */
#pragma once
// The generated files as the asset tests read them: the folder, raw bytes and decoded pictures.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace assettest {

namespace fs = std::filesystem;

inline fs::path assetDir() {
    const char* dir = std::getenv("BRISQUEL_ASSET_DIR");
    return dir ? fs::path(dir) : fs::path();
}

inline std::vector<unsigned char> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A loaded picture in ARGB, freed at the end of the scope.
class Picture {
public:
    explicit Picture(const fs::path& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return;
        // Noted before the conversion, because the ARGB8888 copy has an alpha channel whatever the
        // file held.
        hasAlpha_ = loaded->format->Amask != 0;
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    explicit operator bool() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    bool hasAlpha() const { return hasAlpha_; }
    SDL_Color at(int x, int y) const {
        // pitch counts bytes and may include padding, so the row is found through a byte pointer.
        // The coordinates are not range-checked.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                          y * surface_->pitch);
        const Uint32 v = row[x];
        return {Uint8(v >> 16), Uint8(v >> 8), Uint8(v), Uint8(v >> 24)};
    }
    // The mean of one channel (0 r, 1 g, 2 b) over a box.
    double mean(int channel, int x0, int y0, int x1, int y1) const {
        // The box is half open, leaving out x1 and y1, and must not be empty, since its area is
        // the divisor.
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const SDL_Color c = at(x, y);
                sum += channel == 0 ? c.r : channel == 1 ? c.g : c.b;
            }
        return sum / ((x1 - x0) * (y1 - y0));
    }

private:
    SDL_Surface* surface_ = nullptr;
    bool hasAlpha_ = false;
};

class GeneratedAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
    static void TearDownTestSuite() { IMG_Quit(); }
    void SetUp() override {
        dir_ = assetDir();
        ASSERT_FALSE(dir_.empty()) << "BRISQUEL_ASSET_DIR is not set";
        ASSERT_TRUE(fs::is_directory(dir_)) << dir_ << " is not a folder; build brisquel_assets_generated";
    }
    fs::path dir_;
};

}  // namespace assettest
