#include "engine/backend/renderer.h"

#include <SDL.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

#include "engine/core/log.h"

namespace engine {

// Textures die with the SDL renderer that made them; texture.cpp forgets its handles on them so
// that a texture outliving its renderer does not free them twice.
void forgetTexturesOf(SDL_Renderer* renderer);

namespace {

SDL_BlendMode sdlBlend(BlendMode blend) {
    switch (blend) {
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    }
    return SDL_BLENDMODE_BLEND;
}

// Content space → target pixels: the node's transform, then design points stretched over the
// target with y flipped.
AffineTransform toPixels(const AffineTransform& toWorld, Size design, int targetW, int targetH) {
    const float sx = design.width > 0 ? float(targetW) / design.width : 1.f;
    const float sy = design.height > 0 ? float(targetH) / design.height : 1.f;
    const AffineTransform designToPixels{sx, 0, 0, -sy, 0, design.height * sy};
    return designToPixels * toWorld;
}

// SDL's software renderer scales a quad that crosses the target's edge through a surface of the
// quad's full size, and keeps its corners in ints. A scene stretched by a huge banner number
// would ask it for gigabytes, or overflow; so a quad that reaches far beyond the target is
// clipped to it here first.
struct ClipVertex {
    double x, y, u, v;
};

bool reachesFarBeyond(const ClipVertex (&corners)[4], int targetW, int targetH) {
    for (const ClipVertex& p : corners)
        if (!(p.x >= -targetW && p.x <= 2.0 * targetW && p.y >= -targetH && p.y <= 2.0 * targetH))
            return true;
    return false;
}

// The part of the polygon inside [0, targetW] × [0, targetH], its texture coordinates carried
// along (Sutherland–Hodgman, one edge of the target at a time).
std::vector<ClipVertex> clipToTarget(std::vector<ClipVertex> polygon, int targetW, int targetH) {
    for (int edge = 0; edge < 4 && !polygon.empty(); ++edge) {
        auto inside = [&](const ClipVertex& p) {
            switch (edge) {
                case 0: return p.x;
                case 1: return targetW - p.x;
                case 2: return p.y;
                default: return targetH - p.y;
            }
        };
        std::vector<ClipVertex> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const ClipVertex& a = polygon[i];
            const ClipVertex& b = polygon[(i + 1) % polygon.size()];
            const double da = inside(a), db = inside(b);
            if (da >= 0) kept.push_back(a);
            if ((da >= 0) != (db >= 0)) {
                const double t = da / (da - db);
                kept.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t,
                                a.v + (b.v - a.v) * t});
            }
        }
        polygon.swap(kept);
    }
    return polygon;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::createHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("renderer: bad headless size %d x %d", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log("renderer: cannot make a %d x %d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        log("renderer: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new Renderer());
    renderer->renderer_ = sdl;
    renderer->headlessSurface_ = surface;
    renderer->resetStateCache();
    return renderer;
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window) {
    if (!window) {
        log("renderer: no window");
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!sdl) {
        log("renderer: no accelerated renderer (%s); drawing in software", SDL_GetError());
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        log("renderer: no renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Renderer> renderer(new Renderer());
    renderer->renderer_ = sdl;
    renderer->resetStateCache();
    return renderer;
}

Renderer::~Renderer() {
    if (renderer_) {
        forgetTexturesOf(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (headlessSurface_) SDL_FreeSurface(headlessSurface_);
}

int Renderer::outputWidth() const {
    int w = 0, h = 0;
    if (!targets_.empty())
        SDL_QueryTexture(targets_.back().texture, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::outputHeight() const {
    int w = 0, h = 0;
    if (!targets_.empty())
        SDL_QueryTexture(targets_.back().texture, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::clear(Color4B color) {
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
}

void Renderer::present() { SDL_RenderPresent(renderer_); }

void Renderer::drawTexture(SDL_Texture* texture, const Rect& source, Size size,
                           const AffineTransform& toWorld, Color3B color, std::uint8_t opacity,
                           BlendMode blend) {
    if (!texture || opacity == 0 || size.width <= 0 || size.height <= 0) return;
    if (source.size.width <= 0 || source.size.height <= 0) return;

    const Size design = targets_.empty() ? designSize_ : targets_.back().designSize;
    const AffineTransform m = toPixels(toWorld, design, outputWidth(), outputHeight());
    const float w = size.width, h = size.height;

    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, opacity);
    SDL_SetTextureBlendMode(texture, sdlBlend(blend));

    const SDL_Rect src{int(std::lround(source.origin.x)), int(std::lround(source.origin.y)),
                       int(std::lround(source.size.width)), int(std::lround(source.size.height))};

    // Columns of the pixel transform: where content +x and +y point on the target.
    const float col1Len = std::hypot(m.a, m.b);
    const float col2Len = std::hypot(m.c, m.d);
    if (col1Len == 0.f || col2Len == 0.f) return;  // flattened to a line: nothing to see

    int texW = 0, texH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
    if (texW <= 0 || texH <= 0) return;
    // Content y = h is the top row of the source rectangle.
    const double u0 = source.getMinX() / double(texW), u1 = source.getMaxX() / double(texW);
    const double v0 = source.getMinY() / double(texH), v1 = source.getMaxY() / double(texH);
    auto corner = [&m](double x, double y, double u, double v) {
        return ClipVertex{m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty, u, v};
    };
    const ClipVertex corners[4] = {corner(0, h, u0, v0), corner(w, h, u1, v0), corner(w, 0, u1, v1),
                                   corner(0, 0, u0, v1)};
    const int targetW = outputWidth(), targetH = outputHeight();

    int result;
    if (reachesFarBeyond(corners, targetW, targetH)) {
        const std::vector<ClipVertex> visible =
            clipToTarget({std::begin(corners), std::end(corners)}, targetW, targetH);
        if (visible.size() < 3) return;
        // Geometry ignores the texture's colour and alpha mods, so they go into the vertices.
        const SDL_Color tint{color.r, color.g, color.b, opacity};
        std::vector<SDL_Vertex> vertices;
        for (const ClipVertex& p : visible)
            vertices.push_back(
                {SDL_FPoint{float(p.x), float(p.y)}, tint, SDL_FPoint{float(p.u), float(p.v)}});
        std::vector<int> indices;
        for (int i = 1; i + 1 < int(visible.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
        result = SDL_RenderGeometry(renderer_, texture, vertices.data(), int(vertices.size()),
                                    indices.data(), int(indices.size()));
    } else if (m.b == 0.f && m.c == 0.f) {
        // Axis-aligned. Content y up means pixel y down, so an upright picture has m.d < 0.
        const float x0 = m.tx, x1 = m.tx + m.a * w;
        const float y0 = m.ty, y1 = m.ty + m.d * h;
        const SDL_FRect dst{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d > 0 ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0)
            result = SDL_RenderCopyF(renderer_, texture, &src, &dst);
        else
            result = SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr,
                                       SDL_RendererFlip(flip));
    } else if (std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * col1Len * col2Len) {
        // Orthogonal columns (a turn of a plainly scaled quad): a turned rectangle about its
        // centre. Columns of any lengths qualify, since the scale is applied before the turn.
        const Vec2 centre = m.apply(Vec2(w / 2, h / 2));
        const float dw = col1Len * w, dh = col2Len * h;
        const SDL_FRect dst{centre.x - dw / 2, centre.y - dh / 2, dw, dh};
        const double angle = std::atan2(double(m.b), double(m.a)) * 180.0 / std::numbers::pi;
        // Upright, content +y is the picture's up: a negative cross product of the columns in
        // y-down pixels. A positive one is a mirror image, drawn flipped.
        const bool mirrored = m.a * m.d - m.b * m.c > 0;
        result = SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr,
                                   mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    } else {
        // Sheared (non-uniform scale above a turn): two textured triangles. Geometry ignores the
        // texture's colour and alpha mods, so they go into the vertices.
        const SDL_Color tint{color.r, color.g, color.b, opacity};
        auto vertex = [&](float x, float y, float u, float v) {
            const Vec2 p = m.apply(Vec2(x, y));
            return SDL_Vertex{SDL_FPoint{p.x, p.y}, tint, SDL_FPoint{u, v}};
        };
        // Content y = h is the top row of the source rectangle.
        const SDL_Vertex vertices[4] = {
            vertex(0, h, float(u0), float(v0)), vertex(w, h, float(u1), float(v0)),
            vertex(w, 0, float(u1), float(v1)), vertex(0, 0, float(u0), float(v1))};
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        result = SDL_RenderGeometry(renderer_, texture, vertices, 4, kIndices, 6);
    }
    if (result == 0) ++drawCalls_;
}

void Renderer::fillRect(const Rect& rect, Color4B color) {
    if (rect.size.width <= 0 || rect.size.height <= 0 || color.a == 0) return;
    const Size design = targets_.empty() ? designSize_ : targets_.back().designSize;
    const AffineTransform m = toPixels(AffineTransform::identity(), design, outputWidth(), outputHeight());
    const Vec2 topLeft = m.apply(Vec2(rect.getMinX(), rect.getMaxY()));
    const Vec2 bottomRight = m.apply(Vec2(rect.getMaxX(), rect.getMinY()));
    const SDL_FRect dst{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    if (SDL_RenderFillRectF(renderer_, &dst) == 0) ++drawCalls_;
}

namespace {

// x / 255 rounded down, for x up to 255 * 255.
constexpr unsigned div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// The texels as SDL's software renderer adds them for one quad: colour and alpha modulated,
// colour times alpha, 0xRRGGBB with a zero alpha byte (additive blending leaves the target's
// alpha alone).
void tintForAdding(const std::uint32_t* texels, std::size_t count, Color3B color, std::uint8_t opacity,
                   std::uint32_t* out) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Two texels per half register, one 16-bit lane a channel: B G R A B G R A.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i modulate = _mm_setr_epi16(color.b, color.g, color.r, opacity, color.b, color.g, color.r, opacity);
    const __m128i noAlpha = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    auto divide = [&](__m128i x) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8); };
    auto tint = [&](__m128i v) {
        const __m128i modulated = divide(_mm_mullo_epi16(v, modulate));
        const __m128i alpha = _mm_and_si128(
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(modulated, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3)), noAlpha);
        return divide(_mm_mullo_epi16(modulated, alpha));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        const __m128i low = tint(_mm_unpacklo_epi8(v, zero)), high = tint(_mm_unpackhi_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t t = texels[i];
        const unsigned a = div255((t >> 24) * opacity);
        const unsigned r = div255(div255(((t >> 16) & 0xff) * color.r) * a);
        const unsigned g = div255(div255(((t >> 8) & 0xff) * color.g) * a);
        const unsigned b = div255(div255((t & 0xff) * color.b) * a);
        out[i] = (r << 16) | (g << 8) | b;
    }
}

// dst[i] += src[i], channel by channel, saturating.
void addSaturating(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(d, s));
    }
#endif
    for (; i < count; ++i) {
        std::uint32_t sum = 0;
        for (int shift = 0; shift < 32; shift += 8)
            sum |= std::min(0xffu, ((dst[i] >> shift) & 0xff) + ((src[i] >> shift) & 0xff)) << shift;
        dst[i] = sum;
    }
}

}  // namespace

void Renderer::drawBatch(SDL_Texture* texture, const std::uint32_t* texels, const std::vector<BatchQuad>& quads,
                         const AffineTransform& toWorld, BlendMode blend) {
    if (!texture || quads.empty()) return;
    int texW = 0, texH = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
    if (texW <= 0 || texH <= 0) return;
    const Size design = targets_.empty() ? designSize_ : targets_.back().designSize;
    const int targetW = outputWidth(), targetH = outputHeight();
    // Each quad placed as drawTexture places it, the same float operations in the same order, so
    // that both land on the same pixels.
    auto placed = [&](const BatchQuad& quad) {
        return toPixels(toWorld * AffineTransform::translation(quad.rect.origin.x, quad.rect.origin.y), design,
                        targetW, targetH);
    };
    // drawTexture clips a quad that reaches far beyond the target; such a quad goes to it.
    auto far = [&](const AffineTransform& m, float w, float h) {
        for (const Vec2 p : {m.apply(Vec2(0, 0)), m.apply(Vec2(w, 0)), m.apply(Vec2(0, h)), m.apply(Vec2(w, h))})
            if (!(p.x >= -targetW && p.x <= 2.0 * targetW && p.y >= -targetH && p.y <= 2.0 * targetH)) return true;
        return false;
    };
    auto drawAlone = [&](const BatchQuad& quad) {
        drawTexture(texture, Rect(0, 0, float(texW), float(texH)), quad.rect.size,
                    toWorld * AffineTransform::translation(quad.rect.origin.x, quad.rect.origin.y), quad.color,
                    quad.opacity, blend);
    };
    const AffineTransform whole = toPixels(toWorld, design, targetW, targetH);
    if (!(whole.b == 0.f && whole.c == 0.f && whole.a > 0.f && whole.d < 0.f)) {
        // Turned or mirrored, SDL draws a quad through another path than its geometry: one by one.
        for (const BatchQuad& quad : quads)
            if (quad.opacity > 0 && quad.rect.size.width > 0 && quad.rect.size.height > 0) drawAlone(quad);
        return;
    }
    const bool ownSurface = targets_.empty() && headlessSurface_ &&
                            headlessSurface_->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(headlessSurface_);
    if (texels && blend == BlendMode::Additive && ownSurface) {
        // What SDL was given before is drawn first; the quads go on top of it.
        SDL_RenderFlush(renderer_);
        batchTexels_.resize(std::size_t(texW) * std::size_t(texH));
        for (const BatchQuad& quad : quads) {
            if (quad.opacity == 0 || quad.rect.size.width <= 0 || quad.rect.size.height <= 0) continue;
            const AffineTransform m = placed(quad);
            const float w = quad.rect.size.width, h = quad.rect.size.height;
            if (far(m, w, h)) {
                // Additive light adds up in any order: this one may go through SDL.
                drawAlone(quad);
                continue;
            }
            // The rectangle drawTexture hands SDL, truncated as SDL's software renderer does.
            const float x0 = m.tx, x1 = m.tx + m.a * w, y0 = m.ty, y1 = m.ty + m.d * h;
            const int qx = int(std::min(x0, x1)), qy = int(std::min(y0, y1));
            const int qw = int(std::fabs(x1 - x0)), qh = int(std::fabs(y1 - y0));
            if (qw <= 0 || qh <= 0) continue;
            const int fromX = std::max(qx, 0), toX = std::min(qx + qw, targetW);
            const int fromY = std::max(qy, 0), toY = std::min(qy + qh, targetH);
            if (fromX >= toX || fromY >= toY) continue;
            tintForAdding(texels, batchTexels_.size(), quad.color, quad.opacity, batchTexels_.data());
            // Nearest texels, stepping in 16.16 from half a step, as SDL's scaled blits do.
            const unsigned stepX = (unsigned(texW) << 16) / unsigned(qw), stepY = (unsigned(texH) << 16) / unsigned(qh);
            const int count = toX - fromX;
            batchColumns_.resize(std::size_t(count));
            batchRow_.resize(std::size_t(count));
            for (int i = 0; i < count; ++i)
                batchColumns_[std::size_t(i)] = int((stepX / 2 + unsigned(fromX - qx + i) * stepX) >> 16);
            int rowInRow = -1;
            for (int y = fromY; y < toY; ++y) {
                const int sourceRow = int((stepY / 2 + unsigned(y - qy) * stepY) >> 16);
                if (sourceRow != rowInRow) {
                    const std::uint32_t* source = batchTexels_.data() + std::size_t(sourceRow) * std::size_t(texW);
                    for (int i = 0; i < count; ++i) batchRow_[std::size_t(i)] = source[batchColumns_[std::size_t(i)]];
                    rowInRow = sourceRow;
                }
                auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(headlessSurface_->pixels) +
                                                                std::ptrdiff_t(y) * headlessSurface_->pitch) + fromX;
                addSaturating(target, batchRow_.data(), count);
            }
        }
        ++drawCalls_;
        return;
    }

    // Upright: one geometry call with per-vertex colours, which SDL draws as it draws each quad.
    batchVertices_.clear();
    batchIndices_.clear();
    auto drawGathered = [&] {
        if (batchVertices_.empty()) return;
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, sdlBlend(blend));
        if (SDL_RenderGeometry(renderer_, texture, batchVertices_.data(), int(batchVertices_.size()),
                               batchIndices_.data(), int(batchIndices_.size())) == 0)
            ++drawCalls_;
        batchVertices_.clear();
        batchIndices_.clear();
    };
    for (const BatchQuad& quad : quads) {
        if (quad.opacity == 0 || quad.rect.size.width <= 0 || quad.rect.size.height <= 0) continue;
        const AffineTransform m = placed(quad);
        const float w = quad.rect.size.width, h = quad.rect.size.height;
        if (far(m, w, h)) {
            // In its turn: blending other than additive depends on the order.
            drawGathered();
            drawAlone(quad);
            continue;
        }
        const SDL_Color tint{quad.color.r, quad.color.g, quad.color.b, quad.opacity};
        // Content y = h is the top row of the texture.
        const Vec2 corners[4] = {m.apply(Vec2(0, h)), m.apply(Vec2(w, h)), m.apply(Vec2(w, 0)), m.apply(Vec2(0, 0))};
        static constexpr float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
        const int first = int(batchVertices_.size());
        for (int i = 0; i < 4; ++i)
            batchVertices_.push_back({SDL_FPoint{corners[i].x, corners[i].y}, tint, SDL_FPoint{kU[i], kV[i]}});
        for (const int i : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(first + i);
    }
    drawGathered();
}

void Renderer::pushTarget(SDL_Texture* target, Size designSize) {
    if (!target) {
        log("renderer: pushTarget(null) ignored");
        return;
    }
    if (SDL_SetRenderTarget(renderer_, target) != 0) {
        log("renderer: cannot draw into the target: %s", SDL_GetError());
        return;
    }
    targets_.push_back({target, designSize});
}

void Renderer::popTarget() {
    if (targets_.empty()) {
        log("renderer: popTarget without a pushed target ignored");
        return;
    }
    targets_.pop_back();
    SDL_SetRenderTarget(renderer_, targets_.empty() ? nullptr : targets_.back().texture);
}

SDL_Texture* Renderer::createTargetTexture(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("renderer: bad target size %d x %d", width, height);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        log("renderer: cannot make a %d x %d target: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

bool Renderer::readPixels(std::vector<std::uint32_t>& pixels, int& width, int& height) {
    width = outputWidth();
    height = outputHeight();
    if (width <= 0 || height <= 0) return false;
    pixels.assign(std::size_t(width) * std::size_t(height), 0);
    // RGBA8888 is a packed format: each 32-bit value reads 0xRRGGBBAA whatever the byte order.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(),
                             width * 4) != 0) {
        log("renderer: cannot read pixels: %s", SDL_GetError());
        pixels.clear();
        return false;
    }
    return true;
}

SDL_Surface* Renderer::readSurface() {
    const int width = outputWidth(), height = outputHeight();
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!surface) {
        log("renderer: cannot make a %d x %d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, surface->pixels,
                             surface->pitch) != 0) {
        log("renderer: cannot read pixels: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

void Renderer::resetStateCache() {
    // We keep no state of our own between calls; put SDL's back to what every draw assumes.
    SDL_SetRenderTarget(renderer_, targets_.empty() ? nullptr : targets_.back().texture);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderSetScale(renderer_, 1.f, 1.f);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
}

}  // namespace engine
