// Timing and end values of the engine's actions, stepped as the director steps them: the first
// step of a new action is at time 0, every later one adds exactly 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/scene/node.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

// 1/60 has no exact binary form, so summed frame times carry a little rounding. The tests
// therefore count in whole ticks.
constexpr float kFrame = float(1.0 / 60);

// Gives each test its own action manager and one running node. The tests step this manager by
// hand, so time passes only in tick().
class ActionsTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        node = Node::create();
        // Keeps the node alive for the whole test, independent of the autorelease pool.
        node->retain();
        // Actions advance only on a running node; without this call each tick would leave the node
        // as it was.
        node->onEnter();
    }
    void TearDown() override {
        // Actions go first, while their target still exists; then the node leaves the running
        // state and is released, and the base fixture closes last.
        manager.removeAllActions();
        node->onExit();
        node->release();
        HeadlessTest::TearDown();
    }
    // Steps the manager `ticks` times.
    void tick(int ticks = 1) {
        // The first update of a new action counts as time 0, so a duration of D seconds ends on
        // tick D * 60 + 1: 0.5 s takes 31 ticks and 2 s takes 121.
        for (int i = 0; i < ticks; ++i) manager.update(kFrame);
    }
    ActionManager manager;
    Node* node = nullptr;
};

TEST_F(ActionsTest, MoveToEndsExactlyOnItsTargetInItsLastFrame) {
    node->setPosition(195, 445);
    // 335.3 cannot be held exactly in a float, so a start plus a scaled difference could land a
    // bit beside it. The test asks for equality all the same.
    const Vec2 target(335.3f, 87.f);
    manager.addAction(MoveTo::create(2.0f, target), node);
    tick(120);  // 119 frames of time: not there yet
    EXPECT_NE(node->getPosition(), target);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 1u);
    tick();
    EXPECT_EQ(node->getPosition(), target);  // exact, not near
    // The manager drops an action in the same step that finishes it, not one step later.
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
}

// One row of the test below. The action comes from a function, so it is built only when its case
// runs, and atEnd compares without tolerance.
struct EndValueCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    std::function<bool(const Node&)> atEnd;
};

