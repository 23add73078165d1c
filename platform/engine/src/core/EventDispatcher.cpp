/*
 * Routes keyboard, custom and touch events to listeners, which are retained while registered.
 * Dispatches walk a retained snapshot and check isRegistered again before each callback, so
 * callbacks may add or remove listeners freely. A touch starts with began, and just the listeners
 * that claim it there receive the moves and the final ended or cancelled. The dispatcher keeps one
 * touch at a time together with its claimers. Nodes that die must be reported through
 * nodeDestroyed, which cuts their listeners loose.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace engine {

// ---- Listeners and the touch ----

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    auto* listener = new EventListenerCustom();
    listener->_eventName = eventName;
    listener->onEvent = callback;
    listener->autorelease();
    return listener;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

// Sets all three points on a start, so the first movement is zero; later calls push the current
// point into _prevPoint, leaving the last two positions to compare.
void Touch::setTouchInfo(int id, const Vec2& point, bool start) {
    _id = id;
    if (start) {
        _startPoint = _prevPoint = _point = point;
    } else {
        _prevPoint = _point;
        _point = point;
    }
}

// ---- Dispatcher ----

namespace {

// Holds listeners (and the nodes they follow) for the length of a dispatch.
class Snapshot {
public:
    // Only listeners are retained here; the dispatch loops guard each node themselves with a
    // RefGuard.
    explicit Snapshot(std::vector<EventListener*> listeners) : _listeners(std::move(listeners)) {
        for (EventListener* l : _listeners) l->retain();
    }
    ~Snapshot() {
        for (EventListener* l : _listeners) l->release();
    }
    // A copy would release the same references a second time.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    const std::vector<EventListener*>& get() const { return _listeners; }

private:
    std::vector<EventListener*> _listeners;
};

// Keys and touches need a node that is in the running tree and not paused.
bool nodeAcceptsInput(const Node* node) { return node->isRunning() && !node->isPaused(); }

}  // namespace

struct EventDispatcher::Impl {
    std::vector<EventListener*> listeners;  // retained, in order of registration
    Touch* touch = nullptr;                 // the touch in progress
    std::vector<EventListener*> claimers;   // retained, in order of claiming
    int nextTouchId = 0;

    // Does not look for duplicates: both public add methods refuse a listener that is already
    // registered, so the list holds each one once.
    void add(EventListener* listener) {
        listener->retain();
        listener->setRegistered(true);
        listeners.push_back(listener);
    }
    void remove(EventListener* listener) {
        auto it = std::find(listeners.begin(), listeners.end(), listener);
        if (it == listeners.end()) return;
        listeners.erase(it);
        listener->setRegistered(false);
        // Comes last, since it may free the listener. An unknown listener has already returned
        // above and loses no reference.
        listener->release();
    }
    template <class Pred>
    void removeIf(Pred pred) {
        // Matches are gathered first because remove erases from the vector being walked.
        std::vector<EventListener*> doomed;
        for (EventListener* l : listeners)
            if (pred(l)) doomed.push_back(l);
        for (EventListener* l : doomed) remove(l);
    }

    // Node-bound listeners of a type in reverse global drawing order of the running scene (nodes
    // outside it are left out), then the fixed-priority ones by priority; ties by registration.
    std::vector<EventListener*> inputOrder(EventListener::Type type) const {
        std::unordered_map<const Node*, size_t> drawIndex;
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            size_t i = 0;
            // Numbers the nodes as they are drawn, so a higher index lies on top.
            scene->forEachInDrawingOrder([&](Node* n) { drawIndex[n] = i++; });
        }
        struct Entry {
            EventListener* listener;
            size_t draw;
            size_t registration;
        };
        std::vector<Entry> bound, fixed;
        for (size_t r = 0; r < listeners.size(); ++r) {
            EventListener* l = listeners[r];
            if (l->getType() != type) continue;
            if (Node* node = l->getAssociatedNode()) {
                auto it = drawIndex.find(node);
                // A node missing from the map is outside the running scene, and its listener is
                // left out altogether.
                if (it != drawIndex.end()) bound.push_back({l, it->second, r});
            } else {
                fixed.push_back({l, 0, r});
            }
        }
        // Topmost first: a button drawn at index 5 is asked before a background at index 0. The
        // registration number settles listeners on the same node, as std::sort does not keep the
        // order of equal entries.
        std::sort(bound.begin(), bound.end(), [](const Entry& a, const Entry& b) {
            return a.draw != b.draw ? a.draw > b.draw : a.registration < b.registration;
        });
        // Lower values go first, so priority -1 is asked before 1.
        std::sort(fixed.begin(), fixed.end(), [](const Entry& a, const Entry& b) {
            const int pa = a.listener->getFixedPriority(), pb = b.listener->getFixedPriority();
            return pa != pb ? pa < pb : a.registration < b.registration;
        });
        std::vector<EventListener*> out;
        // Bound listeners precede all fixed ones, whatever the fixed priority.
        for (const Entry& e : bound) out.push_back(e.listener);
        for (const Entry& e : fixed) out.push_back(e.listener);
        return out;
    }
};

EventDispatcher::EventDispatcher() : _impl(new Impl()) {}

EventDispatcher::~EventDispatcher() {
    // Claimers carry a reference of their own besides the one from registration, so both lists are
    // released.
    for (EventListener* l : _impl->claimers) l->release();
    if (_impl->touch) _impl->touch->release();
    for (EventListener* l : _impl->listeners) {
        l->setRegistered(false);
        l->release();
    }
    delete _impl;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->isRegistered()) {
        log("EventDispatcher: the listener is already registered");
        return;
    }
    // Node and priority are both overwritten, so a removed listener can be registered again in
    // either way.
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    _impl->add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) return;
    if (listener->isRegistered()) {
        log("EventDispatcher: the listener is already registered");
        return;
    }
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    _impl->add(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // The number has no effect on delivery: custom events go out in order of registration.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener) _impl->remove(listener);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    _impl->removeIf([&](EventListener* l) {
        return l->getType() == EventListener::Type::CUSTOM &&
               static_cast<EventListenerCustom*>(l)->getEventName() == eventName;
    });
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    if (!recursive) {
        _impl->removeIf([target](EventListener* l) { return l->getAssociatedNode() == target; });
        return;
    }
    // The whole subtree as it is built (a scroll view's inner container included).
    std::vector<Node*> nodes;
    target->forEachInDrawingOrder([&nodes](Node* n) { nodes.push_back(n); });
    _impl->removeIf([&nodes](EventListener* l) {
        // Fixed-priority listeners have a null node, which is not in the list, so they stay.
        return std::find(nodes.begin(), nodes.end(), l->getAssociatedNode()) != nodes.end();
    });
}

void EventDispatcher::removeAllEventListeners() {
    _impl->removeIf([](EventListener*) { return true; });
}

void EventDispatcher::reset() {
    removeAllEventListeners();
    std::vector<EventListener*> claimers;
    // Swapped out before releasing, so code run by a listener's destruction finds the claimer list
    // already empty.
    claimers.swap(_impl->claimers);
    for (EventListener* l : claimers) l->release();
    if (Touch* touch = _impl->touch) {
        _impl->touch = nullptr;
        touch->release();
    }
    _enabled = true;
    _touchEnabled = true;
}

// Covers claimers as well, since a listener removed during a touch is still held there with its
// node pointer. One in both lists is visited twice: the claimer's reference keeps it alive after
// the first remove, and the second finds nothing to do.
void EventDispatcher::nodeDestroyed(Node* node) {
    std::vector<EventListener*> bound;
    for (EventListener* l : _impl->listeners)
        if (l->getAssociatedNode() == node) bound.push_back(l);
    for (EventListener* l : _impl->claimers)
        if (l->getAssociatedNode() == node) bound.push_back(l);
    for (EventListener* l : bound) {
        l->setAssociatedNode(nullptr);  // never points at a dead node
        _impl->remove(l);               // may free it: the last use
    }
}

size_t EventDispatcher::getCustomListenerCount(const std::string& eventName) const {
    size_t n = 0;
    for (EventListener* l : _impl->listeners)
        if (l->getType() == EventListener::Type::CUSTOM &&
            static_cast<EventListenerCustom*>(l)->getEventName() == eventName)
            ++n;
    return n;
}

void EventDispatcher::dispatchEvent(Event* event) {
    // While disabled, events are dropped and not queued.
    if (!event || !_enabled) return;
    if (event->getType() == Event::Type::KEYBOARD) {
        auto* key = static_cast<EventKeyboard*>(event);
        const Snapshot order(_impl->inputOrder(EventListener::Type::KEYBOARD));
        for (EventListener* l : order.get()) {
            // Asked again for each listener, because an earlier callback may have removed or
            // disabled it.
            if (!l->isRegistered() || !l->isEnabled()) continue;
            Node* node = l->getAssociatedNode();
            if (node && !nodeAcceptsInput(node)) continue;
            // The callback may remove its own node from the tree; the guard keeps it alive until
            // the call is over. It is null for fixed-priority listeners.
            RefGuard keepNode(node);
            event->setCurrentTarget(node);
            auto* kl = static_cast<EventListenerKeyboard*>(l);
            // A listener without the matching callback is passed over, though the stop test below
            // still runs.
            if (key->isPressed()) {
                if (kl->onKeyPressed) kl->onKeyPressed(key->getKeyCode(), event);
            } else if (kl->onKeyReleased) {
                kl->onKeyReleased(key->getKeyCode(), event);
            }
            if (event->isStopped()) break;
        }
        return;
    }
    if (event->getType() == Event::Type::CUSTOM) {
        auto* custom = static_cast<EventCustom*>(event);
        std::vector<EventListener*> matching;
        for (EventListener* l : _impl->listeners)
            if (l->getType() == EventListener::Type::CUSTOM &&
                static_cast<EventListenerCustom*>(l)->getEventName() == custom->getEventName())
                matching.push_back(l);
        // Listeners added from here on are not part of this dispatch; removed ones are skipped.
        const Snapshot order(std::move(matching));
        for (EventListener* l : order.get()) {
            if (!l->isRegistered() || !l->isEnabled()) continue;
            Node* node = l->getAssociatedNode();
            // Only running counts here: a paused node still hears custom events, unlike keys and
            // touches.
            if (node && !node->isRunning()) continue;  // kept, but unheard, while out of the tree
            RefGuard keepNode(node);
            event->setCurrentTarget(node);
            auto* cl = static_cast<EventListenerCustom*>(l);
            if (cl->onEvent) cl->onEvent(custom);
            if (event->isStopped()) break;
        }
        return;
    }
    log("EventDispatcher::dispatchEvent: touches go through dispatchTouchBegan and the like");
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack and delivery finishes before this returns, so callbacks must
    // not keep the event pointer.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode code, bool pressed) {
    EventKeyboard event(code, pressed);
    dispatchEvent(&event);
}

bool EventDispatcher::isTouchInProgress() const { return _impl->touch != nullptr; }

// Offers a new touch to the listeners in input order and records those whose onTouchBegan returns
// true. A second touch is ignored until the first has ended or been cancelled.
void EventDispatcher::dispatchTouchBegan(const Vec2& point) {
    if (!_enabled || !_touchEnabled || _impl->touch) return;  // one touch at a time
    // The reference from new belongs to _impl->touch and is dropped when the touch ends, is
    // cancelled, or the dispatcher is reset.
    _impl->touch = new Touch();
    _impl->touch->setTouchInfo(++_impl->nextTouchId, point, true);
    Touch* touch = _impl->touch;
    // A callback may finish this touch. The guard keeps the object, and so its address, from being
    // reused, which makes the pointer comparisons below reliable.
    RefGuard keepTouch(touch);
    EventTouch event(EventTouch::EventCode::BEGAN);
    const Snapshot order(_impl->inputOrder(EventListener::Type::TOUCH_ONE_BY_ONE));
    for (EventListener* l : order.get()) {
        if (!l->isRegistered() || !l->isEnabled()) continue;
        Node* node = l->getAssociatedNode();
        // Visibility is not asked: a hidden modal layer still blocks (widgets test it themselves).
        if (node && !nodeAcceptsInput(node)) continue;
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        if (!tl->onTouchBegan) continue;
        RefGuard keepNode(node);
        event.setCurrentTarget(node);
        const bool claimed = tl->onTouchBegan(touch, &event);
        // A claim counts only while this touch is still in progress; otherwise the listener would
        // be left among the claimers of another touch.
        if (claimed && _impl->touch == touch) {
            // A reference of its own, because the listener may be unregistered before the touch is
            // over.
            tl->retain();
            _impl->claimers.push_back(tl);
        }
        if (_impl->touch != touch) break;  // cancelled from inside the callback
        // Swallowing needs a claim, while a stopped event ends the round without one. A claimer
        // that does not swallow lets later listeners claim the touch too.
        if ((claimed && tl->isSwallowTouches()) || event.isStopped()) break;
    }
}

namespace {
enum class Phase { MOVED, ENDED, CANCELLED };

// Calls the claimers in the order they claimed. Removed, disabled or paused ones miss this phase
// but stay in the list, so a node resumed mid-touch gets the next one.
void deliver(const std::vector<EventListener*>& claimers, Touch* touch, Phase phase) {
    EventTouch event(phase == Phase::MOVED   ? EventTouch::EventCode::MOVED
                     : phase == Phase::ENDED ? EventTouch::EventCode::ENDED
                                             : EventTouch::EventCode::CANCELLED);
    for (EventListener* l : claimers) {
        if (!l->isRegistered() || !l->isEnabled()) continue;
        Node* node = l->getAssociatedNode();
        if (node && !nodeAcceptsInput(node)) continue;  // paused, or left the tree mid-touch
        auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
        const auto& fn = phase == Phase::MOVED ? tl->onTouchMoved
                         : phase == Phase::ENDED ? tl->onTouchEnded
                                                 : tl->onTouchCancelled;
        if (!fn) continue;
        RefGuard keepNode(node);
        event.setCurrentTarget(node);
        fn(touch, &event);
        if (event.isStopped()) break;
    }
}
}  // namespace

void EventDispatcher::dispatchTouchMoved(const Vec2& point) {
    if (!_impl->touch) return;
    if (!_enabled || !_touchEnabled) {
        // Claimers are told the touch was cancelled instead of being left waiting for an end.
        dispatchTouchCancelled(point);  // input was switched off under the touch
        return;
    }
    Touch* touch = _impl->touch;
    touch->setTouchInfo(touch->getId(), point, false);
    // A copy of the list: a callback may end the touch, which empties the original during the
    // walk.
    const Snapshot claimers(_impl->claimers);
    RefGuard keepTouch(touch);
    deliver(claimers.get(), touch, Phase::MOVED);
}

void EventDispatcher::dispatchTouchEnded(const Vec2& point) {
    if (!_impl->touch) return;
    // Read before any callback runs; with input switched off, the end is reported as a cancel.
    const bool cancelled = !_enabled || !_touchEnabled;
    // The touch is over before the callbacks run, so they may start the next one.
    Touch* touch = _impl->touch;
    _impl->touch = nullptr;
    // The snapshot takes its references before the claimers' own are dropped two steps down, so no
    // count reaches zero in between.
    const Snapshot claimers(std::move(_impl->claimers));
    // A moved-from vector has no guaranteed content, so it is emptied explicitly for the next
    // touch.
    _impl->claimers.clear();
    for (EventListener* l : claimers.get()) l->release();  // the snapshot holds them now
    touch->setTouchInfo(touch->getId(), point, false);
    deliver(claimers.get(), touch, cancelled ? Phase::CANCELLED : Phase::ENDED);
    // Drops the reference from dispatchTouchBegan. As _impl->touch was cleared first, a reset made
    // by a callback cannot release it as well.
    touch->release();
}

// Does not look at the enabled flags, since dispatchTouchMoved relies on it just when input is
// off.
void EventDispatcher::dispatchTouchCancelled(const Vec2& point) {
    if (!_impl->touch) return;
    Touch* touch = _impl->touch;
    // Cleared before the callbacks, so a nested cancel or end returns at once and a new touch may
    // begin.
    _impl->touch = nullptr;
    const Snapshot claimers(std::move(_impl->claimers));
    _impl->claimers.clear();
    for (EventListener* l : claimers.get()) l->release();
    touch->setTouchInfo(touch->getId(), point, false);
    deliver(claimers.get(), touch, Phase::CANCELLED);
    touch->release();
}

}  // namespace engine
