#pragma once
// Work that must not hold up a frame (encoding and writing a file), run on a thread of its own,
// one job after another in the order posted. What a job finds for the scene goes back to the
// drawing thread through runOnDrawingThread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class WorkerThread {
public:
    // The one the engine's own background work shares, so that writes to the same file follow
    // each other. It lives to the end of the process, which waits for what was posted.
    static WorkerThread& shared();

    WorkerThread() = default;
    // Runs what is still queued, then ends the thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // The thread starts with the first job.
    void post(std::function<void()> job);
    // Returns once every job posted so far has run.
    void waitUntilIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable work_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;  // a job is being run
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
