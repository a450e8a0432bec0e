#pragma once
// Draws textured quads with SDL's 2D renderer. Callers hand it quads in design points (origin
// bottom left, y up); it stretches the design area over the current target (exact fit) and flips
// y. A headless renderer draws into an off-screen surface with SDL's software renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace engine {

enum class BlendMode { None, Alpha, Additive };

class Renderer {
public:
    // Software rendering into a `width` × `height` surface; no window, no video driver needed.
    static std::unique_ptr<Renderer> createHeadless(int width, int height);
    // The window's renderer: accelerated when the platform has one, software otherwise.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    // Pixels of the current target.
    int outputWidth() const;
    int outputHeight() const;
    // The design area drawn over the default target (1024 × 768 for the game).
    void setDesignSize(Size size) { designSize_ = size; }
    Size getDesignSize() const { return designSize_; }

    void clear(Color4B color);
    void present();

    // `source` in texture pixels; `size` in the node's points; `toWorld` maps the node's content
    // space (origin bottom left of the quad) into design points.
    void drawTexture(SDL_Texture* texture, const Rect& source, Size size,
                     const AffineTransform& toWorld, Color3B color, std::uint8_t opacity,
                     BlendMode blend);
    // A solid rectangle in design points (the fade's veil).
    void fillRect(const Rect& rect, Color4B color);

    // One quad of a batch: a rectangle of the node's content space showing the whole texture,
    // tinted by its colour and opacity.
    struct BatchQuad {
        Rect rect;
        Color3B color;
        std::uint8_t opacity = 255;
    };
    // Many quads of one texture in one call (the particles of a system), each drawn as
    // drawTexture would draw it alone. `texels` are the texture's pixels as 0xAARRGGBB, row by
    // row, or null: with them, additive quads upright on the headless surface are blended here,
    // to the same pixels as SDL's software renderer makes one quad at a time but several times
    // faster; everything else goes to SDL as one geometry call.
    void drawBatch(SDL_Texture* texture, const std::uint32_t* texels, const std::vector<BatchQuad>& quads,
                   const AffineTransform& toWorld, BlendMode blend);

    // Render targets: quads go into `target`, whose design area is `designSize`.
    void pushTarget(SDL_Texture* target, Size designSize);
    void popTarget();
    SDL_Texture* createTargetTexture(int width, int height);
    // The current target's pixels, top row first, as 0xRRGGBBAA.
    bool readPixels(std::vector<std::uint32_t>& pixels, int& width, int& height);
    // The current target as a new RGBA surface (the caller frees it).
    SDL_Surface* readSurface();

    // Forget cached drawing state (the surface was created again).
    void resetStateCache();
    std::uint64_t drawCalls() const { return drawCalls_; }

private:
    Renderer() = default;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* headlessSurface_ = nullptr;
    Size designSize_{1024, 768};
    struct Target {
        SDL_Texture* texture;
        Size designSize;
    };
    std::vector<Target> targets_;
    std::uint64_t drawCalls_ = 0;
    // drawBatch's scratch: a quad's tinted texels and one row of it as drawn, its vertices.
    std::vector<std::uint32_t> batchTexels_, batchRow_;
    std::vector<int> batchColumns_, batchIndices_;
    std::vector<SDL_Vertex> batchVertices_;
};

}  // namespace engine
