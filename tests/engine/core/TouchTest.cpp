// Touch and key dispatch: reverse drawing order, claiming and swallowing, nodes that are
// paused or gone, invisible ones that still hear, fixed priorities, and nodes removing
// themselves in a callback.
#include "CoreTest.h"

#include <functional>

#include "engine/EventDispatcher.h"
#include "engine/Touch.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Journal;

namespace {

// Base for the touch and key tests. Listeners made with listen write into the shared journal, so
// one comparison checks who was called, in which phase and in what order.
class TouchTest : public CoreTest {
protected:
    EventDispatcher* events() { return director()->getEventDispatcher(); }

    // A node with a touch listener that journals "<name>:<phase>" and claims as told.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claims, bool swallows) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // name and claims are copied into the callbacks, which run long after listen has returned.
        // The result of this first callback decides whether the listener hears the later phases of
        // the touch.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            journal.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { journal.push_back(name + ":cancelled"); };
        events()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // Both phases are sent directly with no frame between them, so whatever a callback does to the
    // tree is met by the dispatcher at once.
    void tap(const Vec2& p = Vec2(10, 10)) {
        events()->dispatchTouchBegan(p);
        events()->dispatchTouchEnded(p);
    }
};

// The node drawn last is asked first. Swallowing has an effect only together with a claim: a front
// listener that declines lets the touch through even though it is set to swallow.
TEST_F(TouchTest, ReverseDrawingOrderWithSwallowing) {
    struct Case {
        const char* name;
        bool backClaims, backSwallows, frontClaims, frontSwallows;
        Journal expected;
    };
    const Case cases[] = {
        {"front swallows", true, false, true, true, {"front:began", "front:ended"}},
        {"front claims without swallowing", true, false, true, false,
         {"front:began", "back:began", "front:ended", "back:ended"}},
        {"front declines", true, true, false, true, {"front:began", "back:began", "back:ended"}},
        {"nobody claims", false, true, false, false, {"front:began", "back:began"}},
    };
    for (const Case& c : cases) {
        Layer* layer = runLayer();
        Node* back = Node::create();
        Node* front = Node::create();
        layer->addChild(back);
        // Added later with the same z order, front is drawn over back and therefore hears the
        // touch first.
        layer->addChild(front);
        // Registered back-to-front on purpose: order follows drawing, not registration.
        listen(front, "front", c.frontClaims, c.frontSwallows);
        listen(back, "back", c.backClaims, c.backSwallows);
        tap();
        EXPECT_EQ(journal, c.expected) << c.name;
        // Each case compares the whole journal and builds a tree of its own, so neither may carry
        // over into the next pass.
        restart();
    }
}

// Children with a negative z order are drawn before their parent, the others after it. Drawing
// goes below, parent, above, and touches go the opposite way. No listener claims, so all three are
// asked.
TEST_F(TouchTest, ParentDrawnBeforeChildrenIsTouchedAfterThem) {
    Layer* layer = runLayer();
    Node* parent = Node::create();
    Node* above = Node::create();
    Node* below = Node::create();
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    layer->addChild(parent);
    listen(parent, "parent", false, false);
    listen(below, "below", false, false);
    listen(above, "above", false, false);
    events()->dispatchTouchBegan(Vec2(1, 1));
    EXPECT_EQ(journal, (Journal{"above:began", "parent:began", "below:began"}));
}

// Setting a z order equal to the old one still counts as a new arrival and moves the node behind
// its equals in drawing order. Here a passes b and swallows the touch, so b hears nothing.
TEST_F(TouchTest, SetLocalZOrderBringsANodeToTheFrontForTouches) {
    Layer* layer = runLayer();
    Node* a = Node::create();
    Node* b = Node::create();
    layer->addChild(a);
    layer->addChild(b);
    listen(a, "a", true, true);
    listen(b, "b", true, true);
    a->setLocalZOrder(0);  // same z, newest arrival: now in front
    tap();
    EXPECT_EQ(journal, (Journal{"a:began", "a:ended"}));
}

// Three ways for a listener to be passed over while its node still exists.
TEST_F(TouchTest, SkippedNodes) {
    struct Case {
        const char* name;
        std::function<void(Node* layer, Node* node)> spoil;
    };
    const Case cases[] = {
        {"paused", [](Node*, Node* n) { n->pause(); }},
        {"removed without cleanup", [](Node*, Node* n) {
             // The extra reference keeps the node alive through the tap and is then left to the
             // pool. The silence thus comes from the node being outside the running tree, not from
             // its destruction.
             n->retain();
             n->removeFromParentAndCleanup(false);
             n->autorelease();
         }},
        {"listener disabled", [](Node*, Node*) {}},
    };
    for (const Case& c : cases) {
        Layer* layer = runLayer();
        Node* node = Node::create();
        layer->addChild(node);
        EventListenerTouchOneByOne* l = listen(node, "node", true, true);
        // The spoil functions receive only nodes, so this case is handled here, where the listener
        // is at hand, and its own function is empty.
        if (std::string(c.name) == "listener disabled") l->setEnabled(false);
        c.spoil(layer, node);
        tap();
        EXPECT_TRUE(journal.empty()) << c.name;
        restart();
    }
}

// Dispatch does not look at visibility, neither the node's own nor that of an ancestor. A node
// that should stop hearing touches must be paused or removed, or have its listener disabled.
TEST_F(TouchTest, InvisibleNodesStillHearTheirTouches) {
    // A hidden modal layer keeps swallowing: nothing under it is reached.
    const std::function<void(Node* layer, Node* node)> hide[] = {
        [](Node*, Node* n) { n->setVisible(false); },
        [](Node* layer, Node*) { layer->setVisible(false); },
    };
    for (const auto& h : hide) {
        Layer* layer = runLayer();
        Node* under = Node::create();
        Node* modal = Node::create();
        layer->addChild(under);
        layer->addChild(modal);
        listen(under, "under", true, true);
        listen(modal, "modal", true, true);
        h(layer, modal);
        tap();
        EXPECT_EQ(journal, (Journal{"modal:began", "modal:ended"}));
        restart();
    }
}

// Pausing a node silences only its own listeners, not those of its children. After resuming, the
// parent hears touches again without a new registration, and still after its child.
TEST_F(TouchTest, PauseDoesNotRecurseAndResumeRestores) {
    Layer* layer = runLayer();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    layer->addChild(parent);
    listen(parent, "parent", false, false);
    listen(child, "child", false, false);
    parent->pause();
    tap();
    EXPECT_EQ(journal, (Journal{"child:began"}));
    journal.clear();
    parent->resume();
    tap();
    EXPECT_EQ(journal, (Journal{"child:began", "parent:began"}));
}

// All three are asked, as nobody swallows, but b declines and gets nothing more. The claimers c
// and a receive the later phases in the order in which they were asked, and a cancel ends the
// touch just as an end does.
TEST_F(TouchTest, ClaimedTouchFollowsItsClaimersOnly) {
    Layer* layer = runLayer();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    layer->addChild(a);
    layer->addChild(b);
    layer->addChild(c);
    listen(c, "c", true, false);
    listen(b, "b", false, false);
    listen(a, "a", true, false);
    events()->dispatchTouchBegan(Vec2(1, 1));
    events()->dispatchTouchMoved(Vec2(5, 1));
    events()->dispatchTouchCancelled(Vec2(5, 1));
    EXPECT_EQ(journal, (Journal{"c:began", "b:began", "a:began", "c:moved", "a:moved", "c:cancelled", "a:cancelled"}));
    EXPECT_FALSE(events()->isTouchInProgress());
}

// While a touch is going on, another begin is dropped whole: it calls no listener and does not
// disturb the stored positions. After the two moves the start is still (1, 2), the previous
// location (3, 4) and the current one (5, 6).
TEST_F(TouchTest, OneTouchAtATimeWithItsLocations) {
    Layer* layer = runLayer();
    Node* n = Node::create();
    layer->addChild(n);
    Vec2 start, previous, location;
    int began = 0;
    auto* l = EventListenerTouchOneByOne::create();
    // The comma expression counts the call and then returns true, so the touch is claimed and the
    // moves are delivered.
    l->onTouchBegan = [&](Touch*, Event*) { return ++began, true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        location = t->getLocation();
    };
    events()->addEventListenerWithSceneGraphPriority(l, n);
    events()->dispatchTouchBegan(Vec2(1, 2));
    events()->dispatchTouchBegan(Vec2(50, 50));  // a second finger is ignored
    events()->dispatchTouchMoved(Vec2(3, 4));
    events()->dispatchTouchMoved(Vec2(5, 6));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(start, Vec2(1, 2));
    EXPECT_EQ(previous, Vec2(3, 4));
    EXPECT_EQ(location, Vec2(5, 6));
}

// A listener bound to a node goes before the fixed ones, even before priority -1 and though it was
// registered last. The fixed ones follow with the lower number first.
TEST_F(TouchTest, FixedPriorityListenersComeAfterNodeBoundOnesByPriority) {
    Layer* layer = runLayer();
    Node* n = Node::create();
    layer->addChild(n);
    auto fixed = [this](const std::string& name, int priority) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            journal.push_back(name);
            // Declining lets the touch pass on, so every listener in the chain gets to write its
            // name.
            return false;
        };
        events()->addEventListenerWithFixedPriority(l, priority);
    };
    fixed("fixed5", 5);
    fixed("fixed-1", -1);
    // The colon is part of the name given here, hence the double colon in the expected entry.
    listen(n, "node:", false, false);
    events()->dispatchTouchBegan(Vec2(1, 1));
    EXPECT_EQ(journal, (Journal{"node::began", "fixed-1", "fixed5"}));
}

