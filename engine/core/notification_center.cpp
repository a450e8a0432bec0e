/*
 * Keeps one process-wide list of handlers, each filed under an owner pointer and a name. Posting
 * copies the handlers that match the name and then calls the copies, so the list itself can change
 * during a post.
 */
#include "engine/core/notification_center.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Handler handler) {
    // Duplicates are kept: an owner added twice under one name is called twice per post, and one
    // removal drops both.
    observers_.push_back({owner, name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    std::erase_if(observers_, [&](const Observer& o) { return o.owner == owner && o.name == name; });
}

void NotificationCenter::removeAllObservers(const void* owner) {
    std::erase_if(observers_, [&](const Observer& o) { return o.owner == owner; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Handlers may add or remove observers; call the ones present at the post.
    std::vector<Handler> handlers;
    for (const Observer& o : observers_)
        if (o.name == name) handlers.push_back(o.handler);
    // These are copies, so an observer that an earlier handler removes during this post is still
    // called.
    for (Handler& handler : handlers) handler(object);
}

}  // namespace engine
