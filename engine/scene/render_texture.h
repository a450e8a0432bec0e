#pragma once
// An off-screen picture that node trees can be drawn into and that can be saved as PNG.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/texture.h"

struct SDL_Surface;

namespace engine {

// A picture that RenderTexture::saveToFileInBackground encodes and writes on the worker thread.
class BackgroundSave {
public:
    // Runs the save's ending on the drawing thread now, waiting for the write if it is still
    // going on; nothing when it has run. For what must not come before it.
    void finishNow();
    bool finished() const { return finished_; }

private:
    friend class RenderTexture;
    // On the worker thread: encodes, writes, frees the pixels.
    void write(SDL_Surface* pixels);

    std::string path_;
    std::function<void(bool saved)> done_;  // drawing thread only
    bool finished_ = false;                 // drawing thread only
    std::mutex mutex_;
    std::condition_variable written_;
    bool writeOver_ = false;  // the rest is the worker's until this is set
    bool saved_ = false;
    std::string reason_;
};

class RenderTexture : public Node {
public:
    // `width` × `height` points, one pixel a point; design points map 1:1 onto it.
    static RenderTexture* create(int width, int height);
    bool init(int width, int height);

    // Between begin() and end(), Node::visit() draws into this texture. begin() clears it to
    // transparent.
    void begin();
    void beginWithClear(Color4B color);
    void end();

    // Saves the picture, the right way up, with its alpha channel, as PNG under the writable
    // path followed by `fileName`; an earlier file is replaced atomically. False, with a log
    // line naming the file and the reason, when it cannot.
    bool saveToFile(const std::string& fileName);
    // The same save, but only the reading of the pixels happens here: the encoding and the
    // checked write go to WorkerThread::shared(). Then `done(saved)` runs on the drawing thread,
    // at the start of a frame (or in finishNow()), once the file is whole or could not be
    // written, which is logged as saveToFile logs it. It does not run when the director is reset
    // or the process ends first; the writer leaves the old file whole whatever happens.
    std::shared_ptr<BackgroundSave> saveToFileInBackground(const std::string& fileName,
                                                           std::function<void(bool saved)> done);
    // The pixels, top row first, as 0xRRGGBBAA.
    bool readPixels(std::vector<std::uint32_t>& pixels, int& width, int& height);

    Texture* getTexture() const { return texture_.get(); }

protected:
    RenderTexture();
    ~RenderTexture() override;

private:
    // The pixels as the target holds them, so that reading them only copies; null and a log
    // line naming `path` when they cannot be read.
    SDL_Surface* readBack(const std::string& path);

    RefPtr<Texture> texture_;
    int width_ = 0, height_ = 0;
    bool drawing_ = false;

    template <class T, class... A> friend T* createAutoreleased(A&&...);
};

}  // namespace engine
