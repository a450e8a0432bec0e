#pragma once
// PNG files from rows of 8-bit pixels, through libpng, with no row filter: the game's generated
// pictures (flat shapes, glyphs) come out smaller unfiltered than filtered and decode in half the
// time, which is what the player waits for; a screenshot of a level comes out a tenth larger.
// Needs nothing of the engine: the asset generator builds it in too. Safe on any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The bytes of each pixel in a row; Bgra is written as RGBA.
enum class PngPixels { Rgb, Rgba, Bgra };

// `width` × `height` pixels, row y starting `pitch` bytes after row y - 1; `zlibLevel` from 1
// (fastest) to 9 (smallest). False, with `error`, when libpng refuses or memory runs out.
bool encodePngRows(const void* pixels, int pitch, int width, int height, PngPixels format,
                   int zlibLevel, std::vector<std::uint8_t>& png, std::string& error);

}  // namespace engine
