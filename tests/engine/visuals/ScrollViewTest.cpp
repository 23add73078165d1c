/*
 * Checks a vertical scroll view: how far it scrolls, who receives touches, and where its children
 * really live. Most tests read the y position of the inner container, which runs from view height
 * minus content height at the top to 0 at the bottom. Touches are sent in world coordinates, and
 * the view starts at y 100, so a content point appears at its own y plus the offset plus 100.
 * Children added to the view end up in the inner container, which must survive any removal made
 * through the view.
 */
#include "VisualsTest.h"

#include "engine/EventListener.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace visuals_test {

using ui::ScrollView;

// A 640 x 400 view at (0, 100) onto 1000 points of content.
class ScrollViewTest : public VisualsTest {
protected:
    // The content is 1000 high behind a window of 400, which leaves a range from -600 to 0.
    void SetUp() override {
        VisualsTest::SetUp();
        layer = runLayer();
        view = ScrollView::create();
        view->setDirection(ScrollView::Direction::VERTICAL);
        view->setContentSize(Size(640, 400));
        view->setInnerContainerSize(Size(640, 1000));
        view->setPosition(0, 100);
        layer->addChild(view);
    }
    // Goes up from -600 towards 0 as the content is pushed upwards to show its lower part.
    float offset() const { return view->getInnerContainerPosition().y; }
    // Sends one press, two moves and one release at the middle of the view's width. Listeners that
    // hear the whole drag therefore get exactly four calls.
    void drag(float fromY, float toY) {
        touchDown(Vec2(320, fromY));
        touchMove(Vec2(320, (fromY + toY) / 2));
        touchMove(Vec2(320, toY));
        touchUp(Vec2(320, toY));
    }

    Layer* layer = nullptr;
    ScrollView* view = nullptr;
};

// The drags build on each other. From -600, a drag of +100 gives -500, +800 is cut off at 0, and
// -300 gives -300. The last one would reach -640 and is held at -600.
TEST_F(ScrollViewTest, StartsAtTheTopAndDragsWithinTheContent) {
    EXPECT_EQ(offset(), -600) << "the top of the content at the top of the view";
    struct {
        float fromY, toY;
        float expected;
    } drags[] = {
        {200, 300, -500},   // up by 100: the content follows
        {200, 1000, 0},     // far up: stops at the bottom of the content
        {450, 150, -300},   // down by 300
        {50, 100, -300},    // began below the view: not claimed
        {450, 110, -600},   // far down: stops at the top
    };
    for (const auto& d : drags) {
        drag(d.fromY, d.toY);
        EXPECT_EQ(offset(), d.expected) << d.fromY << " -> " << d.toY;
    }
}

