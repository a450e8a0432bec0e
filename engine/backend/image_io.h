#pragma once
// Pictures in and out: SDL2_image reads PNG and JPEG, writes PNG.
#include <string>

struct SDL_Surface;

namespace engine {

// Null and a reason when the file is missing, empty or not a picture.
SDL_Surface* loadImage(const std::string& path, std::string* error);
// Writes through a temporary file renamed over `path`.
bool savePngAtomically(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace engine
