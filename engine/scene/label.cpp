/*
 * Renders a string to a white texture with SDL_ttf and draws it tinted by the node's colour. init
 * and setString store their input and call render, which rebuilds the texture, line count and
 * content size together; draw only places the finished texture inside the content box. Text that
 * is empty or cannot be rendered leaves no texture, and draw then does nothing.
 */
#include "engine/scene/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/fonts.h"
#include "engine/backend/renderer.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// The value returned after the switch covers an enum value outside the three named ones.
int wrappedAlign(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlignment::Center: return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlignment::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

// The share of the spare width that goes to the left of the text block; draw multiplies by it.
float alignFraction(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left: return 0.f;
        case TextAlignment::Center: return 0.5f;
        case TextAlignment::Right: return 1.f;
    }
    return 0.5f;
}
}  // namespace

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     Size dimensions, TextAlignment alignment) {
    return createAutoreleased<Label>(text, fontName, fontSize, dimensions, alignment);
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize,
                 Size dimensions, TextAlignment alignment) {
    if (!Node::init()) return false;
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    alignment_ = alignment;
    render();
    return true;
}

void Label::setString(const std::string& text) {
    // Unchanged text skips the costly rebuild, so setting the same string each frame is cheap.
    if (text == text_) return;
    text_ = text;
    render();
}

void Label::render() {
    // The old result is dropped first, so each early return below leaves a consistent empty label.
    texture_ = nullptr;
    lines_ = 0;
    setContentSize(Size());
    if (text_.empty()) return;
    TTF_Font* font = openFont(fontName_, int(std::lround(fontSize_)));
    if (!font) return;  // logged once by the font lookup

    static constexpr SDL_Color kWhite{255, 255, 255, 255};
    const bool box = dimensions_.width > 0;
    SDL_Surface* surface;
    // The plain call lays out a single line, so text with line breaks needs the wrapping call even
    // without a box.
    if (box || text_.find('\n') != std::string::npos) {
        // The font is shared by size, so the alignment is set for each rendering.
        TTF_SetFontWrappedAlign(font, wrappedAlign(alignment_));
        const Uint32 wrap = box ? Uint32(std::lround(dimensions_.width)) : 0;  // 0: at line ends only
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), kWhite, wrap);
    } else {
        surface = TTF_RenderUTF8_Blended(font, text_.c_str(), kWhite);
    }
    if (!surface) {
        log("label: cannot render '%s' in '%s': %s", text_.c_str(), fontName_.c_str(), TTF_GetError());
        return;
    }
    // At least 1, as it is a divisor below.
    const int skip = std::max(1, TTF_FontLineSkip(font));
    const int height = TTF_FontHeight(font);
    // The first line takes the font height and each further one a line skip. With height 20, skip
    // 24 and a surface 68 high, (68 - 20) / 24 + 1 gives 3 lines.
    lines_ = std::max(1, int(std::lround(float(surface->h - height) / float(skip))) + 1);

    float contentW = float(surface->w), contentH = float(surface->h);
    // A given dimension replaces the measured one, even when the text is smaller.
    if (box) contentW = dimensions_.width;
    if (dimensions_.height > 0) contentH = dimensions_.height;
    setContentSize(Size(contentW, contentH));
    texture_ = Texture::createWithSurface(surface, "label '" + text_ + "'");
    SDL_FreeSurface(surface);
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t opacity) {
    if (!texture_) return;
    const Size content = getContentSize();
    const float w = float(texture_->getPixelsWide()), h = float(texture_->getPixelsHigh());
    // Within a box the text block sits at the aligned side, from the top.
    const float x = (content.width - w) * alignFraction(alignment_);
    const float y = content.height - h;
    const AffineTransform place = nodeToWorld * AffineTransform::translation(x, y);
    renderer.drawTexture(texture_->sdlTexture(), Rect(0, 0, w, h), Size(w, h), place, getColor(),
                         opacity, BlendMode::Alpha);
}

}  // namespace engine
