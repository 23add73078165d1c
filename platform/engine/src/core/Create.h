#pragma once
// Internal: the second half of a two-phase create.
namespace engine {

// Runs init on a new object: autoreleased on success, deleted and null on failure.
template <class T, class Init>
T* finishCreate(T* object, Init init) {
    if (init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
