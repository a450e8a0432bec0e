#pragma once
// Intrusive reference counting with an autorelease pool.
//
// Every engine object starts with one reference owned by whoever made it. Factories hand that
// reference to the autorelease pool, which the director drains at the end of every frame: an
// object that nobody retained by then is freed. Parents retain their children, the director its
// running scene, the action manager its actions.
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Frees the object when the last reference goes.
    void release();
    // Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return references_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned references_ = 1;
};

// A method of an engine object that takes an engine object (a menu or popup callback target).
using RefMethod = void (Ref::*)(Ref*);

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every object added since the last drain, including those added while draining.
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Owning smart pointer for Ref objects: retains on copy, releases on destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }

private:
    T* p_ = nullptr;
};

// The factory pattern of every engine and game class: allocate, run init(args...), and return
// the object autoreleased, or destroy it and return null when init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
