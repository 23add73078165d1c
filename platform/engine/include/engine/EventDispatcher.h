#pragma once
// Dispatches custom events (synchronous, in order of registration, re-entrant; listeners
// added during a dispatch are not called by it, removed ones are not called again), touches
// (node-bound listeners in reverse global drawing order, then fixed-priority ones by
// priority; paused or not-running nodes skipped) and keys. An invisible node's own listeners
// still hear touches, so a hidden modal layer keeps blocking what lies under it; widgets
// (buttons, scroll views) ignore touches themselves while they or an ancestor are hidden.
//
// Touches: one at a time (a second began while one is down is ignored). A listener claims the
// touch by returning true from onTouchBegan; the later phases go to every claimer still
// registered whose node still runs and is not paused, in the order they claimed. A
// swallowing claimer stops the touch from reaching the listeners behind it. Should touches
// be switched off while one is down, its end reaches the claimers as a cancel.
//
// Keys go to every node-bound keyboard listener of a running, unpaused node in the running
// scene (reverse drawing order), then to the fixed-priority ones, until one stops the event.
// Custom listeners bound to a node are not affected by pausing it, only by its leaving the
// running tree; all node-bound listeners stay through the node's cleanup (unheard while the
// node is not running) and go with its destruction.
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
    // Back to a fresh state: no listeners, no touch in progress, everything enabled (Director::reset).
    void reset();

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

    // Called by a node's destructor: its listeners go, and none keeps pointing at it.
    void nodeDestroyed(Node* node);

private:
    struct Impl;
    Impl* _impl;
    bool _enabled = true;
    bool _touchEnabled = true;
};

}  // namespace engine
