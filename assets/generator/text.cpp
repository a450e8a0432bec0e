/*
 * Finds font files through fontconfig, rasterises text and emoji with SDL_ttf, and composes
 * captions from the resulting masks. startText has to succeed before anything is measured or
 * drawn, and stopText releases the fonts. The font globals are shared under gLock, which covers
 * the SDL_ttf calls on them, while pixel conversion and drawing run outside it. Captions pass
 * through renderText twice, once plain and once with an outline, and the two masks are stacked on
 * the canvas.
 */
#include "assets/generator/text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

namespace gen {
namespace {

// Not recursive: code that holds it may call font or capMiddle, but not measureText, renderText or
// renderEmoji, which lock it themselves.
std::mutex gLock;
std::string gFontFile;
// The outline is part of the key because SDL_ttf stores it in the font object; sharing one font
// would make plain and outlined text disturb each other.
std::map<std::pair<int, int>, TTF_Font*> gFonts;  // (size, outline) -> font
TTF_Font* gEmoji = nullptr;

constexpr const char* kEmojiFamily = "Noto Color Emoji";
// The font's one bitmap strike; SDL_ttf picks it for this size and renders it unscaled.
constexpr int kEmojiStrike = 109;

// The file of the face that fontconfig matches to `name`, when the match is of `family` (any
// family when null) and the file can be read; empty otherwise.
std::string matchFace(const char* name, const char* family) {
    std::string found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return found;
    // Both substitutions must precede FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    // fontconfig answers with its nearest face even when the wanted one is absent, so a caller
    // that needs a certain family has the first family name compared exactly.
    const bool familyOk =
        !family || (match && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
                    matchedFamily && std::string_view(reinterpret_cast<const char*>(matchedFamily)) == family);
    if (match && familyOk && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        if (std::FILE* probe = std::fopen(reinterpret_cast<const char*>(file), "rb")) {
            std::fclose(probe);
            // Copies the path, because `file` points into `match`, which is destroyed below.
            found = reinterpret_cast<const char*>(file);
        }
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return found;
}

std::string findFace() {
    // The first bold sans face that fontconfig really has; a substitute of another family would
    // make the pictures depend on whatever happens to be installed.
    const char* const wanted[] = {"DejaVu Sans:bold", "Liberation Sans:bold", "sans-serif:bold"};
    for (const char* name : wanted)
        if (std::string found = matchFace(name, nullptr); !found.empty()) return found;
    return {};
}

// Opens a font on first use and keeps it until stopText. The caller must hold gLock, and the
// pointer may be null.
TTF_Font* font(int size, int outline) {
    // Inserts a null entry for a new key; if opening fails the entry stays null, so the next call
    // tries again.
    auto& slot = gFonts[{size, outline}];
    if (!slot) {
        slot = TTF_OpenFont(gFontFile.c_str(), size);
        if (!slot) {
            std::fprintf(stderr, "asset generator: cannot open font %s at %d: %s\n", gFontFile.c_str(), size,
                         TTF_GetError());
            return nullptr;
        }
        TTF_SetFontHinting(slot, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(slot, outline);
    }
    return slot;
}

// Where the middle of a capital letter lies below the top of a rendered line.
int capMiddle(TTF_Font* f) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, 'H', &minX, &maxX, &minY, &maxY, &advance) != 0) return TTF_FontHeight(f) / 2;
    // maxY is measured up from the baseline and the ascent down to it: an ascent of 30 and an H of
    // 22 give 19 pixels below the top.
    return TTF_FontAscent(f) - maxY / 2;
}

}  // namespace

bool startText() {
    std::lock_guard lock(gLock);
    if (!FcInit()) {
        std::fprintf(stderr, "asset generator: fontconfig does not start\n");
        return false;
    }
    gFontFile = findFace();
    if (gFontFile.empty()) {
        std::fprintf(stderr, "asset generator: fontconfig finds no bold sans face (DejaVu Sans or Liberation Sans)\n");
        return false;
    }
    // The family is passed as well, so a substitute without these emoji is refused.
    const std::string emojiFile = matchFace(kEmojiFamily, kEmojiFamily);
    if (emojiFile.empty()) {
        std::fprintf(stderr, "asset generator: fontconfig finds no %s face (Debian package fonts-noto-color-emoji)\n",
                     kEmojiFamily);
        return false;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "asset generator: SDL_ttf does not start: %s\n", TTF_GetError());
        return false;
    }
    gEmoji = TTF_OpenFont(emojiFile.c_str(), kEmojiStrike);
    if (!gEmoji) {
        std::fprintf(stderr, "asset generator: cannot open %s: %s\n", emojiFile.c_str(), TTF_GetError());
        return false;
    }
    std::printf("asset generator: captions in %s, objects from %s\n", gFontFile.c_str(), emojiFile.c_str());
    return true;
}

void stopText() {
    std::lock_guard lock(gLock);
    // Fonts have to be closed before TTF_Quit, which tears down the library they belong to.
    for (auto& [key, f] : gFonts) TTF_CloseFont(f);
    gFonts.clear();
    if (gEmoji) TTF_CloseFont(gEmoji);
    gEmoji = nullptr;
    TTF_Quit();
    FcFini();
}

