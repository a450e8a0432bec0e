#pragma once
// Steps every node's actions once a frame, in the order they were started. Actions of a node
// that does not run (outside the running scene) wait. Safe against actions that stop other
// actions, remove nodes or replace the scene while being stepped.
#include <cstddef>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();

    // Retains the action and starts it on `target`.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void update(float dt);

private:
    struct Entry {
        Node* target;
        Action* action;
        bool removed;
    };
    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace engine
