#pragma once
// Captions in one bold face and object pictures from the colour emoji font, both found through
// fontconfig and rendered by SDL_ttf. SDL_ttf shares one FreeType library between fonts, so
// every call here takes one lock.
#include <string>
#include <string_view>

#include "assets/generator/canvas.h"

namespace gen {

// Finds the faces and starts SDL_ttf; false (with a log line) when one cannot be opened.
bool startText();
void stopText();

struct TextSize {
    int width = 0;
    int height = 0;
};

TextSize measureText(std::string_view text, int pixelSize);
// The glyphs of `text`, grown by `outline` pixels on every side when outline > 0.
Mask renderText(std::string_view text, int pixelSize, int outline = 0);

// One glyph of the colour emoji font, in its colours, at the font's own size (its 109 px strike,
// 136 × 128 pixels); empty, with a log line, when the font has no such glyph.
Canvas renderEmoji(char32_t code);

// The largest size from `maxSize` down to `minSize` at which `text` fits in maxWidth.
int fitTextSize(std::string_view text, int maxSize, int minSize, int maxWidth);

// Draws `text` centred on (cx, cy): a soft shadow, a dark outline and the fill.
void drawCaption(Canvas& canvas, std::string_view text, float cx, float cy, int pixelSize, Colour fill,
                 Colour outline);
// The same, with its left edge at x.
void drawCaptionLeft(Canvas& canvas, std::string_view text, float x, float cy, int pixelSize, Colour fill,
                     Colour outline);

}  // namespace gen
