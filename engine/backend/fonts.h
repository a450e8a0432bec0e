#pragma once
// Fonts by name for SDL2_ttf: "<resource root>/<name>.ttf" when there is one, else the face that
// fontconfig picks for the name (so "Arial" gives a metric-compatible face). Opened fonts are
// kept per file and size.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The font file for a family name; empty (and one log line naming the font) when none is found.
std::string resolveFontFile(const std::string& name);
// Starts the lookup of a family name that takes fontconfig (some milliseconds) on a thread of
// its own, so that the first label in that font need not wait for it in the frame that makes
// it; resolveFontFile() takes the answer. Drawing thread only, like resolveFontFile().
void prefetchFontFile(const std::string& name);
// The font at `pointSize`, or null (logged once per name) when it cannot be opened, or when it
// opens but its glyphs draw nothing (a damaged file).
TTF_Font* openFont(const std::string& name, int pointSize);
void closeAllFonts();

}  // namespace engine
