// The node tree: tags and names, geometry and spaces, opacity and colour cascades.
#include "CoreTest.h"

#include <cmath>

using namespace engine;
using coretest::CoreTest;

namespace {

using NodeTreeTest = CoreTest;

// A tag need not be unique. Lookup and removal by tag both act on the first match only, so the
// second node with tag 7 becomes reachable once the first is removed.
TEST_F(NodeTreeTest, TagsDefaultToMinusOneAndLookupFindsTheFirst) {
    Node* parent = Node::create();
    Node* plain = Node::create();
    EXPECT_EQ(plain->getTag(), -1);
    parent->addChild(plain);
    EXPECT_EQ(parent->getChildByTag(0), nullptr);  // never 0 by default

    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first, 0, 7);
    parent->addChild(second, 0, 7);
    EXPECT_EQ(parent->getChildByTag(7), first);

    parent->removeChildByTag(99);  // missing: nothing happens
    // The three are plain, first and second.
    EXPECT_EQ(parent->getChildrenCount(), 3u);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), second);
}

// addChild with only the child must not overwrite a tag or z order set beforehand: 3 and 5
// survive. Passing them as arguments, as the test above does with 0 and 7, is the other way to set
// them.
TEST_F(NodeTreeTest, NamesAndTheOneArgumentFormKeepTheChildsOwnValues) {
    Node* parent = Node::create();
    Node* child = Node::create();
    child->setName("dialog");
    child->setTag(3);
    child->setLocalZOrder(5);
    parent->addChild(child);
    EXPECT_EQ(parent->getChildByName("dialog"), child);
    EXPECT_EQ(child->getTag(), 3);
    EXPECT_EQ(child->getLocalZOrder(), 5);
    parent->removeChildByName("dialog");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// A refused addChild leaves both sides unchanged: the child keeps its first parent, the second
// parent gains nothing, and a node added to itself does not appear among its own children.
TEST_F(NodeTreeTest, RefusesASecondParentAndSelf) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    a->addChild(a);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

// Compares each coordinate within 0.001, because rotation and scaling go through floating point;
// what names the failing case in the output.
void expectNear(const Vec2& actual, const Vec2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// The box is the axis-aligned rectangle around the node after anchor, scale and rotation, measured
// in the parent's coordinates.
TEST_F(NodeTreeTest, BoundingBoxInParentSpace) {
    struct Case {
        const char* name;
        Vec2 position, anchor;
        float scaleX, scaleY, rotation;
        bool ignoreAnchor;
        Rect expected;
    };
    // With a 100x50 node, a middle anchor puts the origin at 10 - 50 = -40 and 20 - 25 = -5.
    // Scaling by 2 and 0.5 gives 200x25, centred on the position, so it starts at -100 and -12.5.
    // A positive rotation turns clockwise: at 90 degrees the corner (100, 0) goes to (0, -100) and
    // (0, 50) goes to (50, 0), hence the box {0, -100, 50, 100}.
    const Case cases[] = {
        {"anchor bottom-left", {10, 20}, {0, 0}, 1, 1, 0, false, {10, 20, 100, 50}},
        {"anchor middle", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, false, {-40, -5, 100, 50}},
        {"scaled about the anchor", {0, 0}, {0.5f, 0.5f}, 2, 0.5f, 0, false, {-100, -12.5f, 200, 25}},
        {"ignoring the anchor", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, true, {10, 20, 100, 50}},
        {"turned a quarter", {0, 0}, {0, 0}, 1, 1, 90, false, {0, -100, 50, 100}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize(Size(100, 50));
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        // With the flag set, the position places the bottom-left corner and not the anchor, so the
        // origin is (10, 20) despite the middle anchor.
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        const Rect box = n->getBoundingBox();
        expectNear(box.origin, c.expected.origin, c.name);
        expectNear(Vec2(box.size.width, box.size.height), Vec2(c.expected.size.width, c.expected.size.height), c.name);
    }
}

TEST_F(NodeTreeTest, SpacesConvertBothWaysThroughTheTree) {
    Node* root = Node::create();
    root->setPosition(100, 200);
    root->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    child->setPosition(10, 10);
    root->addChild(child);

    // The child's bottom-left corner is at (10-20, 10-10) in root space, doubled and shifted.
    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(100 + 2 * -10, 200 + 2 * 0), "corner");
    // The AR form measures from the anchor point, which sits at the child's position (10, 10) in
    // the root: 100 + 2 * 10 = 120 and 200 + 2 * 10 = 220.
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(120, 220), "anchor");
    // Going back, (120, 220) becomes (10, 10) in root space; taking away the child's corner at
    // (-10, 0) leaves (20, 10), which is also the anchor in points.
    expectNear(child->convertToNodeSpace(Vec2(120, 220)), Vec2(20, 10), "back");
    expectNear(child->convertToNodeSpaceAR(Vec2(120, 220)), Vec2(0, 0), "back to anchor");
    EXPECT_EQ(child->getAnchorPointInPoints(), Vec2(20, 10));
}

// A scale of 0 cannot be inverted, so no true local point exists. The conversion must then give a
// point outside the node's own rectangle, or a node flattened to nothing could still be hit at its
// corner.
TEST_F(NodeTreeTest, FlattenedNodeHitsNothing) {
    Node* n = Node::create();
    n->setContentSize(Size(10, 10));
    n->setScale(0);
    const Vec2 p = n->convertToNodeSpace(Vec2(0, 0));
    EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint(p));
}

