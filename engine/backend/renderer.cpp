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
// would ask it for gigabytes, or overflow; so a quad that reaches far beyond the target is cut
// down to its visible part here first.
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

// One stretch of an unturned quad along one axis: texels [texel, texel + texels) drawn over the
// target's pixels [pixel, pixel + pixels).
struct Span {
    int texel, texels;
    int pixel, pixels;
};

// The visible part of one axis of an unturned quad, cut at the texels that the target's edges
// cross. Texel coordinate t(p) = texelAt0 + texelsPerPixel · p at pixel p; the quad covers
// pixels [p0, p1) and shows texels [t0, t1). Whole texels go in one span, which lies inside the
// target; a texel cut by an edge of the target gets a span of its own, clipped to it, since one
// texel looks the same however far it is stretched. So no span reaches beyond the target, at
// any scale.
std::vector<Span> visibleSpans(double p0, double p1, double texelAt0, double texelsPerPixel, int t0,
                               int t1, int targetSize) {
    std::vector<Span> spans;
    const double q0 = std::max(p0, 0.0), q1 = std::min(p1, double(targetSize));
    if (!(q1 > q0) || texelsPerPixel == 0) return spans;
    auto texelAt = [&](double p) { return texelAt0 + texelsPerPixel * p; };
    auto pixelAt = [&](double t) { return (t - texelAt0) / texelsPerPixel; };
    // Clamped: rounding must not bring in a texel beside the source rectangle.
    const double lo = std::clamp(std::min(texelAt(q0), texelAt(q1)), double(t0), double(t1));
    const double hi = std::clamp(std::max(texelAt(q0), texelAt(q1)), double(t0), double(t1));
    double first = std::floor(lo), last = std::ceil(hi);
    if (last <= first) {  // a stretch so large that both ends fall on one texel boundary
        first = std::min(first, double(t1 - 1));
        last = first + 1;
    }
    const double wholeFrom = std::ceil(lo), wholeTo = std::floor(hi);
    std::vector<double> cuts;  // texel boundaries, ascending
    cuts.push_back(first);
    if (wholeFrom > first && wholeFrom < last) cuts.push_back(wholeFrom);
    if (wholeTo > cuts.back() && wholeTo < last) cuts.push_back(wholeTo);
    cuts.push_back(last);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double a = std::clamp(pixelAt(cuts[i]), q0, q1);
        const double b = std::clamp(pixelAt(cuts[i + 1]), q0, q1);
        // Rounded ends, so that neighbouring spans tile the pixels without a gap.
        const int from = int(std::lround(std::min(a, b))), to = int(std::lround(std::max(a, b)));
        if (to > from) spans.push_back({int(cuts[i]), int(cuts[i + 1] - cuts[i]), from, to - from});
    }
    return spans;
}

// SDL 2.26's software geometry has two traps. It works in ints: past about 2^29 for a
// triangle's doubled area in pixels times its largest texel coordinate, it reads outside the
// texture and crashes (a full-screen picture on a full-screen triangle is past it). And it reads
// texture coordinates as whole texels, and spreads a triangle's texels lo to hi over it as if hi
// were the last texel shown, not the edge after it: the picture comes out a texel short and
// shifted. Triangles are therefore kept well below the first, and given texel coordinates that
// make the second come out right: whole texels, one further on the high side (see
// texelTriangles), or all three corners on one texel's middle.
constexpr double kMostAreaTimesTexel = double(1 << 28);

double doubledArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return std::fabs(double(b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     double(b.position.y - a.position.y) * (c.position.x - a.position.x));
}

