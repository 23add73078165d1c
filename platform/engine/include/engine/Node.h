#pragma once
// The scene-graph node: tree, geometry, ordering, life cycle, actions and scheduling.
//
// Ordering: children are kept sorted by local z, then by order of arrival. setLocalZOrder
// makes the node the newest arrival at its new z, for drawing and for touches alike.
// pause()/resume() are not recursive: they stop this node's actions, scheduled callbacks and
// node-bound touch and keyboard listeners (custom-event listeners keep working). A schedule
// or action added to a paused node waits until resume(); one added to a node that is not
// running waits until the node enters a running tree. Leaving the tree (onExit) pauses them
// again; cleanup() drops them (recursively) and nothing else: the node's event listeners stay
// registered, unheard while the node is not running, until the node is destroyed.
//
// A removed child is released through the autorelease pool (at the end of the frame), and a
// node's scheduled callbacks, actions and touch and event callbacks keep it alive while they
// run, so it may remove itself (or its parent) from inside any of them. Children lose their
// parent pointer (and get onExit) before they are released.
#include <functional>
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Touch;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // Tree. Every form ends in one of the two three-argument ones (override those). A child
    // that already has a parent, the node itself or null is refused with a log line.
    virtual void addChild(Node* child);                  // keeps the child's own local z
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Virtual so that a widget with an inner container (the scroll view) can answer for it.
    virtual Node* getChildByTag(int tag) const;          // first match
    virtual Node* getChildByName(const std::string& name) const;
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);  // no-op when missing
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    Scene* getScene() const;  // the scene this node is in, or null
    bool isRunning() const { return _running; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    // Geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // Scenes and layers position their bottom-left corner and ignore the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return _rotation; }

    // Transforms and spaces
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Rect getBoundingBox() const;  // in the parent's space
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;   // relative to the anchor
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // Appearance
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    // Visible and every ancestor visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Order
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    unsigned long getOrderOfArrival() const { return _orderOfArrival; }

    // Life cycle; overrides must call the base, which propagates to the children.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();  // stops actions and schedules, recursively

    // Pause (not recursive)
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return _paused; }

    // Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Scheduling
    void scheduleUpdate();  // priority 0
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    // Drawing: visit draws this node and its children in drawing order.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer* renderer, const AffineTransform& toWorld);

    // Calls fn for this node and every descendant, in drawing order.
    void forEachInDrawingOrder(const std::function<void(Node*)>& fn);

protected:
    Node();
    template <class T, class... Args>
    friend T* createHelper(Args&&... args);
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    void sortChildren();

    Node* _parent = nullptr;
    Vector<Node*> _children;
    int _tag = INVALID_TAG;
    std::string _name;
    Vec2 _position;
    Vec2 _anchorPoint;
    bool _ignoreAnchorPointForPosition = false;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _visible = true;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor, _displayedColor;
    bool _cascadeOpacity = false, _cascadeColor = false;
    int _localZOrder = 0;
    unsigned long _orderOfArrival = 0;
    bool _running = false;
    bool _paused = false;
    bool _transitionFinished = false;  // onEnterTransitionDidFinish seen since onEnter

private:
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name);
    bool effectivelyPaused() const { return !_running || _paused; }
};

}  // namespace engine