// No one else holds the node, so the frame destroys it. Its listener must be gone by then, or the
// tap would reach for a freed node.
TEST_F(TouchTest, ListenersGoWithTheirNode) {
    Layer* layer = runLayer();
    Node* n = Node::create();
    layer->addChild(n);
    listen(n, "n", true, true);
    n->removeFromParent();  // with cleanup
    frame();                // and destroyed
    tap();
    EXPECT_TRUE(journal.empty());
}

// Here the test keeps the node alive, and that changes the outcome: removal with cleanup does not
// discard the listeners of a living node. They stay silent while it is outside and work again
// after addChild, with no second registration.
TEST_F(TouchTest, ListenersOfACleanedNodeWaitOutsideTheTreeAndHearAgainWhenItComesBack) {
    Layer* layer = runLayer();
    Node* n = Node::create();
    n->retain();
    layer->addChild(n);
    listen(n, "n", true, true);
    n->removeFromParent();  // with cleanup
    frame();
    tap();
    EXPECT_TRUE(journal.empty()) << "not running: unheard";
    layer->addChild(n);
    tap();
    EXPECT_EQ(journal, (Journal{"n:began", "n:ended"}));
    n->release();
}

// The node claims the touch and is destroyed before it ends. The dispatcher must not keep calling
// a claimer whose node is gone.
TEST_F(TouchTest, NodeDestroyedMidTouchIsNotCalledAgain) {
    Layer* layer = runLayer();
    Node* n = Node::create();
    layer->addChild(n);
    listen(n, "n", true, false);
    events()->dispatchTouchBegan(Vec2(1, 1));
    n->removeFromParent();
    frame();
    events()->dispatchTouchEnded(Vec2(1, 1));
    EXPECT_EQ(journal, (Journal{"n:began"}));
}

