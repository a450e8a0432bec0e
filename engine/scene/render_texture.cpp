/*
 * Draws node trees into an SDL target texture and saves the picture as PNG, on the calling thread
 * or through the worker. A begin pushes the texture as the renderer's target and end() pops it;
 * drawing_ marks the time between, so the reading functions push the target themselves only
 * outside such a pair. A background save copies the pixels at once, hands the surface to the
 * worker and ends in finishNow() on the drawing thread. The BackgroundSave object carries the
 * result between the two threads.
 */
#include "engine/scene/render_texture.h"

#include <SDL.h>

#include "engine/backend/image_io.h"
#include "engine/backend/renderer.h"
#include "engine/core/drawing_thread_queue.h"
#include "engine/core/file_utils.h"
#include "engine/core/log.h"
#include "engine/core/worker_thread.h"
#include "engine/director/director.h"

namespace engine {

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
    // Never leave the renderer drawing into a texture that is gone.
    if (drawing_) end();
}

RenderTexture* RenderTexture::create(int width, int height) {
    return createAutoreleased<RenderTexture>(width, height);
}

bool RenderTexture::init(int width, int height) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0) {
        log("render texture: bad size %d x %d", width, height);
        return false;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) {
        log("render texture: no renderer");
        return false;
    }
    SDL_Texture* target = renderer->createTargetTexture(width, height);
    if (!target) return false;
    texture_ = Texture::createWithSdlTexture(target, width, height,
                                             formatString("render texture %d x %d", width, height));
    if (!texture_) {
        // createWithSdlTexture() takes the target over only when it succeeds, so after a failure
        // it still has to be freed here.
        SDL_DestroyTexture(target);
        return false;
    }
    width_ = width;
    height_ = height;
    setContentSize(Size(float(width), float(height)));
    // A new target's pixels are undefined on some renderers.
    renderer->pushTarget(target, Size(float(width), float(height)));
    renderer->clear(Color4B{0, 0, 0, 0});
    renderer->popTarget();
    return true;
}

void RenderTexture::begin() { beginWithClear(Color4B{0, 0, 0, 0}); }

void RenderTexture::beginWithClear(Color4B color) {
    // A second begin keeps the first one's target and picture. Only one target was pushed, so a
    // single end() closes both.
    if (drawing_) {
        log("render texture: begin while drawing ignored");
        return;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer || !texture_) return;
    renderer->pushTarget(texture_->sdlTexture(), Size(float(width_), float(height_)));
    renderer->clear(color);
    // Set only after the push, so that end() has nothing to pop when this returned early.
    drawing_ = true;
}

void RenderTexture::end() {
    if (!drawing_) return;
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->popTarget();
    drawing_ = false;
}

bool RenderTexture::readPixels(std::vector<std::uint32_t>& pixels, int& width, int& height) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer || !texture_) return false;
    if (!drawing_) renderer->pushTarget(texture_->sdlTexture(), Size(float(width_), float(height_)));
    const bool ok = renderer->readPixels(pixels, width, height);
    if (!drawing_) renderer->popTarget();
    return ok;
}

SDL_Surface* RenderTexture::readBack(const std::string& path) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer || !texture_) {
        log("render texture: cannot save '%s': no renderer", path.c_str());
        return nullptr;
    }
    std::uint32_t format = 0;
    SDL_Surface* surface = nullptr;
    if (SDL_QueryTexture(texture_->sdlTexture(), &format, nullptr, nullptr, nullptr) == 0)
        surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, format);
    if (surface) {
        if (!drawing_) renderer->pushTarget(texture_->sdlTexture(), Size(float(width_), float(height_)));
        // A failed read frees the surface but still reaches the popTarget() below, which keeps
        // pushes and pops paired.
        if (SDL_RenderReadPixels(renderer->sdl(), nullptr, format, surface->pixels, surface->pitch) != 0) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
        if (!drawing_) renderer->popTarget();
    }
    if (!surface)
        log("render texture: cannot save '%s': the pixels cannot be read: %s", path.c_str(), SDL_GetError());
    return surface;
}

bool RenderTexture::saveToFile(const std::string& fileName) {
    const std::string path = FileUtils::instance().getWritablePath() + fileName;
    // readBack() logs its own failure; only a failed write is logged here.
    SDL_Surface* surface = readBack(path);
    if (!surface) return false;
    std::string reason;
    const bool saved = savePngAtomically(surface, path, &reason);
    SDL_FreeSurface(surface);
    if (!saved) log("render texture: cannot save '%s': %s", path.c_str(), reason.c_str());
    return saved;
}

std::shared_ptr<BackgroundSave> RenderTexture::saveToFileInBackground(const std::string& fileName,
                                                                       std::function<void(bool)> done) {
    auto save = std::make_shared<BackgroundSave>();
    save->path_ = FileUtils::instance().getWritablePath() + fileName;
    save->done_ = std::move(done);
    SDL_Surface* surface = readBack(save->path_);
    if (!surface) {
        // Logged already; the ending comes as it would after a failed write.
        save->writeOver_ = true;
        // No worker has seen this object yet, so writeOver_ needs no lock. With it set,
        // finishNow() does not wait, and saved_ is still false for the callback.
        runOnDrawingThread([save] { save->finishNow(); });
        return save;
    }
    // The captured pointer keeps the save alive until its ending has run, even if the caller drops
    // the returned one. The surface now belongs to write(), which frees it.
    WorkerThread::shared().post([save, surface] {
        save->write(surface);
        runOnDrawingThread([save] { save->finishNow(); });
    });
    return save;
}

void BackgroundSave::write(SDL_Surface* pixels) {
    std::string reason;
    const bool saved = savePngAtomically(pixels, path_, &reason);
    SDL_FreeSurface(pixels);
    {
        // The slow encoding is done before the lock is taken. The three fields change together, so
        // finishNow() sees either no result or a complete one.
        std::lock_guard lock(mutex_);
        saved_ = saved;
        reason_ = std::move(reason);
        writeOver_ = true;
    }
    written_.notify_all();
}

void BackgroundSave::finishNow() {
    // After an early finishNow() the call queued by the worker still arrives and must do nothing.
    // The flag is set before the callback runs, so a callback that calls finishNow() again returns
    // here too.
    if (finished_) return;
    finished_ = true;
    bool saved = false;
    {
        std::unique_lock lock(mutex_);
        // The condition also covers a write that ended before this wait began, when the
        // notification has already passed.
        written_.wait(lock, [this] { return writeOver_; });
        saved = saved_;
    }
    // Reading reason_ without the lock works because the worker no longer touches it once
    // writeOver_ is set. It is empty when readBack() failed, which has already logged the cause.
    if (!saved && !reason_.empty())
        log("render texture: cannot save '%s': %s", path_.c_str(), reason_.c_str());
    if (auto ended = std::move(done_)) ended(saved);
}

}  // namespace engine
