// The scheduler's timing: per-frame functions from the next frame on, one-shots when their
// clock reaches the delay, nothing for nodes outside the running tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/scheduler.h"
#include "engine/scene/node.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

// The float nearest to 1/60 lies a hair above it, so the exact sum of sixty steps is just over 1
// second and reaches a delay of 1.0f.
constexpr float kFrame = float(1.0 / 60);

class Counting : public Node {
public:
    static Counting* create() { return createAutoreleased<Counting>(); }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }
    int updates = 0;
    float lastDt = 0;
};

class SchedulerTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        node = Counting::create();
        // create() hands out an autoreleased node, so the fixture takes its own reference for the
        // length of the test.
        node->retain();
        node->onEnter();
    }
    void TearDown() override {
        // The scheduler is destroyed with the fixture, after the node's release, so the node's
        // timers are dropped first.
        scheduler.unscheduleAll();
        node->onExit();
        node->release();
        HeadlessTest::TearDown();
    }
    void tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) scheduler.update(kFrame);
    }
    Scheduler scheduler;
    Counting* node = nullptr;
};

TEST_F(SchedulerTest, PerFrameFunctionsStartInTheFollowingFrame) {
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, node, "checknextlevel", 0, Scheduler::kRepeatForever, 0);
    scheduler.scheduleUpdate(node);
    tick();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->updates, 0);
    tick(5);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(node->updates, 5);
    EXPECT_EQ(node->lastDt, kFrame);
}

TEST_F(SchedulerTest, OneShotFiresOnceWhenItsClockReachesTheDelay) {
    struct Case {
        float delay;
        int frameOfCall;  // counted from the scheduling, the first frame being 1
    };
    for (const Case c : {Case{1.0f, 61}, Case{2.0f, 121}, Case{0.5f, 31}}) {
        SCOPED_TRACE(c.delay);
        int calls = 0, frame = 0, firedAt = -1;
        scheduler.schedule([&](float) { ++calls; firedAt = frame; }, node, "EnabledPanel", 0, 0, c.delay);
        // The counter is captured by reference, so firedAt gets the number of the tick in
        // progress. A delay of 1.0f takes one tick to start the clock and 60 to fill it, hence 61.
        // The 60 further frames would show a second call.
        for (frame = 1; frame <= c.frameOfCall + 60; ++frame) tick();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(firedAt, c.frameOfCall);
        EXPECT_FALSE(scheduler.isScheduled("EnabledPanel", node));
    }
}

TEST_F(SchedulerTest, UnschedulingCancelsAPendingOneShotAndAKeyCanBeScheduledAnew) {
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, node, "EnabledPanel", 0, 0, 1.0f);
    tick(30);
    scheduler.unschedule("EnabledPanel", node);
    scheduler.schedule([&](float) { calls += 10; }, node, "EnabledPanel", 0, 0, 1.0f);
    // The cancelled timer would be due at this 61st tick since its scheduling, while the new one
    // has counted 30 frames, or 0.5 s.
    tick(31);
    EXPECT_EQ(calls, 0);  // the first would have fired here
    tick(30);
    EXPECT_EQ(calls, 10);
}

TEST_F(SchedulerTest, AFunctionMayUnscheduleItselfAndEverythingElse) {
    int self = 0, other = 0;
    scheduler.schedule([&](float) { ++other; }, node, "other", 0, Scheduler::kRepeatForever, 0);
    scheduler.schedule(
        [&](float) {
            ++self;
            // The first tick starts the clocks and the second runs each function once. This call
            // then clears the node's timers while the scheduler is still in that frame, so the
            // other eight ticks add nothing.
            scheduler.unscheduleAllForTarget(node);
        },
        node, "self", 0, Scheduler::kRepeatForever, 0);
    scheduler.scheduleUpdate(node);
    tick(10);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(other, 1);  // it ran earlier in the same frame
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST_F(SchedulerTest, TimersOfANodeOutsideTheRunningTreeNeitherRunNorCountTime) {
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, node, "TouchEnable", 0, 0, 1.0f);
    tick();  // clock started
    node->onExit();
    tick(120);
    EXPECT_EQ(calls, 0);
    node->onEnter();
    // The clock was paused, not restarted: 59 + 1 ticks now fill the second, where a fresh clock
    // would need 61.
    tick(59);
    EXPECT_EQ(calls, 0);
    tick();
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, RepeatingTimerKeepsItsInterval) {
    std::vector<float> seen;
    scheduler.schedule([&](float dt) { seen.push_back(dt); }, node, "tick", 0.5f, 2, 0);
    // Three intervals take about 91 ticks, so 200 leave room for an unwanted fourth call. Each
    // call is given the time since the one before, not the frame's length.
    tick(200);
    ASSERT_EQ(seen.size(), 3u);  // the first call and two repeats
    for (float dt : seen) EXPECT_NEAR(dt, 0.5f, 1e-4f);
}

}  // namespace
