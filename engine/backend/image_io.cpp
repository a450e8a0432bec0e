#include "engine/backend/image_io.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/backend/png_encoder.h"
#include "engine/core/file_utils.h"

namespace engine {

namespace {
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// libjpeg fills in the rest of a JPEG that ends early, in grey, without a word: such a file is
// refused like any other broken picture. Its end marker (FF D9) can only be a marker, never
// image data, so a whole file has it near its end.
bool jpegCutShort(const std::string& path, long size) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char head[2] = {};
    std::vector<unsigned char> tail(std::size_t(std::min(size, 4096L)));
    bool cut = false;
    if (std::fread(head, 1, 2, file) == 2 && head[0] == 0xFF && head[1] == 0xD8 &&
        std::fseek(file, -long(tail.size()), SEEK_END) == 0 &&
        std::fread(tail.data(), 1, tail.size(), file) == tail.size()) {
        cut = true;
        for (std::size_t i = 0; i + 1 < tail.size() && cut; ++i)
            if (tail[i] == 0xFF && tail[i + 1] == 0xD9) cut = false;
    }
    std::fclose(file);
    return cut;
}

// SDL_image's loaders share state of their own (what is initialised): pictures decoded ahead on
// the prefetch worker and those loaded on the drawing thread take turns.
std::mutex& decoding() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
}  // namespace

SDL_Surface* loadImage(const std::string& path, std::string* error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        setError(error, std::strerror(errno));
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        setError(error, "not a file");
        return nullptr;
    }
    if (info.st_size == 0) {
        setError(error, "empty file");
        return nullptr;
    }
    if (jpegCutShort(path, long(info.st_size))) {
        setError(error, "cut short: the JPEG has no end marker");
        return nullptr;
    }
    std::lock_guard lock(decoding());
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        setError(error, std::string("not a picture (") + IMG_GetError() + ")");
        return nullptr;
    }
    return surface;
}

std::uint32_t uploadFormatOf(std::uint32_t format, const std::vector<std::uint32_t>& textureFormats) {
    if (textureFormats.empty() ||
        std::find(textureFormats.begin(), textureFormats.end(), format) != textureFormats.end())
        return format;
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(format);
    for (const std::uint32_t candidate : textureFormats)
        if (!SDL_ISPIXELFORMAT_FOURCC(candidate) && bool(SDL_ISPIXELFORMAT_ALPHA(candidate)) == alpha) return candidate;
    return format;
}

SDL_Surface* convertForUpload(SDL_Surface* surface, const std::vector<std::uint32_t>& textureFormats) {
    if (!surface || surface->format->palette || SDL_HasColorKey(surface)) return surface;
    const std::uint32_t format = uploadFormatOf(surface->format->format, textureFormats);
    if (format == surface->format->format) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0);
    if (!converted) return surface;
    SDL_FreeSurface(surface);
    return converted;
}

bool peekPng(const std::string& path, int& width, int& height, std::uint32_t& format) {
    unsigned char head[29] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!read || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto bigEndian = [&](int at) {
        return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) | (std::uint32_t(head[at + 2]) << 8) |
               std::uint32_t(head[at + 3]);
    };
    const std::uint32_t w = bigEndian(16), h = bigEndian(20);
    const int depth = head[24], colour = head[25];
    if (w == 0 || h == 0 || w > 16384 || h > 16384 || depth != 8 || (colour != 2 && colour != 6)) return false;
    width = int(w);
    height = int(h);
    format = colour == 2 ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32;
    return true;
}

bool encodePng(SDL_Surface* surface, std::vector<std::uint8_t>& png, std::string* error) {
    png.clear();
    if (!surface) {
        setError(error, "no picture to save");
        return false;
    }
    // Read back from a render target, the pixels are in one of these two byte orders already.
    const std::uint32_t format = surface->format->format;
    SDL_Surface* rgba = surface;
    if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_BGRA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) {
            setError(error, std::string("cannot encode the picture as PNG: ") + SDL_GetError());
            return false;
        }
    }
    std::string reason;
    bool encoded = false;
    if (SDL_LockSurface(rgba) != 0) {
        reason = SDL_GetError();
    } else {
        // zlib's fastest level: a full-screen picture in some 12 ms instead of 95, for a third
        // more bytes.
        const PngPixels order =
            rgba->format->format == SDL_PIXELFORMAT_BGRA32 ? PngPixels::Bgra : PngPixels::Rgba;
        encoded = encodePngRows(rgba->pixels, rgba->pitch, rgba->w, rgba->h, order, 1, png, reason);
        SDL_UnlockSurface(rgba);
    }
    if (rgba != surface) SDL_FreeSurface(rgba);
    if (!encoded) {
        setError(error, "cannot encode the picture as PNG: " + reason);
        png.clear();
        return false;
    }
    return true;
}

bool savePngAtomically(SDL_Surface* surface, const std::string& path, std::string* error) {
    std::vector<std::uint8_t> png;
    return encodePng(surface, png, error) && FileUtils::writeFileAtomically(path, png, error);
}

}  // namespace engine