// Each step starts from the state the one before left. Half of the 600-point range is -300.
// Shrinking the content to 800 goes back to the top, 400 - 800 = -400, though -300 would still
// have been in range. Content of 100 is raised to the view's 400, which leaves nothing to scroll,
// so a position of -50 becomes 0.
TEST_F(ScrollViewTest, JumpsAndResizesShowTheRequestedPart) {
    struct {
        std::function<void()> act;
        float expected;
    } steps[] = {
        {[&] { view->jumpToBottom(); }, 0},
        {[&] { view->jumpToTop(); }, -600},
        {[&] { view->jumpToPercentVertical(50); }, -300},
        {[&] { view->setInnerContainerSize(Size(640, 800)); }, -400},
        {[&] { view->setInnerContainerSize(Size(640, 100)); }, 0},
        {[&] { view->setInnerContainerPosition(Vec2(0, -50)); }, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        EXPECT_EQ(offset(), steps[i].expected) << "step " << i;
    }
    EXPECT_EQ(view->getInnerContainerSize(), Size(640, 400)) << "never smaller than the view";
}

TEST_F(ScrollViewTest, DisabledDoesNotScrollButItsContentStillHearsTouches) {
    Node* area = Node::create();
    area->setContentSize(Size(640, 1000));
    view->addChild(area);
    int heard = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // The comma expression counts the call and returns true, which claims the touch; otherwise the
    // release would not be reported to this listener.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++heard, true; };
    listener->onTouchEnded = [&](Touch*, Event*) { ++heard; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, area);

    view->setEnabled(false);
    drag(200, 300);
    EXPECT_EQ(offset(), -600);
    // One press and one release: disabling the view stops its scrolling, not the delivery to its
    // content.
    EXPECT_EQ(heard, 2);
    view->setEnabled(true);
    drag(200, 300);
    EXPECT_EQ(offset(), -500);
    EXPECT_EQ(heard, 4) << "the view claims without swallowing: the content keeps the touch";
}

TEST_F(ScrollViewTest, ListenersBehindThatClaimedKeepTheTouch) {
    std::string seen;
    auto* behind = EventListenerTouchOneByOne::create();
    behind->onTouchBegan = [&](Touch*, Event*) { return seen += "b", true; };
    behind->onTouchMoved = [&](Touch*, Event*) { seen += "m"; };
    behind->onTouchEnded = [&](Touch*, Event*) { seen += "e"; };
    behind->onTouchCancelled = [&](Touch*, Event*) { seen += "c"; };
    // Tied to the layer that holds the view, so this listener comes after the view. A view that
    // swallowed touches would leave the string empty, and one that took them over would add a "c".
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(behind, layer);
    drag(200, 300);
    EXPECT_EQ(offset(), -500);
    EXPECT_EQ(seen, "bmme");
}

TEST_F(ScrollViewTest, ContentGoesIntoTheClippedContainer) {
    writePicture("panel.png", 100, 100);
    Sprite* panel = Sprite::create("panel.png");
    view->addChild(panel, 1, 5);
    EXPECT_EQ(panel->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getInnerContainer()->getChildByTag(5), panel);
    panel->setPosition(50, 950);  // the top of the content
    draw();
    ASSERT_EQ(renderer.clips.size(), 1u);
    // The clip is the view's own rectangle in world coordinates, not that of the larger content.
    EXPECT_EQ(renderer.clips[0], Rect(0, 100, 640, 400));
    EXPECT_EQ(renderer.depth, 0);
    ASSERT_EQ(renderer.quads.size(), 1u);
    // The picture is centred on (50, 950), so its corner is at (0, 900) in the content and at y
    // 400 in the world.
    EXPECT_EQ(renderer.quads[0].origin, Vec2(0, 100 - 600 + 900));

    view->removeChild(panel);
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(view->getInnerContainer()->getParent(), view) << "the container itself stays";
}

TEST_F(ScrollViewTest, ChildCallsActOnTheContainer) {
    // The list screens add their panels through the view and find them again by tag or name.
    Node* a = Node::create();
    Node* b = Node::create();
    view->addChild(a, 0, 7);
    view->addChild(b, 0, "second");
    EXPECT_EQ(view->getChildByTag(7), a);
    EXPECT_EQ(view->getChildByName("second"), b);
    ASSERT_EQ(view->getChildrenCount(), 2u);
    EXPECT_EQ(view->getChildren().at(0), a);
    EXPECT_EQ(view->getChildren().at(1), b);
    // Works only if the lookup is virtual, since the call goes through a plain Node pointer.
    Node* asNode = view;  // through the base too, as a tag-path lookup walks
    EXPECT_EQ(asNode->getChildByTag(7), a);

    view->removeChildByTag(7);
    EXPECT_EQ(view->getChildByTag(7), nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    view->addChild(Node::create());
    // Takes out the second node and the unnamed one, but not the container, which is itself a
    // child of the view.
    view->removeAllChildren();
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(view->getInnerContainer()->getParent(), view);
}

TEST_F(ScrollViewTest, BounceSettingIsKeptAndTheDragStaysClamped) {
    EXPECT_FALSE(view->isBounceEnabled());
    for (bool bounce : {true, false}) {
        view->setBounceEnabled(bounce);
        EXPECT_EQ(view->isBounceEnabled(), bounce);
        view->jumpToTop();
        // The drag is 340 long and would lead to -940, so the clamp is really put to use with
        // either setting.
        drag(450, 110);  // far down from the top
        EXPECT_EQ(offset(), -600) << "bounce " << bounce;
    }
}

TEST_F(ScrollViewTest, ButtonsInTheContentReactOnlyWhereTheyShow) {
    writePicture("item.png", 100, 100);
    ui::Button* shown = ui::Button::create("item.png");
    ui::Button* hidden = ui::Button::create("item.png");
    shown->setPosition(320, 950);   // at world y 450: in the view
    hidden->setPosition(320, 100);  // at world y -400: scrolled out, under the view
    view->addChild(shown);
    view->addChild(hidden);
    int taps = 0;
    // Both buttons share one counter, so the order of the taps tells which of them answered.
    for (auto* b : {shown, hidden}) b->addClickEventListener([&](Ref*) { ++taps; });
    tap(Vec2(320, 450));
    EXPECT_EQ(taps, 1);
    view->jumpToBottom();  // the hidden button moves to world y 200, the shown one to 1050
    tap(Vec2(320, 200));
    EXPECT_EQ(taps, 2);
    tap(Vec2(320, 90));  // below the view: the button's edge lies there but is clipped
    EXPECT_EQ(taps, 2);
}

}  // namespace visuals_test
