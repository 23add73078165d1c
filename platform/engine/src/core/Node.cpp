/*
 * Keeps the scene tree: parent links, draw order, transforms, cascading colour and opacity, and
 * the enter/exit life cycle. Children stay sorted by z and then arrival, and visit and
 * forEachInDrawingOrder rely on that order. Entering a running parent starts a child's callbacks,
 * and detaching it runs the exit callbacks before the link is cut. Timers and actions live in the
 * Director's scheduler and action manager, keyed by the node's address, so the destructor must
 * withdraw them. Callbacks may reshape the tree, hence the loops over copies with a fresh parent
 * check per child.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

namespace {
// Shared by all nodes and only ever incremented, so a later arrival has the larger number and ties
// in z can be settled.
unsigned long g_nextArrival = 0;

// Integer product where 255 is neutral: 128 by 128 gives 16384 / 255 = 64, rounded down.
uint8_t scaled(uint8_t value, uint8_t by) { return static_cast<uint8_t>(value * by / 255); }
}  // namespace

Node::Node() = default;

Node* Node::create() { return createHelper<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // The three managers are looked up directly and checked for null here, unlike in the other
    // methods, which use the getters' results unchecked.
    Director* director = Director::getInstance();
    if (ActionManager* actions = director->getActionManager()) actions->targetDestroyed(this);
    if (Scheduler* scheduler = director->getScheduler()) scheduler->unscheduleAllForTarget(this);
    if (EventDispatcher* dispatcher = director->getEventDispatcher()) dispatcher->nodeDestroyed(this);
    // Children lose their parent before they are released.
    for (Node* child : _children) child->_parent = nullptr;
    _children.clear();
}

// ---- Tree ----

void Node::addChild(Node* child) {
    // The null test must come first, since the missing arguments are read from the child itself.
    if (!child) return;
    addChild(child, child->_localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    addChildHelper(child, localZOrder, tag, child->_name);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    addChildHelper(child, localZOrder, child->_tag, name);
}

void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name) {
    // A child must be removed from its old parent first; a refused call leaves z, tag and name as
    // they were.
    if (child == this || child->_parent) {
        log("Node::addChild: refused (the node itself, or a child that already has a parent)");
        return;
    }
    insertChild(child, localZOrder);
    child->_tag = tag;
    child->_name = name;
    // The parent must be set before onEnter, because the child's callbacks may ask for its scene
    // or world position.
    child->_parent = this;
    // Without cascading the child is given the neutral 255, so its displayed opacity equals its
    // own.
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
    if (_running) {
        // The child's onEnter may remove it again, so it is guarded until both callbacks are
        // through.
        RefGuard guard(child);
        child->onEnter();
        // Catches up with a parent whose transition is already over; the second test skips a child
        // that left during onEnter.
        if (_transitionFinished && child->_running) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->_localZOrder = z;
    child->_orderOfArrival = ++g_nextArrival;
    // The newest arrival goes after every child with the same or a lower z.
    const auto& data = _children.data();
    // With z values -1, 0, 0, 2 a new child of z 0 goes to index 3, after its equals and before
    // the 2.
    auto pos = std::upper_bound(data.begin(), data.end(), z, [](int zz, const Node* n) { return zz < n->_localZOrder; });
    _children.insert(static_cast<size_t>(pos - data.begin()), child);
}

void Node::sortChildren() {
    // Sorts a plain copy of the pointers, then builds a full new list before replacing the old
    // one, so the children stay held during the change.
    std::vector<Node*> order = _children.data();
    std::stable_sort(order.begin(), order.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    Vector<Node*> sorted;
    for (Node* n : order) sorted.push_back(n);
    _children = std::move(sorted);
}

Node* Node::getChildByTag(int tag) const {
    // Tags need not be unique: the first match in draw order wins, and grandchildren are not
    // searched.
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The parent's reference is handed to the pool: a removed node lives at least until the end
    // of the frame, so code that removed it (even its own callback, by any route) may finish.
    child->retain();
    child->autorelease();
    // Exit callbacks and cleanup run while the parent link still stands, so they can reach the
    // parent and the scene.
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, timers and actions stay registered but paused by onExit, and onEnter
    // resumes them if the node is added again.
    if (cleanup) child->cleanup();
    if (child->_parent != this) return;  // moved elsewhere by its own callbacks
    // Cleared before the erase, so the child never points to a parent that no longer lists it.
    child->_parent = nullptr;
    _children.eraseObject(child);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // A copy, because detaching erases from _children and the exit callbacks may remove siblings;
    // the parent test skips those already gone.
    const Vector<Node*> children = _children;
    for (Node* child : children)
        if (child->_parent == this) detachChild(child, cleanup);
}

Scene* Node::getScene() const {
    const Node* top = this;
    while (top->_parent) top = top->_parent;
    // Null when the topmost node is not a Scene, as for a branch that has not been attached yet.
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

// ---- Geometry ----

void Node::setPosition(const Vec2& position) { _position = position; }
void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}
void Node::setContentSize(const Size& size) { _contentSize = size; }
void Node::setScale(float scale) { _scaleX = _scaleY = scale; }
void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) { _scaleX = scaleX; }
void Node::setScaleY(float scaleY) { _scaleY = scaleY; }
void Node::setRotation(float degreesClockwise) { _rotation = degreesClockwise; }

// For size 100x50, anchor (0.5, 0.5), position (200, 100), scale 2 and no rotation, the anchor is
// (50, 25) in points, so tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50. The corner lands on
// (100, 50) and the anchor on (200, 100).
AffineTransform Node::getNodeToParentTransform() const {
    // Scale, then rotate clockwise, both about the anchor; the anchor lands on the position
    // (or, ignoring the anchor, the bottom-left corner does).
    const float radians = _rotation * 3.14159265358979f / 180.0f;
    const float cs = std::cos(radians), sn = std::sin(radians);
    AffineTransform t;
    t.a = cs * _scaleX;
    // The minus sign makes positive angles clockwise with y pointing up: at 90 degrees the point
    // (1, 0) goes to (0, -1).
    t.b = -sn * _scaleX;
    t.c = sn * _scaleY;
    t.d = cs * _scaleY;
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = _position;
    // Shifts the target by the unscaled anchor. In the example above the origin becomes (250, 125)
    // and the corner lands on (150, 75); only at scale 1 without rotation is it exactly the
    // position.
    if (_ignoreAnchorPointForPosition) origin += anchor;
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The order matters: the node's own transform is applied first, then each ancestor's up to the
    // root, matching what visit builds on its way down.
    for (const Node* p = _parent; p; p = p->_parent) t = t.concat(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The result is measured from the anchor instead of the bottom-left corner, so the anchor
    // itself maps to (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

// ---- Appearance ----

bool Node::isVisibleInTree() const {
    // One hidden ancestor is enough to hide the node, as visit skips the whole branch below it.
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

void Node::setOpacity(uint8_t opacity) {
    // The node's own value is kept apart from the displayed one, so a parent can fade out and back
    // without loss. Own 128 under a cascading parent displayed at 128 shows as 64.
    _realOpacity = opacity;
    updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = scaled(_realOpacity, parentOpacity);
    // Stops at a node that does not cascade, whose children keep what they display.
    if (_cascadeOpacity)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacity = enabled;
    // Switching off recomputes the children with 255, which returns them to their own opacity.
    for (Node* child : _children) child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    // Works like opacity but per channel, with white as the neutral parent.
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor = Color3B(scaled(_realColor.r, parentColor.r), scaled(_realColor.g, parentColor.g),
                              scaled(_realColor.b, parentColor.b));
    if (_cascadeColor)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    _cascadeColor = enabled;
    for (Node* child : _children) child->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
}

// ---- Order ----

void Node::setLocalZOrder(int z) {
    _localZOrder = z;
    // A new number is drawn even if z is unchanged, so the call also moves the node to the front
    // of its equals.
    _orderOfArrival = ++g_nextArrival;
    if (_parent) _parent->sortChildren();
}

// ---- Life cycle ----

void Node::onEnter() {
    // Set before the children are visited, so a child added by one of their callbacks is entered
    // by addChildHelper.
    _running = true;
    _transitionFinished = false;
    // An explicit pause outlives leaving and entering; only resume lifts it.
    if (!_paused) {
        getScheduler()->resumeTarget(this);
        getActionManager()->resumeTarget(this);
    }
    const Vector<Node*> children = _children;
    // A child that a sibling's callback removed and added again has already entered, and the
    // running test keeps it from entering twice.
    for (Node* child : children)
        if (child->_parent == this && !child->_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    const Vector<Node*> children = _children;
    for (Node* child : children)
        if (child->_parent == this && child->_running) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    const Vector<Node*> children = _children;
    for (Node* child : children)
        if (child->_parent == this && child->_running) child->onExitTransitionDidStart();
}

void Node::onExit() {
    const Vector<Node*> children = _children;
    // Children exit before this node stops running, the reverse of onEnter.
    for (Node* child : children)
        if (child->_parent == this && child->_running) child->onExit();
    _running = false;
    _transitionFinished = false;
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::cleanup() {
    // Drops this node's timers and actions for good, then those of its descendants, whether or not
    // they are running.
    stopAllActions();
    unscheduleAllCallbacks();
    const Vector<Node*> children = _children;
    for (Node* child : children)
        if (child->_parent == this) child->cleanup();
}

// ---- Pause ----

void Node::pause() {
    // Affects this node only; children keep running. The flag is remembered so that onEnter does
    // not undo the pause.
    _paused = true;
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
}

void Node::resume() {
    _paused = false;
    // Outside a running tree only the flag changes, and onEnter does the resuming later.
    if (!_running) return;
    getScheduler()->resumeTarget(this);
    getActionManager()->resumeTarget(this);
}

// ---- Actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The pause state is passed along because an action may be added before the node enters;
    // onEnter then resumes the target.
    getActionManager()->addAction(action, this, effectivelyPaused());
    return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return getActionManager()->getNumberOfRunningActionsInTarget(this); }

// ---- Scheduling ----

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The scheduler ignores a second registration for the same target, so changing the priority
    // requires unscheduleUpdate first.
    getScheduler()->scheduleUpdate(this, priority, effectivelyPaused(), [this](float dt) {
        // The update may drop the last other reference to this node, so it is guarded until the
        // call returns.
        RefGuard guard(this);
        update(dt);
    });
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // Interval 0 with repeat 0 means a single firing, on the next timer pass if delay is 0 as
    // well.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    if (!callback) return;
    // The repeat count comes on top of the first firing: repeat 2 calls back three times. The
    // lambda holds a bare pointer to the node, which is valid because the destructor unschedules
    // by target.
    getScheduler()->schedule(
        [this, callback](float dt) {
            RefGuard guard(this);
            callback(dt);
        },
        this, interval, repeat, delay, effectivelyPaused(), key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }
void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return getScheduler()->isScheduled(key, const_cast<Node*>(this)); }

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }
EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

// ---- Drawing ----

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    // Returning here leaves out the children too.
    if (!_visible) return;
    const AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
    // Children with negative z are drawn before the node and the rest after it, with one index
    // running through both loops. This relies on the sorted list.
    size_t i = 0;
    // Indexes re-checked each step: drawing code should not change the tree, but must not crash if it does.
    for (; i < _children.size() && _children.at(i)->_localZOrder < 0; ++i) _children.at(i)->visit(renderer, toWorld);
    // Set only around this node's own draw, since each child sets and clears it for itself.
    if (renderer) renderer->setDrawingNode(this);
    draw(renderer, toWorld);
    if (renderer) renderer->setDrawingNode(nullptr);
    for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, toWorld);
}

void Node::draw(Renderer*, const AffineTransform&) {}

// Same order as visit, but hidden nodes are included: children with z -1, 0 and 1 give -1, this
// node, 0, 1.
void Node::forEachInDrawingOrder(const std::function<void(Node*)>& fn) {
    size_t i = 0;
    for (; i < _children.size() && _children.at(i)->_localZOrder < 0; ++i) _children.at(i)->forEachInDrawingOrder(fn);
    fn(this);
    for (; i < _children.size(); ++i) _children.at(i)->forEachInDrawingOrder(fn);
}

}  // namespace engine