TextSize measureText(std::string_view text, int pixelSize) {
    std::lock_guard lock(gLock);
    TextSize size;
    TTF_Font* f = font(pixelSize, 0);
    if (!f) return size;
    // A string_view need not end in a zero byte, which SDL_ttf's C interface requires.
    const std::string s(text);
    TTF_SizeUTF8(f, s.c_str(), &size.width, &size.height);
    return size;
}

// Returns coverage without colour, so one mask can serve as shadow and as edge. An outline widens
// the mask by that many pixels on each side. Empty text or a failure gives the default Mask.
Mask renderText(std::string_view text, int pixelSize, int outline) {
    Mask mask;
    if (text.empty()) return mask;
    SDL_Surface* rendered = nullptr;
    {
        std::lock_guard lock(gLock);
        TTF_Font* f = font(pixelSize, outline);
        if (!f) return mask;
        const std::string s(text);
        // White is arbitrary here, since only the alpha channel is read below.
        rendered = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) {
            std::fprintf(stderr, "asset generator: cannot render \"%s\": %s\n", s.c_str(), TTF_GetError());
            return mask;
        }
    }
    // Fixes the pixel layout so that alpha is the top byte of each 32-bit value, as the shift by
    // 24 expects.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return mask;
    mask.width = argb->w;
    mask.height = argb->h;
    mask.alpha.resize(static_cast<std::size_t>(mask.width) * mask.height);
    for (int y = 0; y < argb->h; ++y) {
        // Surface rows are stepped by pitch, which may include padding, while the mask's rows are
        // packed at exactly its width.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::size_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            mask.alpha[static_cast<std::size_t>(y) * mask.width + x] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    SDL_FreeSurface(argb);
    return mask;
}

// Gives a 0 by 0 canvas when the emoji font is not open, the glyph is absent or rendering fails,
// so callers can test for an empty picture.
Canvas renderEmoji(char32_t code) {
    SDL_Surface* rendered = nullptr;
    {
        std::lock_guard lock(gLock);
        if (!gEmoji) return Canvas(0, 0);
        // Without the glyph the font would draw its "missing" box, which would pass for a picture.
        if (!TTF_GlyphIsProvided32(gEmoji, static_cast<Uint32>(code))) {
            std::fprintf(stderr, "asset generator: %s has no glyph U+%04X\n", kEmojiFamily, static_cast<unsigned>(code));
            return Canvas(0, 0);
        }
        rendered = TTF_RenderGlyph32_Blended(gEmoji, static_cast<Uint32>(code), SDL_Color{255, 255, 255, 255});
        if (!rendered) {
            std::fprintf(stderr, "asset generator: cannot render U+%04X: %s\n", static_cast<unsigned>(code),
                         TTF_GetError());
            return Canvas(0, 0);
        }
    }
    Canvas glyph = Canvas::fromSurface(rendered);
    SDL_FreeSurface(rendered);
    return glyph;
}

// Steps down one pixel at a time and returns the first size that fits. minSize comes back even
// when the text is still too wide there. Each size tried leaves its font open in gFonts.
int fitTextSize(std::string_view text, int maxSize, int minSize, int maxWidth) {
    int size = maxSize;
    while (size > minSize && measureText(text, size).width > maxWidth) --size;
    return size;
}

namespace {

void drawCaptionAt(Canvas& canvas, std::string_view text, float left, float cy, int pixelSize, Colour fill,
                   Colour outline) {
    if (text.empty()) return;
    int middle = 0;
    {
        std::lock_guard lock(gLock);
        TTF_Font* f = font(pixelSize, 0);
        if (!f) return;
        middle = capMiddle(f);
    }
    // Size 48 gets a stroke of 4; sizes from 12 to 23 get 2, as size 24 does, and smaller ones 1.
    const int stroke = pixelSize >= 24 ? pixelSize / 12 : (pixelSize >= 12 ? 2 : 1);
    const Mask body = renderText(text, pixelSize);
    const Mask edge = renderText(text, pixelSize, stroke);
    const int x = static_cast<int>(std::lround(left));
    // Puts the middle of the capitals on cy, so captions line up whether or not they have
    // descenders: with cy 100 and a middle of 19 the line starts at 81.
    const int y = static_cast<int>(std::lround(cy)) - middle;
    const int drop = std::max(1, pixelSize / 16);
    // The edge mask is larger by `stroke` on each side, so it starts that much further left and up
    // to sit around the body. The order matters: shadow, outline, then fill on top.
    canvas.drawMask(edge, x - stroke + drop, y - stroke + drop, {0, 0, 0, 0.35f});
    canvas.drawMask(edge, x - stroke, y - stroke, outline);
    canvas.drawMask(body, x, y, fill);
}

}  // namespace

void drawCaption(Canvas& canvas, std::string_view text, float cx, float cy, int pixelSize, Colour fill,
                 Colour outline) {
    // Measures the text without its stroke, so the body is centred on cx and the outline extends
    // equally on both sides.
    const TextSize size = measureText(text, pixelSize);
    drawCaptionAt(canvas, text, cx - size.width / 2.f, cy, pixelSize, fill, outline);
}

void drawCaptionLeft(Canvas& canvas, std::string_view text, float x, float cy, int pixelSize, Colour fill,
                     Colour outline) {
    // Here x is the left edge of the body; the outline reaches `stroke` pixels further left.
    drawCaptionAt(canvas, text, x, cy, pixelSize, fill, outline);
}

}  // namespace gen