// A triangle of one texel, halved until it is small enough; its corners all sample the same
// texel, so the halves show exactly what the whole would.
void addOneTexelTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                         double texel, std::vector<SDL_Vertex>& out, int depth = 0) {
    if (doubledArea(a, b, c) * texel < kMostAreaTimesTexel || depth > 60) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    const SDL_Vertex middle{
        SDL_FPoint{(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2}, a.color,
        a.tex_coord};
    addOneTexelTriangle(middle, b, c, texel, out, depth + 1);
    addOneTexelTriangle(a, middle, c, texel, out, depth + 1);
}

// Where texels land: the pixel of texel coordinates (tu, tv), through a quad's transform; in
// double, since a stretched picture's far corners lie beyond what a float holds to the pixel.
struct PixelPoint {
    double x, y;
};
struct TexelToPixel {
    const AffineTransform& m;
    double w, h;  // the quad, in content points
    const SDL_Rect& src;
    PixelPoint operator()(double tu, double tv) const {
        const double cx = (tu - src.x) / src.w * w;
        const double cy = h - (tv - src.y) / src.h * h;  // content y up, texel rows down
        return {m.a * cx + m.c * cy + m.tx, m.b * cx + m.d * cy + m.ty};
    }
};

// Triangles that draw the texels under `visible` (the quad's part on the target): tiles of
// whole texels as large as the traps allow, or, when even one texel is too large a triangle (a
// picture stretched hundreds of times), each visible texel's part on the target on its own.
std::vector<SDL_Vertex> texelTriangles(const TexelToPixel& pixelOf,
                                       const std::vector<ClipVertex>& visible, int texW, int texH,
                                       SDL_Color tint, int targetW, int targetH) {
    const SDL_Rect& src = pixelOf.src;
    double uLo = 1e300, uHi = -1e300, vLo = 1e300, vHi = -1e300;
    for (const ClipVertex& p : visible) {
        uLo = std::min(uLo, p.u * texW);
        uHi = std::max(uHi, p.u * texW);
        vLo = std::min(vLo, p.v * texH);
        vHi = std::max(vHi, p.v * texH);
    }
    const int i0 = std::max(src.x, int(std::floor(uLo)));
    const int i1 = std::min(src.x + src.w, int(std::ceil(uHi)));
    const int j0 = std::max(src.y, int(std::floor(vLo)));
    const int j1 = std::min(src.y + src.h, int(std::ceil(vHi)));
    std::vector<SDL_Vertex> out;
    if (i1 <= i0 || j1 <= j0) return out;

    const PixelPoint origin = pixelOf(0, 0), acrossU = pixelOf(1, 0), acrossV = pixelOf(0, 1);
    const double texelArea = std::fabs((acrossU.x - origin.x) * (acrossV.y - origin.y) -
                                       (acrossU.y - origin.y) * (acrossV.x - origin.x));
    const double largestTexel = std::max(i1, j1);
    const double side = std::floor(std::sqrt(kMostAreaTimesTexel / (texelArea * largestTexel)));
    auto vertex = [&tint](PixelPoint at, double u, double v) {
        return SDL_Vertex{SDL_FPoint{float(at.x), float(at.y)}, tint,
                          SDL_FPoint{float(u), float(v)}};
    };

    if (side >= 1) {
        const int n = int(std::min(side, double(1 << 20)));
        // A tile of texels [a, b) is given a to b + 1. That takes b + 1 to be inside the texture,
        // so the texture's last column and row come in tiles of their own, one texel across,
        // given that texel's middle.
        auto cuts = [n](int from, int to, int size) {
            std::vector<int> at;
            for (int k = from; k < std::min(to, size - 1); k += n) at.push_back(k);
            at.push_back(std::min(to, size - 1));
            if (to == size) at.push_back(size);
            return at;
        };
        // As float, with a hair's margin so that a whole texel never reads as the one before.
        auto coordinate = [](int k, int size) { return (k + 1.0 / 64) / size; };
        auto range = [&](int a, int b, int size, double& low, double& high) {
            if (b == size) {
                low = high = (a + 0.5) / size;  // the last texel, one across
            } else {
                low = coordinate(a, size);
                high = b + 1 == size ? 1.0 : coordinate(b + 1, size);
            }
        };
        const std::vector<int> columns = cuts(i0, i1, texW), rows = cuts(j0, j1, texH);
        for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
            for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
                const int i = columns[c], ie = columns[c + 1], j = rows[r], je = rows[r + 1];
                if (ie <= i || je <= j) continue;
                const PixelPoint p[4] = {pixelOf(i, j), pixelOf(ie, j), pixelOf(ie, je),
                                         pixelOf(i, je)};
                const auto [left, right] = std::minmax({p[0].x, p[1].x, p[2].x, p[3].x});
                const auto [top, bottom] = std::minmax({p[0].y, p[1].y, p[2].y, p[3].y});
                if (right < 0 || bottom < 0 || left > targetW || top > targetH) continue;
                double u0, u1, v0, v1;
                range(i, ie, texW, u0, u1);
                range(j, je, texH, v0, v1);
                const SDL_Vertex a = vertex(p[0], u0, v0), b = vertex(p[1], u1, v0),
                                 c2 = vertex(p[2], u1, v1), d = vertex(p[3], u0, v1);
                out.insert(out.end(), {a, b, c2, a, c2, d});
            }
        }
        return out;
    }
    for (int j = j0; j < j1; ++j) {
        for (int i = i0; i < i1; ++i) {
            const double u = (i + 0.5) / texW, v = (j + 0.5) / texH;
            std::vector<ClipVertex> cell;
            for (const auto& [tu, tv] : {std::pair{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}) {
                const PixelPoint at = pixelOf(tu, tv);
                cell.push_back({at.x, at.y, u, v});
            }
            cell = clipToTarget(std::move(cell), targetW, targetH);
            for (std::size_t k = 1; k + 1 < cell.size(); ++k) {
                auto at = [&](std::size_t index) {
                    return PixelPoint{cell[index].x, cell[index].y};
                };
                addOneTexelTriangle(vertex(at(0), u, v), vertex(at(k), u, v),
                                    vertex(at(k + 1), u, v), std::max(i + 1, j + 1), out);
            }
        }
    }
    return out;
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
    const bool far = reachesFarBeyond(corners, targetW, targetH);
    // Geometry ignores the texture's colour and alpha mods, so they go into the vertices.
    const SDL_Color tint{color.r, color.g, color.b, opacity};

    int result;
    if (m.b == 0.f && m.c == 0.f) {
        // Axis-aligned. Content y up means pixel y down, so an upright picture has m.d < 0.
        const float x0 = m.tx, x1 = m.tx + m.a * w;
        const float y0 = m.ty, y1 = m.ty + m.d * h;
        const int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d > 0 ? SDL_FLIP_VERTICAL : 0);
        if (far) {
            // Texel x grows with pixel x, texel y against content y (its top row is v0).
            const double perPixelX = double(src.w) / (double(m.a) * w);
            const double perPixelY = -double(src.h) / (double(m.d) * h);
            const std::vector<Span> columns =
                visibleSpans(std::min(x0, x1), std::max(x0, x1), src.x - perPixelX * m.tx,
                             perPixelX, src.x, src.x + src.w, targetW);
            const std::vector<Span> rows =
                visibleSpans(std::min(y0, y1), std::max(y0, y1), src.y + src.h - perPixelY * m.ty,
                             perPixelY, src.y, src.y + src.h, targetH);
            result = columns.empty() || rows.empty() ? -1 : 0;
            for (const Span& column : columns) {
                for (const Span& row : rows) {
                    const SDL_Rect part{column.texel, row.texel, column.texels, row.texels};
                    const SDL_FRect onTarget{float(column.pixel), float(row.pixel),
                                             float(column.pixels), float(row.pixels)};
                    const int drawn = flip == 0
                                          ? SDL_RenderCopyF(renderer_, texture, &part, &onTarget)
                                          : SDL_RenderCopyExF(renderer_, texture, &part, &onTarget,
                                                              0.0, nullptr, SDL_RendererFlip(flip));
                    if (drawn != 0) result = drawn;
                }
            }
        } else {
            const SDL_FRect dst{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0),
                                std::fabs(y1 - y0)};
            if (flip == 0)
                result = SDL_RenderCopyF(renderer_, texture, &src, &dst);
            else
                result = SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr,
                                           SDL_RendererFlip(flip));
        }
    } else if (!far && std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * col1Len * col2Len) {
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
        // Sheared (non-uniform scale above a turn), or turned and reaching far beyond: textured
        // triangles over the part on the target, in a form SDL's software path draws exactly.
        const std::vector<ClipVertex> visible =
            clipToTarget({std::begin(corners), std::end(corners)}, targetW, targetH);
        if (visible.size() < 3) return;
        const std::vector<SDL_Vertex> triangles =
            texelTriangles(TexelToPixel{m, w, h, src}, visible, texW, texH, tint, targetW, targetH);
        if (triangles.empty()) return;
        result = SDL_RenderGeometry(renderer_, texture, triangles.data(), int(triangles.size()),
                                    nullptr, 0);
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
        ClipVertex corners[4];
        int i = 0;
        for (const Vec2 p : {m.apply(Vec2(0, 0)), m.apply(Vec2(w, 0)), m.apply(Vec2(0, h)),
                             m.apply(Vec2(w, h))})
            corners[i++] = {p.x, p.y, 0, 0};
        return reachesFarBeyond(corners, targetW, targetH);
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
