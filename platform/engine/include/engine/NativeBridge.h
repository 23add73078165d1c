#pragma once
// The native-interface bridge to the host's static methods. The host registers each method by
// class, name and signature; the game looks a method up the same way and calls it with
// strings and integers. A method that is not registered is skipped (one log line): a text
// result is then "", an integer 0, a boolean false.
//
// Every call is recorded (class, name, signature, arguments, found) for tests. Registration,
// lookup, calls and the record are thread-safe; a method runs on the caller's thread, outside
// the bridge's lock (so it may call the bridge again).
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Value.h"

namespace engine {

class NativeBridge {
public:
    using Method = std::function<Value(const ValueVector& args)>;

    struct Call {
        std::string className;
        std::string methodName;
        std::string signature;
        ValueVector args;
        bool found = false;
    };

    static NativeBridge* getInstance();

    // A second registration of the same class, name and signature replaces the first.
    void registerMethod(const std::string& className, const std::string& methodName,
                        const std::string& signature, Method method);
    void unregisterMethod(const std::string& className, const std::string& methodName,
                          const std::string& signature);
    bool getMethodInfo(const std::string& className, const std::string& methodName,
                       const std::string& signature) const;

    // Calls the method (recorded); a missing method gives a null Value.
    Value call(const std::string& className, const std::string& methodName, const std::string& signature,
               const ValueVector& args);

    template <class... Args>
    static void callStaticVoidMethod(const std::string& cls, const std::string& name, const std::string& sig,
                                     Args&&... args) {
        getInstance()->call(cls, name, sig, pack(std::forward<Args>(args)...));
    }
    template <class... Args>
    static std::string callStaticStringMethod(const std::string& cls, const std::string& name,
                                              const std::string& sig, Args&&... args) {
        Value v = getInstance()->call(cls, name, sig, pack(std::forward<Args>(args)...));
        return v.isNull() ? std::string() : v.asString();
    }
    template <class... Args>
    static int callStaticIntMethod(const std::string& cls, const std::string& name, const std::string& sig,
                                   Args&&... args) {
        return getInstance()->call(cls, name, sig, pack(std::forward<Args>(args)...)).asInt();
    }
    template <class... Args>
    static bool callStaticBooleanMethod(const std::string& cls, const std::string& name,
                                        const std::string& sig, Args&&... args) {
        return getInstance()->call(cls, name, sig, pack(std::forward<Args>(args)...)).asBool();
    }

    std::vector<Call> getCalls() const;
    void clearCalls();
    // Forgets every registered method and every recorded call (tests).
    void clear();

private:
    NativeBridge() = default;
    template <class... Args>
    static ValueVector pack(Args&&... args) {
        ValueVector v;
        v.reserve(sizeof...(Args));
        (v.emplace_back(Value(std::forward<Args>(args))), ...);
        return v;
    }
    struct Entry {
        std::string className, methodName, signature;
        Method method;
    };
    const Entry* findLocked(const std::string& cls, const std::string& name, const std::string& sig) const;
    mutable std::mutex _mutex;
    std::vector<Entry> _methods;
    std::vector<Call> _calls;
};

}  // namespace engine
