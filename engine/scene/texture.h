#pragma once
// Textures and the texture cache. A texture is reference counted: sprites retain the textures
// they show, the cache retains what it has loaded, and a texture that nobody holds is freed.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class PicturePrefetcher;

class Texture : public Ref {
public:
    // Uploads `surface` (not taken over) to the director's renderer. Null on failure. A `premade`
    // renderer texture of the surface's size and format takes the pixels instead of a new one;
    // it is taken over either way.
    static Texture* createWithSurface(SDL_Surface* surface, std::string name, SDL_Texture* premade = nullptr);
    // Takes over an existing renderer texture (render targets).
    static Texture* createWithSdlTexture(SDL_Texture* texture, int pixelsWide, int pixelsHigh,
                                         std::string name);

    SDL_Texture* sdlTexture() const { return texture_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // The file it was loaded from, or a description for generated textures.
    const std::string& getName() const { return name_; }
    bool hasAlpha() const { return hasAlpha_; }
    // The picture's pixels as 0xAARRGGBB, row by row, for a small picture (at most
    // kKeptTexelCount of them) that the renderer may blend itself (Renderer::drawBatch: the
    // particles); null for larger ones and for render targets.
    const std::uint32_t* texels() const { return texels_.empty() ? nullptr : texels_.data(); }
    static constexpr int kKeptTexelCount = 64 * 64;

    // Live textures, for tests and memory checks.
    static std::size_t liveCount();

    bool init() { return true; }
    ~Texture() override;

private:
    Texture();

    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool hasAlpha_ = true;
    std::vector<std::uint32_t> texels_;
    std::string name_;

    template <class T, class... A> friend T* createAutoreleased(A&&...);
};

class TextureCache {
public:
    // Loads the asset of that name once and keeps it. Null, with one log line naming the file and
    // the reason, when it is missing, empty or not a picture; a failed name is not tried again
    // until removeAllTextures().
    Texture* addImage(const std::string& name);
    Texture* getTextureForKey(const std::string& name) const;
    // Drops the cache's references; textures that sprites still show stay alive with them.
    void removeAllTextures();
    // Drops the textures that nothing but the cache holds, except those prefetch() asks for. The
    // director calls it after a scene replacement.
    void removeUnusedTextures();
    std::size_t cachedCount() const { return textures_.size(); }

    // Reads and decodes the pictures `names` on a worker thread, ahead of the build that will
    // show them, so that addImage then only uploads them; a picture that cannot be loaded is
    // logged and failed by that addImage as it would be without. A screen calls it with the
    // pictures of the screen its player is likely to open next. Pictures already cached stay
    // cached, even once nothing shows them; those known to fail are left out. Each call replaces
    // the last: what that one decoded and no addImage took is dropped, and what it kept cached
    // may go. removeAllTextures() drops them all.
    void prefetch(const std::vector<std::string>& names);
    // Pictures prefetched and not yet taken by addImage, decoded or not.
    std::size_t prefetchedCount() const;
    // Waits until every prefetched picture is decoded (for tests and benchmarks).
    void finishPrefetch();

    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    std::map<std::string, Texture*> textures_;
    std::set<std::string> failed_;
    std::set<std::string> wished_;  // the last prefetch
    std::unique_ptr<PicturePrefetcher> prefetcher_;
};

}  // namespace engine
