/*
 * Maps a class name, method name and signature to a host function and calls it on request, keeping
 * a record of the calls made. Hosts add or replace entries with registerMethod(); call() looks one
 * up, records the attempt and runs the function. One mutex guards both the entries and the record,
 * and it is released before the function runs.
 */
#include "engine/NativeBridge.h"

#include "engine/Log.h"
#include "engine/RecentRecord.h"

namespace engine {

NativeBridge* NativeBridge::getInstance() {
    static NativeBridge instance;
    return &instance;
}

// The caller must hold _mutex and keep the pointer no longer than the lock, since registering or
// erasing can move the entries of _methods.
const NativeBridge::Entry* NativeBridge::findLocked(const std::string& cls, const std::string& name,
                                                    const std::string& sig) const {
    for (const auto& e : _methods)
        if (e.className == cls && e.methodName == name && e.signature == sig) return &e;
    return nullptr;
}

void NativeBridge::registerMethod(const std::string& className, const std::string& methodName,
                                  const std::string& signature, Method method) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Replacing in place keeps one entry for a given triple, which lets unregisterMethod() stop at
    // its first match.
    for (auto& e : _methods) {
        if (e.className == className && e.methodName == methodName && e.signature == signature) {
            e.method = std::move(method);
            return;
        }
    }
    _methods.push_back({className, methodName, signature, std::move(method)});
}

void NativeBridge::unregisterMethod(const std::string& className, const std::string& methodName,
                                    const std::string& signature) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _methods.begin(); it != _methods.end(); ++it) {
        if (it->className == className && it->methodName == methodName && it->signature == signature) {
            // erase() invalidates the iterator, so the loop must not go on.
            _methods.erase(it);
            return;
        }
    }
}

bool NativeBridge::getMethodInfo(const std::string& className, const std::string& methodName,
                                 const std::string& signature) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return findLocked(className, methodName, signature) != nullptr;
}

Value NativeBridge::call(const std::string& className, const std::string& methodName,
                         const std::string& signature, const ValueVector& args) {
    Method method;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        const Entry* e = findLocked(className, methodName, signature);
        if (e) method = e->method;  // a copy: the host may re-register while it runs
        // Recorded before the function runs, and also when none was found; the last field is then
        // false.
        recordRecent(_calls, Call{className, methodName, signature, args, static_cast<bool>(method)});
    }
    if (!method) {
        log("NativeBridge: no static method %s.%s%s, call skipped", className.c_str(), methodName.c_str(),
            signature.c_str());
        return Value();
    }
    // Runs unlocked: a function that calls back into the bridge would otherwise block on the
    // non-recursive mutex.
    return method(args);
}

std::vector<NativeBridge::Call> NativeBridge::getCalls() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _calls;
}

void NativeBridge::clearCalls() {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.clear();
}

void NativeBridge::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _methods.clear();
    _calls.clear();
}

}  // namespace engine
