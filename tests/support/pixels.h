#pragma once
// Pixels a test can read: PNG files, and the frame the headless surface shows, compared against
// the pictures that should appear in it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace testsupport {

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> values;  // top row first, 0xRRGGBBAA
    bool empty() const { return values.empty(); }
    // The pixel under a design point of a 1024 × 768 target (origin bottom left, y up).
    std::uint32_t atDesign(engine::Vec2 p) const;
};

// The pixels of a PNG file; empty when it cannot be read.
Pixels readPng(const std::string& path);
// A picture of the generated assets, by file name.
Pixels assetPicture(const std::string& fileName);
// The frame last drawn on the headless surface.
Pixels drawnFrame();

// The greatest difference of one channel.
int channelDistance(std::uint32_t a, std::uint32_t b);

// Of the opaque pixels of `picture` within `part` (picture pixels, origin top left; an empty
// part is the whole picture), the share that `frame` shows where the picture would be drawn at
// its own size, centred on the design point `centre`. 1.0 when it shows there unhidden.
double shareShown(const Pixels& frame, const Pixels& picture, engine::Vec2 centre,
                  engine::Rect part = {});

}  // namespace testsupport
