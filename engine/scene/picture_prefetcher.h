#pragma once
// Pictures read and decoded on a worker thread ahead of the scene build that will show them, so
// that the build only uploads them. Decoding a full-screen PNG takes longer than a frame; a
// screen that asks for the next screen's pictures while it waits for a tap keeps that work out
// of the frame of the tap. The texture cache owns one (see TextureCache::prefetch).
//
// Only decoding happens on the worker: the surfaces it makes are handed to the drawing thread,
// which alone uploads them and touches the scene graph.
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class PicturePrefetcher {
public:
    struct Request {
        std::string name;
        std::string path;
    };

    PicturePrefetcher() = default;
    ~PicturePrefetcher();
    PicturePrefetcher(const PicturePrefetcher&) = delete;
    PicturePrefetcher& operator=(const PicturePrefetcher&) = delete;

    // The pictures wanted next. Replaces the last wish: what it held and nobody took is dropped,
    // what both hold is kept. `textureFormats` are the renderer's, in its order of preference:
    // a decoded picture is turned into the one its upload would pick.
    void wish(const std::vector<Request>& requests, std::vector<std::uint32_t> textureFormats);
    // Drops the whole wish.
    void clear() { wish({}, {}); }

    // The decoded picture of `name`, when it was wished for from `path`: true with `surface`
    // (the caller frees it) or, for a picture that cannot be loaded, a null surface and `error`.
    // Waits while the worker decodes it; decodes it here when the worker has not begun. False
    // when it was not wished for, or from another path (the caller loads it itself).
    bool take(const std::string& name, const std::string& path, SDL_Surface*& surface,
              std::string& error);

    // Pictures wished for and not yet taken, decoded or not.
    std::size_t pendingCount() const;
    // Whether `name`, wished for from `path`, is still to be decoded or being decoded.
    bool stillDecoding(const std::string& name, const std::string& path) const;
    // Returns once no wished-for picture waits for the worker.
    void waitUntilDecoded();

private:
    struct Job {
        std::string name, path;
        enum class State { Queued, Decoding, Done } state = State::Queued;
        bool dropped = false;  // no longer wished for while the worker decoded it
        SDL_Surface* surface = nullptr;
        std::string error;
    };
    void run();
    // Loads and converts; no lock held.
    static void decode(Job& job, const std::vector<std::uint32_t>& formats);
    static void freeJob(Job& job);

    mutable std::mutex mutex_;
    std::condition_variable work_, done_;
    std::map<std::string, std::shared_ptr<Job>> jobs_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::uint32_t> formats_;
    std::thread worker_;
    bool stopping_ = false;
};

}  // namespace engine