// Unlike the test above, the node still exists here but no longer runs. It loses the rest of the
// touch without even a cancel, and the touch must still finish, or isTouchInProgress would stay
// true and later touches would be ignored.
TEST_F(TouchTest, ClaimerWhoseNodeStopsMidTouchHearsNoMore) {
    struct Case {
        const char* name;
        std::function<void(Node* node)> stop;
    };
    const Case cases[] = {
        {"paused", [](Node* n) { n->pause(); }},
        {"removed without cleanup", [](Node* n) {
             // Keeps the node alive over the removal, so that the move and the end meet a stopped
             // node and not a destroyed one.
             n->retain();
             n->removeFromParentAndCleanup(false);
             n->autorelease();
         }},
    };
    for (const Case& c : cases) {
        Layer* layer = runLayer();
        Node* node = Node::create();
        layer->addChild(node);
        listen(node, "node", true, true);
        events()->dispatchTouchBegan(Vec2(1, 1));
        c.stop(node);
        events()->dispatchTouchMoved(Vec2(2, 1));
        events()->dispatchTouchEnded(Vec2(2, 1));
        EXPECT_EQ(journal, (Journal{"node:began"})) << c.name;
        EXPECT_FALSE(events()->isTouchInProgress()) << c.name;
        restart();
    }
}