TEST_F(ActionsTest, EveryActionLeavesItsNodeExactlyOnItsEndValue) {
    const std::vector<EndValueCase> cases = {
        {"scale-to uniform", [] { return ScaleTo::create(0.5f, 1.5f); },
         [](const Node& n) { return n.getScaleX() == 1.5f && n.getScaleY() == 1.5f; }},
        {"scale-to x/y", [] { return ScaleTo::create(0.5f, 1.0f, 0.9f); },
         [](const Node& n) { return n.getScaleX() == 1.0f && n.getScaleY() == 0.9f; }},
        {"scale-to almost nothing", [] { return ScaleTo::create(0.5f, 1e-9f); },
         [](const Node& n) { return n.getScaleX() == 1e-9f; }},
        {"fade-to", [] { return FadeTo::create(0.1f, 225); },
         [](const Node& n) { return n.getOpacity() == 225; }},
        {"fade-out", [] { return FadeOut::create(1.0f); }, [](const Node& n) { return n.getOpacity() == 0; }},
        {"rotate-to", [] { return RotateTo::create(0.3f, 90.f); },
         [](const Node& n) { return n.getRotation() == 90.f; }},
        {"ease back out", [] { return EaseBackOut::create(MoveTo::create(1.0f, Vec2(159, 350))); },
         [](const Node& n) { return n.getPosition() == Vec2(159, 350); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The node is shared by all cases, so its start values are put back each time. After the
        // fade-out, for example, its opacity would otherwise still be 0.
        node->setPosition(80, 350);
        node->setScale(1.f);
        node->setOpacity(255);
        node->setRotation(0.f);
        FiniteTimeAction* action = c.make();
        manager.addAction(action, node);
        // Adding a half rounds to the nearest frame, so a product slightly under a whole number is
        // not cut to one frame less. For 0.3 s this gives 18 + 1 = 19 ticks. The duration is read
        // before the first tick, while the manager still runs the action.
        tick(int(action->getDuration() * 60 + 0.5f) + 1);
        EXPECT_TRUE(c.atEnd(*node));
        // An action left running here would go on changing the node during the next case.
        EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, ZeroDurationActionAppliesInItsFirstStep) {
    manager.addAction(RotateTo::create(0.f, 90.f), node);
    EXPECT_EQ(node->getRotation(), 0.f);  // started, not yet stepped
    tick();
    EXPECT_EQ(node->getRotation(), 90.f);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceRunsItsPartsOneAfterAnotherOnTheirOwnTimes) {
    // The find of a hidden object: grow, fly to the bar, shrink away.
    node->setPosition(195, 445);
    // The parts last 0.5, 2.0 and 0.5 s, 3.0 s together, so the whole sequence needs 181 ticks: 30
    // + 1 + 119 + 1 + 30 below.
    manager.addAction(Sequence::create({ScaleTo::create(0.5f, 1.5f), MoveTo::create(2.0f, Vec2(245, 87)),
                                        ScaleTo::create(0.5f, 1e-9f)}),
                      node);
    // Tick 30 stands at 29/60 s, one frame short of the end of the growth.
    tick(30);
    EXPECT_LT(node->getScaleX(), 1.5f);
    EXPECT_EQ(node->getPosition(), Vec2(195, 445));
    tick();  // 0.5 s
    EXPECT_EQ(node->getScaleX(), 1.5f);
    // The flight may begin in this step, but no time of its own has passed, so the node has not
    // moved.
    EXPECT_EQ(node->getPosition(), Vec2(195, 445));
    // Brings the count to tick 150, at 149/60 s, the last frame before the flight ends.
    tick(119);
    EXPECT_NE(node->getPosition().y, 87.f);
    tick();  // 2.5 s: the flight ends exactly on the bar
    EXPECT_EQ(node->getPosition(), Vec2(245, 87));
    // A tolerance is needed because rounding in the summed time can give the shrink a tiny head
    // start.
    EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-4);  // the shrink starts in this same step
    tick(30);  // 3.0 s
    EXPECT_EQ(node->getScaleX(), 1e-9f);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SpawnRunsItsPartsTogetherAndLastsAsLongAsTheLongest) {
    // A floating "+5": rises in 0.5 s while it fades out in 1.0 s.
    node->setPosition(100, 100);
    manager.addAction(Spawn::create({MoveTo::create(0.5f, Vec2(100, 200)), FadeOut::create(1.0f)}), node);
    // At 0.5 s the move is complete and the fade is halfway: 255 * 0.5 is about 127, inside the
    // limits below.
    tick(31);
    EXPECT_EQ(node->getPosition(), Vec2(100, 200));
    EXPECT_GT(node->getOpacity(), 100);
    EXPECT_LT(node->getOpacity(), 155);
    tick(29);
    // Tick 60 is at 59/60 s, which leaves 255/60, a little over 4.
    EXPECT_GT(node->getOpacity(), 0);
    // The spawn counts as a single action however many parts it holds, and stays until its longest
    // part is done.
    EXPECT_EQ(manager.getNumberOfRunningActions(), 1u);
    tick();
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallAfterDelayRunsOnceExactlyWhenTheDelayEnds) {
    int calls = 0;
    manager.addAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })}), node);
    tick(30);
    EXPECT_EQ(calls, 0);
    tick();
    EXPECT_EQ(calls, 1);
    // Another second of steps would reveal a callback that fires again after the sequence is over.
    tick(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionsTest, InstantSequenceRunsInOrderInTheFirstStep) {
    std::vector<int> order;
    manager.addAction(Sequence::create({CallFunc::create([&] { order.push_back(1); }),
                                        CallFunc::create([&] { order.push_back(2); })}),
                      node);
    // Adding an action runs nothing by itself; callbacks wait for the next update.
    EXPECT_TRUE(order.empty());
    // Parts without duration do not use up a tick each, so both callbacks run in this one.
    tick();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(ActionsTest, EaseBackOutOvershootsBeforeItSettles) {
    node->setPosition(80, 350);
    manager.addAction(EaseBackOut::create(MoveTo::create(1.0f, Vec2(159, 350))), node);
    float furthest = 0;
    // Steps one tick at a time to sample each position. A single tick(61) would show only the
    // settled end and miss the overshoot.
    for (int i = 0; i < 61; ++i) {
        tick();
        furthest = std::max(furthest, node->getPositionX());
    }
    EXPECT_GT(furthest, 159.f);
    EXPECT_EQ(node->getPositionX(), 159.f);
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheRunningTreeWait) {
    Node* idle = Node::create();
    idle->setPosition(0, 0);
    manager.addAction(MoveTo::create(0.5f, Vec2(10, 10)), idle);
    // Twice the action's duration passes, yet none of it may count while the node is not running.
    tick(60);
    EXPECT_EQ(idle->getPosition(), Vec2(0, 0));
    idle->onEnter();
    // The full 31 ticks are still needed after entering: the action starts from time 0, with no
    // credit for the wait.
    tick(31);
    EXPECT_EQ(idle->getPosition(), Vec2(10, 10));
    idle->onExit();
}

TEST_F(ActionsTest, ACallbackMayStopActionsAndFreeItsOwnTarget) {
    // The popup's way out: a callback that removes the node running it, its last owner.
    Node* parent = Node::create();
    parent->retain();
    parent->onEnter();
    Node* child = Node::create();
    parent->addChild(child);
    bool after = false;
    // The callback removes the very sequence that is calling it, so the manager and the sequence
    // must both survive losing their target in mid-step.
    manager.addAction(Sequence::create({CallFunc::create([&] {
                                            manager.removeAllActionsFromTarget(child);
                                            child->removeFromParent();
                                        }),
                                        CallFunc::create([&] { after = true; })}),
                      child);
    // A second action on the same target, which the callback must stop as well; stepping it
    // afterwards would touch a removed node.
    manager.addAction(MoveTo::create(1.0f, Vec2(5, 5)), child);
    // The first tick runs the callback; the other two show that nothing is left to step.
    tick(3);
    EXPECT_TRUE(parent->getChildren().empty());
    // An instant sequence normally runs both callbacks in one step, so this proves that removal
    // cuts it off between its parts.
    EXPECT_FALSE(after);
    EXPECT_EQ(manager.getNumberOfRunningActions(), 0u);
    parent->onExit();
    parent->release();
}

}  // namespace
