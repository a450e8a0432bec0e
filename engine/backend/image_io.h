#pragma once
// Pictures in and out: SDL2_image reads PNG and JPEG, writes PNG.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// Null and a reason when the file is missing, empty or not a picture.
SDL_Surface* loadImage(const std::string& path, std::string* error);
// The picture as a PNG file's bytes, its alpha channel kept.
bool encodePng(SDL_Surface* surface, std::vector<std::uint8_t>& png, std::string* error);
// Encodes in memory, then writes through FileUtils::writeFileAtomically: the old file stays
// whole unless the new one is all on disk, and `error` names the file and the reason.
bool savePngAtomically(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace engine
