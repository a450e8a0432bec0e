#pragma once
// PNG files from rows of 8-bit pixels, through libpng, with no row filter: the game's pictures
// (flat shapes, glyphs, screenshots of them) come out no larger unfiltered than filtered, and
// decode in half the time, which is what the player waits for. Needs nothing of the engine: the
// asset generator builds it in too. Safe on any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The bytes of each pixel in a row; Bgra is written as RGBA.
enum class PngPixels { Rgb, Rgba, Bgra };

// `rows[y]` points at row y, `width` pixels; `zlibLevel` from 1 (fastest) to 9 (smallest). False,
// with `error`, when libpng refuses or memory runs out.
bool encodePngRows(const std::uint8_t* const* rows, int width, int height, PngPixels pixels,
                   int zlibLevel, std::vector<std::uint8_t>& png, std::string& error);

}  // namespace engine
