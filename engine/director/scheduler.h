#pragma once
// Per-frame updates and keyed timers of nodes. Each frame it calls, in this order, the update()
// of every node that asked for it, then every timer that is due, in the order they were
// scheduled. Timers of a node that does not run wait (and do not count time).
//
// Timing: a timer's first frame starts its clock at 0; an interval-0 timer is called from its
// second frame on, every frame; a timer of interval or delay d fires in the frame in which its
// clock reaches d.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // `repeat` is the number of calls after the first (kRepeatForever: no end); `delay` is the
    // wait before the first call. Scheduling an existing key of the target replaces it.
    void schedule(Callback callback, Node* target, const std::string& key, float interval,
                  unsigned repeat, float delay);
    void unschedule(const std::string& key, const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(const Node* target);
    // Timers and the update of `target`.
    void unscheduleAllForTarget(const Node* target);
    void unscheduleAll();
    std::size_t timerCount() const;

    void update(float dt);

private:
    struct Timer {
        Node* target;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;
        float delay;
        double elapsed;
        bool started;
        bool delayDone;
        unsigned timesExecuted;
        bool removed;
    };
    struct Update {
        Node* target;
        bool started;
        bool removed;
    };
    std::vector<Timer> timers_;
    std::vector<Update> updates_;
    bool updating_ = false;
};

}  // namespace engine
