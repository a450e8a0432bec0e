/*
 * Keeps one list of running actions and steps them in the order they were added. Stopping an
 * action only flags its entry, and the outermost update() releases flagged entries after its loop,
 * so indices stay valid while actions add or stop others. The manager owns a reference to each
 * action but not to its target.
 */
#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/scene/node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    action->retain();
    entries_.push_back({target, action, false});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (Entry& entry : entries_) {
        if (entry.action == action && !entry.removed) {
            entry.removed = true;
            action->stop();
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target && !entry.removed) {
            entry.removed = true;
            entry.action->stop();
        }
    }
}

void ActionManager::removeAllActions() {
    for (Entry& entry : entries_) {
        if (!entry.removed) {
            entry.removed = true;
            entry.action->stop();
        }
    }
    // During an update the loop still indexes entries_, so releasing and clearing are left to its
    // closing sweep.
    if (!updating_) {
        for (Entry& entry : entries_) entry.action->release();
        entries_.clear();
    }
}

// Flagged entries are skipped, so a stopped action drops out of the count at once.
std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return std::size_t(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.target == target && !entry.removed;
    }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    return std::size_t(std::count_if(entries_.begin(), entries_.end(),
                                     [](const Entry& entry) { return !entry.removed; }));
}

void ActionManager::update(float dt) {
    // Entries added while stepping wait for the next frame; removed ones are swept at the end.
    // Targets are retained while stepping, so an action may remove nodes (even its own target).
    const bool nested = updating_;
    updating_ = true;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The flag is tested first because a removed entry's target may already be gone; a node's
        // actions must be removed before it is destroyed.
        if (entries_[i].removed || !entries_[i].target->isRunning()) continue;
        RefPtr<Node> target(entries_[i].target);
        RefPtr<Action> action(entries_[i].action);
        action->step(dt);
        // The vector may have grown meanwhile: index again.
        Entry& entry = entries_[i];
        // An action removed during its own step has already been stopped, so it must not be
        // stopped again here.
        if (!entry.removed && action->isDone()) {
            entry.removed = true;
            action->stop();
        }
    }
    // A nested call restores true and skips the sweep, which would shift the entries under the
    // outer loop.
    updating_ = nested;
    if (!updating_) {
        std::vector<Entry> kept;
        kept.reserve(entries_.size());
        for (Entry& entry : entries_) {
            if (entry.removed) entry.action->release();
            else kept.push_back(entry);
        }
        entries_.swap(kept);
    }
}

}  // namespace engine
