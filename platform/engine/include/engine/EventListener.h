/*
 * Models what happened as Event objects and who reacts as EventListener objects holding
 * std::function callbacks. Each base class stores a type tag set by the derived constructor, so
 * code holding a base pointer can tell which class to cast to. Nothing here delivers anything:
 * EventDispatcher takes the listeners and the events, and the stopped, enabled and registered
 * flags are plain state for the delivering code to read.
 */
#pragma once
// Events and their listeners: custom (by name), one-by-one touch, keyboard.
#include <functional>
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;
class Touch;

class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type type) : _type(type) {}
    Type getType() const { return _type; }
    // One-way: no method clears the flag, so an event object that was stopped stays stopped if it
    // is dispatched again.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name) : Event(Type::CUSTOM), _name(name) {}
    const std::string& getEventName() const { return _name; }
    // Keeps only the untyped pointer, so sender and listener must agree on the type, and the data
    // must outlive the dispatch. Because custom events are dispatched synchronously, a sender's
    // local variable lives long enough.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    std::string _name;
    void* _userData = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    explicit EventTouch(EventCode code) : Event(Type::TOUCH), _code(code) {}
    EventCode getEventCode() const { return _code; }

private:
    EventCode _code;
};

class EventKeyboard : public Event {
public:
    enum class KeyCode { KEY_NONE, KEY_BACK, KEY_ESCAPE, KEY_BACKSPACE, KEY_ENTER, KEY_SPACE, KEY_MENU };
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), _code(code), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _code; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _code;
    bool _pressed;
};

class EventListener : public Ref {
public:
    enum class Type { CUSTOM, TOUCH_ONE_BY_ONE, KEYBOARD };
    Type getType() const { return _type; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Node-bound listeners: the node they follow (null for fixed-priority and custom ones).
    Node* getAssociatedNode() const { return _node; }
    // Stores a plain pointer without retaining the node, so it must be cleared or replaced before
    // the node is destroyed.
    void setAssociatedNode(Node* node) { _node = node; }
    bool isRegistered() const { return _registered; }
    // Only records the state; calling it neither adds the listener to a dispatcher nor removes it.
    void setRegistered(bool registered) { _registered = registered; }
    int getFixedPriority() const { return _fixedPriority; }
    void setFixedPriority(int p) { _fixedPriority = p; }

protected:
    // A derived class must pass its own tag, since a wrong one would lead to a cast to the wrong
    // class.
    explicit EventListener(Type type) : _type(type) {}

private:
    Type _type;
    bool _enabled = true;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);
    const std::string& getEventName() const { return _eventName; }
    std::function<void(EventCustom*)> onEvent;

private:
    EventListenerCustom() : EventListener(Type::CUSTOM) {}
    std::string _eventName;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    // Accepted and ignored for node-bound listeners (they follow the drawing order).
    void setPriority(int) {}

    // Calling an empty std::function throws std::bad_function_call, so test each callback before
    // calling it.
    std::function<bool(Touch*, Event*)> onTouchBegan;  // returns whether it claims the touch
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
    // Starts false while ui::Widget's own flag starts true, so a widget's setting has to be passed
    // on explicitly.
    bool _swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    // Both callbacks get the key code directly; the pressed state is on EventKeyboard, not on the
    // Event base.
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace engine
