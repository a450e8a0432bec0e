#include "engine/backend/image_io.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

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
// the prefetch worker and those loaded or saved on the drawing thread take turns.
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

namespace {

// An SDL stream that appends what is written to a vector.
std::size_t SDLCALL appendToVector(SDL_RWops* stream, const void* data, std::size_t size,
                                   std::size_t count) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(stream->hidden.unknown.data1);
    const auto* from = static_cast<const std::uint8_t*>(data);
    try {
        bytes->insert(bytes->end(), from, from + size * count);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return count;
}
Sint64 SDLCALL noSize(SDL_RWops*) { return -1; }
Sint64 SDLCALL noSeek(SDL_RWops*, Sint64, int) { return -1; }
std::size_t SDLCALL noRead(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }
int SDLCALL noClose(SDL_RWops*) { return 0; }

}  // namespace

bool encodePng(SDL_Surface* surface, std::vector<std::uint8_t>& png, std::string* error) {
    png.clear();
    if (!surface) {
        setError(error, "no picture to save");
        return false;
    }
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        setError(error, std::string("no stream to encode into: ") + SDL_GetError());
        return false;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = noSize;
    stream->seek = noSeek;
    stream->read = noRead;
    stream->write = appendToVector;
    stream->close = noClose;
    stream->hidden.unknown.data1 = &png;
    std::unique_lock lock(decoding());
    const int encoded = IMG_SavePNG_RW(surface, stream, 0);
    lock.unlock();
    SDL_FreeRW(stream);
    if (encoded != 0 || png.empty()) {
        setError(error, std::string("cannot encode the picture as PNG: ") + IMG_GetError());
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
