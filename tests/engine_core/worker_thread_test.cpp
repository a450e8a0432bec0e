// The worker thread: jobs run off the posting thread, one after another in the order posted, and
// a worker that goes runs what is still queued first (the process's end finishes a write).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/worker_thread.h"

namespace {

TEST(WorkerThreadTest, RunsJobsInOrderOffThePostingThreadAndFinishesThemBeforeItGoes) {
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    {
        engine::WorkerThread worker;
        for (int i = 0; i < 20; ++i)
            worker.post([&, i] {
                // The first jobs take a while, so that the later ones queue up behind them.
                if (i < 3) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        worker.waitUntilIdle();
        ASSERT_EQ(ran.size(), 20u);
        for (int i = 0; i < 3; ++i)
            worker.post([&, i] {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ran.push_back(100 + i);
            });
    }
    ASSERT_EQ(ran.size(), 23u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ran[std::size_t(i)], i);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ran[std::size_t(20 + i)], 100 + i);
    for (const std::thread::id thread : threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(thread, threads.front()) << "one thread, so that writes follow each other";
    }
}

}  // namespace
