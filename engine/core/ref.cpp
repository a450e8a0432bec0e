#include "engine/core/ref.h"

#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(references_ > 0 && "retain of a freed object");
    ++references_;
}

void Ref::release() {
    assert(references_ > 0 && "release of a freed object");
    if (--references_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    // Releasing may free objects whose destructors autorelease others; take batches until none
    // are left.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

}  // namespace engine