// Displayed opacity is the node's own value scaled by the parent's displayed one, and only when
// the parent has cascading enabled. For example 255 under 128 shows as 128, and 200 under 0 shows
// as 0.
TEST_F(NodeTreeTest, OpacityCascadesOnlyWhereEnabled) {
    struct Case {
        bool cascade;
        uint8_t parentOpacity, childOpacity, expectedChild, expectedGrandchild;
    };
    const Case cases[] = {
        {false, 128, 255, 255, 255},
        {true, 128, 255, 128, 255},  // the child does not cascade further
        {true, 0, 200, 0, 255},
        {true, 255, 100, 100, 255},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        Node* child = Node::create();
        Node* grandchild = Node::create();
        // The tree is built before any opacity is set, so the setters themselves have to push the
        // new values down to the nodes below.
        child->addChild(grandchild);
        parent->addChild(child);
        parent->setCascadeOpacityEnabled(c.cascade);
        parent->setOpacity(c.parentOpacity);
        child->setOpacity(c.childOpacity);
        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedChild) << int(c.parentOpacity) << "/" << c.cascade;
        // The cascade changes only the displayed value; the node's own opacity must stay as it was
        // set, or it could not be restored later.
        EXPECT_EQ(child->getOpacity(), c.childOpacity);
        EXPECT_EQ(grandchild->getDisplayedOpacity(), c.expectedGrandchild);
    }
}

// Adding a child applies the parent's current cascade at once: 255 * 51 / 255 = 51, and white
// takes on the parent's colour. Disabling the cascade must refresh the children too, giving them
// back their own 255 and white.
TEST_F(NodeTreeTest, CascadeReachesChildrenAddedLaterAndStopsWhenDisabled) {
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(51);
    parent->setColor(Color3B(255, 0, 128));
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_EQ(child->getDisplayedOpacity(), 51);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
}

// Hiding an ancestor leaves the node's own flag untouched, so code that needs to know whether a
// node is really shown has to ask isVisibleInTree.
TEST_F(NodeTreeTest, VisibleInTreeNeedsEveryAncestor) {
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    EXPECT_TRUE(b->isVisibleInTree());
    a->setVisible(false);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(b->isVisibleInTree());
}

// The scene is found from the node's place in the tree, so a node that was never added anywhere
// has none and gets null.
TEST_F(NodeTreeTest, GetSceneFindsTheRoot) {
    Layer* layer = runLayer();
    Node* n = Node::create();
    layer->addChild(n);
    EXPECT_EQ(n->getScene(), director()->getRunningScene());
    EXPECT_EQ(Node::create()->getScene(), nullptr);
}

}  // namespace
