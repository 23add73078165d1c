#pragma once
// A process-wide instance made on first use (thread-safe static initialisation) and
// destroyed at exit. The owned class derives from Singleton of itself.
#include <memory>

template <class T>
class Singleton {
public:
    static T& getInstance() {
        static std::unique_ptr<T> instance(createInstance());
        return getReference(instance);
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

    static T* createInstance() { return new T(); }
    static T& getReference(const std::unique_ptr<T>& pointer) { return *pointer; }
};
