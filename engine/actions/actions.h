#pragma once
// The engine's ready-made actions. Each create() returns an autoreleased action.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/geometry.h"

namespace engine {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);
    bool init(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::uint8_t from_ = 255, to_ = 255;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

// Turns to an absolute angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0, delta_ = 0, end_ = 0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
};

// Its actions one after another; its duration is the sum of theirs. Instant actions run when
// their turn comes, zero-duration ones in the same step as what precedes them.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ~Sequence() override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<float> starts_;
    std::size_t next_ = 0;  // first action not yet finished
    bool started_ = false;
    bool runningCurrent_ = false;
};

// Its actions at the same time; its duration is the longest of theirs.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ~Spawn() override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    void update(float t) override;

private:
    std::function<void()> function_;
};

// Overshoots its inner action's end a little and settles back on it exactly.
class EaseBackOut : public ActionInterval {
public:
    static EaseBackOut* create(ActionInterval* inner);
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ~EaseBackOut() override;

private:
    ActionInterval* inner_ = nullptr;
};

}  // namespace engine
