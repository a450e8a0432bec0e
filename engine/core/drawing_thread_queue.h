#pragma once
// Work handed to the drawing thread from any other thread. The director runs it at the start
// of the next frame, in the order it was queued. The only engine type that is thread-safe.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class DrawingThreadQueue {
public:
    static DrawingThreadQueue& instance();

    void post(std::function<void()> work);
    // Runs everything queued so far (work queued meanwhile waits for the next call).
    void runPending();
    std::size_t pendingCount();
    // Drops everything queued so far without running it (the director's reset).
    void discardPending() {
        std::lock_guard lock(mutex_);
        pending_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

// Shorthand for DrawingThreadQueue::instance().post(work).
void runOnDrawingThread(std::function<void()> work);

}  // namespace engine
