#include "engine/backend/image_io.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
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
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        setError(error, std::string("not a picture (") + IMG_GetError() + ")");
        return nullptr;
    }
    return surface;
}

bool savePngAtomically(SDL_Surface* surface, const std::string& path, std::string* error) {
    if (!surface) {
        setError(error, "no picture to save");
        return false;
    }
    const std::string temporary = path + ".tmp";
    if (IMG_SavePNG(surface, temporary.c_str()) != 0) {
        setError(error, std::string("cannot write '") + temporary + "': " + IMG_GetError());
        std::remove(temporary.c_str());
        return false;
    }
    // On disk before the rename, so a crash leaves the old picture or the whole new one.
    if (const int fd = ::open(temporary.c_str(), O_RDONLY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        setError(error, std::string("cannot rename '") + temporary + "': " + std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
