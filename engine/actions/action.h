#pragma once
// Timed changes of a node. An action is given to a node (Node::runAction), stepped once a frame by
// the action manager while its node runs and the director is not paused, and released when done.
//
// Timing: the first step after an action starts is at time 0; each later step adds the frame's
// time. An action of d seconds started before frame k therefore ends in frame k + 60·d (at 60
// frames a second), and it leaves its node exactly on its end value.
#include "engine/core/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const = 0;
    // Advances by `dt` seconds.
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1].
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    int tag_ = -1;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0.f;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool init(float duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }

protected:
    double elapsed_ = 0.0;
    bool firstTick_ = true;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool init() { return true; }
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

private:
    bool done_ = false;
};

}  // namespace engine
