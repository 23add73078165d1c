#include "engine/Ref.h"

#include "engine/Log.h"

namespace engine {

Ref::Ref() = default;
Ref::~Ref() = default;

void Ref::retain() { ++_referenceCount; }

void Ref::release() {
    if (_referenceCount == 0) {
        log("Ref::release: object %p released once too often", static_cast<void*>(this));
        return;
    }
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    // Never destroyed: objects may still be autoreleased while statics go away.
    static AutoreleasePool* pool = new AutoreleasePool();
    return pool;
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
    // Releasing may autorelease more objects (destructors, callbacks); they wait for the next drain.
    std::vector<Ref*> drained;
    drained.swap(_objects);
    for (Ref* object : drained) object->release();
}

bool AutoreleasePool::contains(Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
