#pragma once
// Named notifications, posted on the drawing thread to the observers of that name.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;

    static NotificationCenter& instance();

    // `owner` identifies the observer for removal; it is never dereferenced.
    void addObserver(const void* owner, const std::string& name, Handler handler);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    // Calls every observer of `name`, in the order they were added.
    void postNotification(const std::string& name, Ref* object = nullptr);

private:
    struct Observer {
        const void* owner;
        std::string name;
        Handler handler;
    };
    std::vector<Observer> observers_;
};

}  // namespace engine
