/*
 * Keeps the running actions grouped by target and steps them once per update(). An action is
 * retained and started when added, then stopped and released when it finishes or is removed. Calls
 * into actions may come back and change the manager, so the lists are put in order before such
 * calls and looked up again after them. A target has an entry only while it has actions, and its
 * paused flag goes with that entry.
 */
#include "engine/ActionManager.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

struct ActionManager::Impl {
    struct Element {
        // Not retained here, so a dying node has to be taken out through targetDestroyed() before
        // its memory goes.
        Node* target;
        std::vector<Action*> actions;  // retained, in order of arrival
        bool paused;
    };
    // The vector gives a stable stepping order and the map a quick lookup. Both share the same
    // elements and must be changed together.
    std::vector<std::shared_ptr<Element>> elements;  // targets in order of their first action
    std::unordered_map<const Node*, std::shared_ptr<Element>> byTarget;

    Element* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second.get();
    }
    void eraseElement(const Node* target) {
        auto it = byTarget.find(target);
        if (it == byTarget.end()) return;
        Element* el = it->second.get();
        // The map's shared pointer keeps the element alive during this search. Once the map entry
        // goes too, raw Element pointers held by callers are no longer valid.
        elements.erase(std::remove_if(elements.begin(), elements.end(), [el](const auto& e) { return e.get() == el; }),
                       elements.end());
        byTarget.erase(it);
    }
    // Removes one action: out of the lists first, so its stop() may safely change the manager.
    void removeAt(Element* el, size_t index) {
        // The index must be in range. The list's reference is still held after the erase, so the
        // action outlives its stop() and is released last.
        Action* action = el->actions[index];
        el->actions.erase(el->actions.begin() + static_cast<long>(index));
        if (el->actions.empty()) eraseElement(el->target);
        action->stop();
        action->release();
    }
    void removeAllFrom(const Node* target, bool stopThem) {
        Element* el = find(target);
        if (!el) return;
        std::vector<Action*> actions;
        // The actions move to a local list and the element goes first, so a stop() that adds an
        // action to this target creates a fresh element and does not disturb this loop.
        actions.swap(el->actions);
        eraseElement(target);
        for (Action* action : actions) {
            if (stopThem) {
                action->stop();
            } else {
                // For a target being destroyed, stop() is skipped because an override could still
                // use the node; only the pointers to it are cleared.
                action->setTarget(nullptr);
                action->setOriginalTarget(nullptr);
            }
            action->release();
        }
    }
    static long indexOf(const Element* el, const Action* action) {
        auto it = std::find(el->actions.begin(), el->actions.end(), action);
        return it == el->actions.end() ? -1 : static_cast<long>(it - el->actions.begin());
    }
};

ActionManager::ActionManager() : _impl(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Impl::Element* el = _impl->find(target);
    if (!el) {
        // The paused argument counts only for a target's first action. Later ones join the
        // existing element and follow its current state.
        auto created = std::make_shared<Impl::Element>(Impl::Element{target, {}, paused});
        _impl->elements.push_back(created);
        _impl->byTarget[target] = created;
        el = created.get();
    }
    if (Impl::indexOf(el, action) >= 0) return;  // already running there
    action->retain();
    el->actions.push_back(action);
    // Comes last, so the action is already registered if starting it calls back into the manager.
    // It happens at once even for a paused target; only stepping waits.
    action->startWithTarget(target);
}

// Takes the front element afresh each round instead of iterating, since a stop() may add or remove
// elements.
void ActionManager::removeAllActions() {
    while (!_impl->elements.empty()) _impl->removeAllFrom(_impl->elements.front()->target, true);
}

void ActionManager::removeAllActionsFromTarget(Node* target) { _impl->removeAllFrom(target, true); }

void ActionManager::targetDestroyed(Node* target) { _impl->removeAllFrom(target, false); }

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The original target usually leads straight to the right element; the scan below covers an
    // action listed under another target.
    if (Impl::Element* el = _impl->find(action->getOriginalTarget())) {
        const long i = Impl::indexOf(el, action);
        if (i >= 0) {
            _impl->removeAt(el, static_cast<size_t>(i));
            return;
        }
    }
    for (const auto& el : _impl->elements) {
        const long i = Impl::indexOf(el.get(), action);
        if (i >= 0) {
            _impl->removeAt(el.get(), static_cast<size_t>(i));
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Impl::Element* el = _impl->find(target);
    if (!el) return;
    for (size_t i = 0; i < el->actions.size(); ++i) {
        if (el->actions[i]->getTag() == tag) {
            _impl->removeAt(el, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    // Searches again from the start after each removal, because the element may be gone or its
    // list changed by the action's stop().
    for (;;) {
        Impl::Element* el = _impl->find(target);
        if (!el) return;
        auto it = std::find_if(el->actions.begin(), el->actions.end(), [tag](Action* a) { return a->getTag() == tag; });
        if (it == el->actions.end()) return;
        _impl->removeAt(el, static_cast<size_t>(it - el->actions.begin()));
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Impl::Element* el = _impl->find(target))
        for (Action* action : el->actions)
            if (action->getTag() == tag) return action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Impl::Element* el = _impl->find(target);
    return el ? el->actions.size() : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& el : _impl->elements) n += el->actions.size();
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Impl::Element* el = _impl->find(target)) el->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Impl::Element* el = _impl->find(target)) el->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    const Impl::Element* el = _impl->find(target);
    return el && el->paused;
}

void ActionManager::update(float dt) {
    struct Item {
        Node* target;
        Action* action;
    };
    // Only what runs now steps this frame; both sides are kept alive across the pass.
    std::vector<Item> items;
    // Collects a snapshot first, so actions added during the pass wait for the next update() and
    // changes to the lists cannot break the loop.
    for (const auto& el : _impl->elements) {
        if (el->paused) continue;
        for (Action* action : el->actions) items.push_back({el->target, action});
    }
    for (const Item& item : items) {
        // A target is retained once per collected action, so one with three actions gets three
        // references, matched by the releases at the end.
        item.target->retain();
        item.action->retain();
    }
    for (const Item& item : items) {
        Impl::Element* el = _impl->find(item.target);
        // An earlier step in this pass may have removed this action or paused its target, in which
        // case it is passed over.
        if (!el || el->paused || Impl::indexOf(el, item.action) < 0) continue;
        item.action->step(dt);
        if (!item.action->isDone()) continue;
        el = _impl->find(item.target);  // the step may have changed the lists
        if (!el) continue;
        const long i = Impl::indexOf(el, item.action);
        if (i >= 0) _impl->removeAt(el, static_cast<size_t>(i));
    }
    // Releasing waits until the whole pass is over, since later items may share a target with
    // earlier ones.
    for (const Item& item : items) {
        item.action->release();
        item.target->release();
    }
}

}  // namespace engine