// The callback takes the dialog from the layer and then the button from the dialog, which drops
// the last owners of both while the button's own listener is still on the call stack. They have to
// last until the end of the frame.
TEST_F(TouchTest, NodeRemovingItselfAndItsParentInItsOwnCallbackStaysAlive) {
    Layer* layer = runLayer();
    Node* dialog = Node::create();
    Node* button = Node::create();
    dialog->addChild(button);
    layer->addChild(dialog);
    bool stillThere = false;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchEnded = [&](Touch*, Event*) {
        dialog->removeFromParent();
        button->removeFromParent();
        // Reads members of both objects after their removal, which is only valid if neither has
        // been freed yet.
        stillThere = button->getParent() == nullptr && button->getTag() == -1 && dialog->getChildrenCount() == 0;
    };
    events()->addEventListenerWithSceneGraphPriority(l, button);
    tap();
    EXPECT_TRUE(stillThere);
    frame();  // both freed here (checked by the sanitizer run)
}

// The flag given to dispatchKey picks the callback: true for pressed, false for released. Of the
// three releases only the first is heard, since the node is paused at the second and removed at
// the third.
TEST_F(TouchTest, KeyboardListenerGetsTheBackKeyWhileItsNodeRuns) {
    Layer* layer = runLayer();
    Node* n = Node::create();
    layer->addChild(n);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
        journal.push_back(code == EventKeyboard::KeyCode::KEY_BACK ? "back" : "other");
    };
    keys->onKeyPressed = [this](EventKeyboard::KeyCode, Event*) { journal.push_back("pressed"); };
    events()->addEventListenerWithSceneGraphPriority(keys, n);
    events()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);
    events()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    n->pause();
    events()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    n->resume();
    n->removeFromParent();
    events()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    EXPECT_EQ(journal, (Journal{"pressed", "back"}));
}

// A listener that has claimed a touch still gets a closing call when touches are switched off in
// the middle, but as a cancel, so that it does not act as if tapped. The new touch that follows is
// not delivered at all.
TEST_F(TouchTest, TouchEndingAfterInputWasSwitchedOffIsCancelled) {
    Layer* layer = runLayer();
    Node* n = Node::create();
    layer->addChild(n);
    listen(n, "n", true, true);
    events()->dispatchTouchBegan(Vec2(1, 1));
    events()->setTouchEnabled(false);
    events()->dispatchTouchEnded(Vec2(1, 1));
    events()->dispatchTouchBegan(Vec2(1, 1));
    EXPECT_EQ(journal, (Journal{"n:began", "n:cancelled"}));
}

}  // namespace
