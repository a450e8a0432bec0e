/*
 * Collects closures under a mutex and lets a caller drain them in posting order, with the lock
 * released.
 */
#include "engine/core/drawing_thread_queue.h"

namespace engine {

DrawingThreadQueue& DrawingThreadQueue::instance() {
    static DrawingThreadQueue queue;
    return queue;
}

void DrawingThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void DrawingThreadQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole list at once frees the mutex before any work runs, so work may itself
        // post without deadlocking.
        batch.swap(pending_);
    }
    for (auto& work : batch) work();
}

std::size_t DrawingThreadQueue::pendingCount() {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void runOnDrawingThread(std::function<void()> work) {
    DrawingThreadQueue::instance().post(std::move(work));
}

}  // namespace engine
