/*
 * Turns pictures into renderer textures and caches them by name. addImage() takes a decoded
 * surface from the prefetcher or decodes it itself, has createWithSurface() upload it, and retains
 * the result; names that fail are remembered. A registry pairs each live texture with the SDL
 * renderer owning its handle, so a renderer must report to forgetTexturesOf() before it goes, or a
 * later destructor would free a dead handle. The cache's single reference is what
 * removeUnusedTextures() measures against.
 */
#include "engine/scene/texture.h"

#include <SDL.h>

#include <cstring>
#include <map>

#include "engine/backend/image_io.h"
#include "engine/backend/renderer.h"
#include "engine/core/file_utils.h"
#include "engine/core/log.h"
#include "engine/director/director.h"
#include "engine/director/startup_timeline.h"
#include "engine/scene/picture_prefetcher.h"

namespace engine {

namespace {
// Every live texture and the SDL renderer its handle belongs to (null: none). Never destroyed,
// since static caches may free their textures after it would be.
std::map<const Texture*, SDL_Renderer*>& liveTextures() {
    static auto* textures = new std::map<const Texture*, SDL_Renderer*>;
    return *textures;
}

SDL_Renderer* directorRenderer() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    return renderer ? renderer->sdl() : nullptr;
}

// The director's renderer's texture formats, in its order of preference; empty without one.
std::vector<std::uint32_t> uploadFormats() {
    std::vector<std::uint32_t> formats;
    SDL_RendererInfo info{};
    if (SDL_Renderer* renderer = directorRenderer(); renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        formats.assign(info.texture_formats, info.texture_formats + info.num_texture_formats);
    return formats;
}

// An empty texture for the picture at `path`, of the size and format its upload will have; null
// when its header does not tell.
SDL_Texture* textureAhead(const std::string& path) {
    int width = 0, height = 0;
    std::uint32_t decoded = 0;
    SDL_Renderer* renderer = directorRenderer();
    if (!renderer || !peekPng(path, width, height, decoded)) return nullptr;
    // The format is chosen from the same list that the decoded surface is converted for, so that
    // createWithSurface() can copy the pixels in unchanged. A static texture is enough, as it is
    // filled by SDL_UpdateTexture().
    return SDL_CreateTexture(renderer, uploadFormatOf(decoded, uploadFormats()), SDL_TEXTUREACCESS_STATIC, width, height);
}
}  // namespace

// Called by a renderer about to go: its textures' handles are freed with it.
void forgetTexturesOf(SDL_Renderer* renderer) {
    // Only the owner is cleared. The entry stays, so liveCount() still counts the texture, and its
    // destructor then skips SDL_DestroyTexture().
    for (auto& [texture, owner] : liveTextures())
        if (owner == renderer) owner = nullptr;
}

// The owner stays null until a create function has set the handle.
Texture::Texture() { liveTextures().emplace(this, nullptr); }

Texture::~Texture() {
    const auto it = liveTextures().find(this);
    if (texture_ && it != liveTextures().end() && it->second) SDL_DestroyTexture(texture_);
    if (it != liveTextures().end()) liveTextures().erase(it);
}

std::size_t Texture::liveCount() { return liveTextures().size(); }

Texture* Texture::createWithSurface(SDL_Surface* surface, std::string name, SDL_Texture* premade) {
    SDL_Renderer* renderer = directorRenderer();
    if (!renderer || !surface) {
        // The premade texture is taken over on every path, so an early return must free it as
        // well.
        if (premade) SDL_DestroyTexture(premade);
        if (!renderer) log("texture: no renderer to upload '%s' to", name.c_str());
        else log("texture: no picture for '%s'", name.c_str());
        return nullptr;
    }
    SDL_Texture* sdl = nullptr;
    if (premade) {
        std::uint32_t format = 0;
        int w = 0, h = 0;
        SDL_QueryTexture(premade, &format, nullptr, &w, &h);
        // SDL_UpdateTexture() copies raw bytes without converting them, so size and format must
        // match exactly, and a palette or colour key would be lost. When a check or the copy
        // fails, the premade texture is destroyed and a new one is made from the surface below.
        if (format == surface->format->format && w == surface->w && h == surface->h && !surface->format->palette &&
            !SDL_HasColorKey(surface) && SDL_UpdateTexture(premade, nullptr, surface->pixels, surface->pitch) == 0)
            sdl = premade;
        else
            SDL_DestroyTexture(premade);
    }
    if (!sdl) sdl = SDL_CreateTextureFromSurface(renderer, surface);
    if (!sdl) {
        log("texture: cannot upload '%s': %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    Texture* texture = createAutoreleased<Texture>();
    if (!texture) {
        SDL_DestroyTexture(sdl);
        return nullptr;
    }
    texture->texture_ = sdl;
    texture->width_ = surface->w;
    texture->height_ = surface->h;
    // A colour key makes pixels transparent even without an alpha mask. Sprite::draw() turns
    // blending off for opaque pictures, so missing this case would show the keyed pixels.
    texture->hasAlpha_ = surface->format->Amask != 0 || SDL_HasColorKey(surface);
    // The limit is on the pixel count, not on each side: 64 x 64 = 4096 is kept, as is 128 x 32,
    // while 65 x 64 = 4160 is not. If the conversion fails, texels() returns null and the texture
    // is still usable.
    if (surface->w * surface->h <= kKeptTexelCount) {
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
            texture->texels_.resize(std::size_t(argb->w) * std::size_t(argb->h));
            // Copied row by row because the surface's pitch may include padding, while texels_ is
            // packed.
            for (int y = 0; y < argb->h; ++y)
                std::memcpy(texture->texels_.data() + std::size_t(y) * std::size_t(argb->w),
                            static_cast<const std::uint8_t*>(argb->pixels) + std::ptrdiff_t(y) * argb->pitch,
                            std::size_t(argb->w) * 4);
            SDL_FreeSurface(argb);
        }
    }
    texture->name_ = std::move(name);
    liveTextures()[texture] = renderer;
    return texture;
}

Texture* Texture::createWithSdlTexture(SDL_Texture* sdl, int pixelsWide, int pixelsHigh,
                                       std::string name) {
    if (!sdl) {
        log("texture: no renderer texture for '%s'", name.c_str());
        return nullptr;
    }
    Texture* texture = createAutoreleased<Texture>();
    // The handle is not freed on failure; it stays with the caller, as RenderTexture::init()
    // expects.
    if (!texture) return nullptr;
    // hasAlpha_ keeps its default of true, so sprites showing a render target blend it, and
    // texels_ stays empty.
    texture->texture_ = sdl;
    texture->width_ = pixelsWide;
    texture->height_ = pixelsHigh;
    texture->name_ = std::move(name);
    // The handle is recorded as the current director renderer's, so it must have been created by
    // that one.
    liveTextures()[texture] = directorRenderer();
    return texture;
}

// --- cache ---

Texture* TextureCache::addImage(const std::string& name) {
    if (const auto it = textures_.find(name); it != textures_.end()) return it->second;
    if (failed_.count(name)) return nullptr;

    const std::string path = FileUtils::instance().fullPathForFilename(name);
    std::string reason;
    SDL_Surface* surface = nullptr;
    // While the worker still decodes it, its texture is made here: making one is the slow part of
    // an upload (the memory is new), and the drawing thread would only wait.
    SDL_Texture* premade = prefetcher_->stillDecoding(name, path) ? textureAhead(path) : nullptr;
    // Decoded here, it is converted here too: SDL's own conversion inside the upload is slower.
    if (!prefetcher_->take(name, path, surface, reason))
        surface = convertForUpload(loadImage(path, &reason), uploadFormats());
    StartupTimeline& startup = StartupTimeline::instance();
    if (!startup.finished()) startup.mark(name + " decoded");
    // A failed prefetch and a failed decode here both end at this point with their reason.
    // createWithSurface() will not be reached, so the premade texture is freed here.
    if (!surface) {
        if (premade) SDL_DestroyTexture(premade);
        log("texture: cannot load '%s' (%s): %s", name.c_str(), path.c_str(), reason.c_str());
        failed_.insert(name);
        return nullptr;
    }
    Texture* texture = Texture::createWithSurface(surface, name, premade);
    // The upload only reads the surface, so it is freed whether or not a texture came out.
    SDL_FreeSurface(surface);
    if (!startup.finished()) startup.mark(name + " uploaded");
    if (!texture) {
        // A failed upload counts like a failed decode: later calls return null at once until
        // removeAllTextures().
        failed_.insert(name);
        return nullptr;
    }
    // The new texture is autoreleased and textures_ holds plain pointers, so without this
    // reference the entry would outlive its texture.
    texture->retain();
    textures_.emplace(name, texture);
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    const auto it = textures_.find(name);
    // Only looks up; a picture that is still just prefetched gives null.
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
    // Without a renderer there are no formats to decode for, and the previous wish stays in force.
    if (!directorRenderer()) return;
    std::vector<PicturePrefetcher::Request> requests;
    for (const std::string& name : names)
        if (!textures_.count(name) && !failed_.count(name))
            requests.push_back({name, FileUtils::instance().fullPathForFilename(name)});
    // All the names are kept here, not just those requested. With A cached and B not, only B is
    // decoded, but both are protected from removeUnusedTextures().
    wished_ = std::set<std::string>(names.begin(), names.end());
    prefetcher_->wish(requests, uploadFormats());
}

std::size_t TextureCache::prefetchedCount() const { return prefetcher_->pendingCount(); }

void TextureCache::finishPrefetch() { prefetcher_->waitUntilDecoded(); }

void TextureCache::removeAllTextures() {
    prefetcher_->clear();
    wished_.clear();
    std::map<std::string, Texture*> textures;
    // The member map is emptied before any release, so the cache never lists a texture that is
    // being freed.
    textures.swap(textures_);
    for (auto& [name, texture] : textures) texture->release();
    failed_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the reference taken in addImage(), so nobody else holds the texture.
        if (it->second->getReferenceCount() == 1 && !wished_.count(it->first)) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

TextureCache::TextureCache() : prefetcher_(std::make_unique<PicturePrefetcher>()) {}

// The map's plain pointers release nothing by themselves, so the references are given back here,
// while prefetcher_ still exists to be cleared.
TextureCache::~TextureCache() { removeAllTextures(); }

}  // namespace engine
