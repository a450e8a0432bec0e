#pragma once
// The things that no glyph of the colour font shows, drawn in its manner: flat colours, soft
// shading, a darker edge.
#include "assets/generator/canvas.h"
#include "assets/generator/object_pictures.h"

namespace gen {

// The glyphs' size, so that drawn things and glyphs go through the same scaling.
inline constexpr int kShapeSide = 128;
// `shape` on a transparent kShapeSide square; empty for DrawnShape::None.
Canvas drawShape(DrawnShape shape);

}  // namespace gen
