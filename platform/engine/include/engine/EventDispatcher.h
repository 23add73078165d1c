#pragma once
// Dispatches custom events (synchronous, in order of registration, re-entrant; listeners
// added during a dispatch are not called by it, removed ones are not called again), touches
// (node-bound listeners in reverse global drawing order, then fixed-priority ones by
// priority; paused, invisible or not-running nodes skipped) and keys.
#include <functional>
#include <string>
#include <vector>

#include "engine/EventListener.h"

namespace engine {

class Node;
class Touch;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);
    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& eventName);  // every listener of the name
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Input entry points used by the view (design coordinates). Ignored while disabled
    // (the director disables touches during a scene transition).
    void dispatchTouchBegan(const Vec2& point);
    void dispatchTouchMoved(const Vec2& point);
    void dispatchTouchEnded(const Vec2& point);
    void dispatchTouchCancelled(const Vec2& point);
    void dispatchKey(EventKeyboard::KeyCode code, bool pressed);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void setTouchEnabled(bool enabled) { _touchEnabled = enabled; }
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isTouchInProgress() const;

    size_t getCustomListenerCount(const std::string& eventName) const;

    // Called by Node when it enters or leaves the running tree, or is paused or resumed.
    void nodeDestroyed(Node* node);

private:
    struct Impl;
    Impl* _impl;
    bool _enabled = true;
    bool _touchEnabled = true;
};

}  // namespace engine
