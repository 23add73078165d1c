#pragma once
// Intrusive reference counting, the autorelease pool and a retaining vector.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Hands one reference to the current pool, released when the pool drains (after each frame).
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }
    virtual ~Ref();

protected:
    Ref();

private:
    unsigned int _referenceCount = 1;
};

// The pool the director drains after every frame.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    // Releases every object added so far; objects added during the drain wait for the next one.
    void clear();
    bool contains(Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

// A vector that retains what it holds (elements are Ref-derived pointers).
template <class T>
class Vector {
public:
    Vector() = default;
    Vector(const Vector& o) : _data(o._data) { for (auto* p : _data) p->retain(); }
    Vector(Vector&& o) noexcept : _data(std::move(o._data)) { o._data.clear(); }
    Vector& operator=(const Vector& o) {
        if (this != &o) { for (auto* p : o._data) p->retain(); clear(); _data = o._data; }
        return *this;
    }
    Vector& operator=(Vector&& o) noexcept {
        if (this != &o) { clear(); _data = std::move(o._data); o._data.clear(); }
        return *this;
    }
    ~Vector() { clear(); }

    void push_back(T object) { object->retain(); _data.push_back(object); }
    void insert(size_t index, T object) { object->retain(); _data.insert(_data.begin() + index, object); }
    T at(size_t index) const { return _data.at(index); }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    long getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<long>(it - _data.begin());
    }
    void eraseObject(T object) {
        auto it = std::find(_data.begin(), _data.end(), object);
        if (it != _data.end()) { _data.erase(it); object->release(); }
    }
    void erase(size_t index) { T p = _data.at(index); _data.erase(_data.begin() + index); p->release(); }
    void clear() { auto old = std::move(_data); _data.clear(); for (auto* p : old) p->release(); }

    typename std::vector<T>::const_iterator begin() const { return _data.begin(); }
    typename std::vector<T>::const_iterator end() const { return _data.end(); }
    const std::vector<T>& data() const { return _data; }

private:
    std::vector<T> _data;
};

// Keeps an object alive for a scope (a node removing itself inside its own callback).
class RefGuard {
public:
    explicit RefGuard(Ref* r) : _r(r) { if (_r) _r->retain(); }
    ~RefGuard() { if (_r) _r->release(); }
    RefGuard(const RefGuard&) = delete;
    RefGuard& operator=(const RefGuard&) = delete;

private:
    Ref* _r;
};

// The end of a create factory whose constructor takes arguments: the factory constructs
// (`new (std::nothrow) T(...)`, so the constructor stays its own) and names how to
// initialise: `init` is invoked with the object then `args` (a member function pointer such as
// `&T::initWithSpriteFrame`, or a callable taking the object); with no `init`, `object->init()`.
// A true result autoreleases and returns the object; a false one, or a null object, deletes it
// and returns null. An exception from `init` deletes the object too and goes on to the caller.
template <class T, class Init, class... Args>
T* initOrDelete(T* object, Init&& init, Args&&... args) {
    bool ready = false;
    try {
        ready = object && std::invoke(std::forward<Init>(init), object, std::forward<Args>(args)...);
    } catch (...) {
        delete object;
        throw;
    }
    if (ready) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

template <class T>
T* initOrDelete(T* object) {
    return initOrDelete(object, [](T* o) { return o->init(); });
}

// Two-phase construction with a default constructor: allocate, init(args), autorelease; or
// delete and return null. Classes befriend it to keep their constructor and destructor hidden,
// so it does its own delete (also when init throws, before the exception goes on).
template <class T, class... Args>
T* createHelper(Args&&... args) {
    T* p = new T();
    bool ready = false;
    try {
        ready = p->init(std::forward<Args>(args)...);
    } catch (...) {
        delete p;
        throw;
    }
    if (ready) { p->autorelease(); return p; }
    delete p;
    return nullptr;
}

}  // namespace engine
