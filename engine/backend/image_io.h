#pragma once
// Pictures in and out: SDL2_image reads PNG and JPEG, libpng writes PNG.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// Null and a reason when the file is missing, empty or not a picture.
SDL_Surface* loadImage(const std::string& path, std::string* error);
// `surface` (taken over) in the pixel format that an upload to a renderer offering
// `textureFormats`, in its order of preference, would turn it into: the first of them with alpha
// for a picture with alpha, without for one without. The upload then only copies it, and the
// conversion can happen off the drawing thread. Unchanged when it already is in one of them, when
// none fits, or when the conversion fails.
SDL_Surface* convertForUpload(SDL_Surface* surface, const std::vector<std::uint32_t>& textureFormats);
// The format convertForUpload turns a surface of `format` (no palette, no colour key) into.
std::uint32_t uploadFormatOf(std::uint32_t format, const std::vector<std::uint32_t>& textureFormats);
// The size and the pixel format that loadImage makes of a PNG of 8-bit RGB or RGBA, from its
// header alone; false for any other file. The drawing thread can then make a picture's texture
// while a worker still decodes it.
bool peekPng(const std::string& path, int& width, int& height, std::uint32_t& format);
// The picture as a PNG file's bytes, its alpha channel kept, encoded for speed over size (a
// full-screen picture in some 12 ms instead of 95). Safe on any thread.
bool encodePng(SDL_Surface* surface, std::vector<std::uint8_t>& png, std::string* error);
// Encodes in memory, then writes through FileUtils::writeFileAtomically: the old file stays
// whole unless the new one is all on disk, and `error` names the file and the reason.
bool savePngAtomically(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace engine
