/*
 * Sends touches to a ui::Button and checks the callbacks it makes, the picture it draws, which
 * touches it keeps from listeners behind it, and what cleanup() leaves in place. The fixture puts
 * one button on a holder node in a running layer. Its touch and click callbacks append to the same
 * string, so a test compares a whole sequence, including the order of the two kinds. What was
 * drawn is read from the renderer's recorded quads and texts after a draw.
 */
#include "VisualsTest.h"

#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/EventListener.h"
#include "engine/Label.h"

namespace visuals_test {

using ui::Button;
using ui::Widget;

class ButtonTest : public VisualsTest {
protected:
    void SetUp() override {
        VisualsTest::SetUp();
        writePicture("buttons.png", 256, 64);
        writeSheet("buttons.plist", "buttons.png",
                   {{"ok1.png", Rect(0, 0, 100, 40)}, {"ok2.png", Rect(100, 0, 110, 44)}, {"ok3.png", Rect(0, 40, 100, 20)}});
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("buttons.plist"));
        layer = runLayer();
        holder = Node::create();
        layer->addChild(holder);
        button = Button::create("ok1.png", "ok2.png", "ok3.png", Widget::TextureResType::PLIST);
        ASSERT_NE(button, nullptr);
        button->setPosition(320, 480);
        holder->addChild(button);
        button->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            // Indexed by the enum's value, so the names must stand in the order of TouchEventType,
            // starting at 0.
            static const char* names[] = {"BEGAN", "MOVED", "ENDED", "CANCELED"};
            events += std::string(events.empty() ? "" : ",") + names[static_cast<int>(type)];
        });
        // The comma is fixed because a click is expected after ENDED; a click without any touch
        // event before it would show as ",click".
        button->addClickEventListener([this](Ref*) { events += ",click"; });
    }
    // The texture rect of the picture drawn for the button now.
    Rect shownRect() {
        draw();
        return renderer.quads.empty() ? Rect::ZERO : renderer.quads.back().texRect;
    }

    Layer* layer = nullptr;
    Node* holder = nullptr;
    Button* button = nullptr;
    std::string events;
};

struct TouchCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and get the nodes as
    // arguments. Null means the button is used as the fixture built it.
    void (*setup)(Button* button, Node* holder);
    std::vector<Vec2> path;  // down, moves..., up
    const char* expected;
};
// How the case shows in test listings and failures.
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class ButtonTouches : public ButtonTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(ButtonTouches, ReportTheTouchAsTheStateAllows) {
    const TouchCase& c = GetParam();
    if (c.setup) c.setup(button, holder);
    touchDown(c.path.front());
    // Only the points between the first and the last are moves; a path of two points is a touch
    // down followed directly by an up.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) touchMove(c.path[i]);
    touchUp(c.path.back());
    EXPECT_EQ(events, c.expected) << c.name;
}

// kEdgeOut is 70 to the right of the button's position: more than half of its width of 100, less
// than half of the 200 it has at scale 2.
const Vec2 kInside(330, 490), kOutside(100, 100), kEdgeOut(390, 480);

// Where the finger lifts decides between ENDED with a click and CANCELED, even if it left the
// button in between. Being disabled, hidden (by itself or an ancestor), paused, out of the running
// scene or touch-disabled silences the button. Not bright and opacity 0 only change its look, so
// it still reports and clicks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonTouches,
    ::testing::Values(
        TouchCase{"released inside", nullptr, {kInside, kInside}, "BEGAN,ENDED,click"},
        TouchCase{"released outside", nullptr, {kInside, kOutside}, "BEGAN,CANCELED"},
        TouchCase{"out and back in", nullptr, {kInside, kOutside, kInside, kInside}, "BEGAN,MOVED,MOVED,ENDED,click"},
        TouchCase{"began outside", nullptr, {kOutside, kInside}, ""},
        TouchCase{"disabled", [](Button* b, Node*) { b->setEnabled(false); }, {kInside, kInside}, ""},
        TouchCase{"not bright", [](Button* b, Node*) { b->setBright(false); }, {kInside, kInside}, "BEGAN,ENDED,click"},
        TouchCase{"opacity 0", [](Button* b, Node*) { b->setOpacity(0); }, {kInside, kInside}, "BEGAN,ENDED,click"},
        TouchCase{"invisible", [](Button* b, Node*) { b->setVisible(false); }, {kInside, kInside}, ""},
        TouchCase{"invisible ancestor", [](Button*, Node* h) { h->setVisible(false); }, {kInside, kInside}, ""},
        TouchCase{"paused", [](Button* b, Node*) { b->pause(); }, {kInside, kInside}, ""},
        TouchCase{"not running", [](Button* b, Node* h) { h->removeChild(b, false); }, {kInside, kInside}, ""},
        TouchCase{"scaled up", [](Button* b, Node*) { b->setScale(2); }, {kEdgeOut, kEdgeOut}, "BEGAN,ENDED,click"},
        TouchCase{"touch disabled", [](Button* b, Node*) { b->setTouchEnabled(false); }, {kInside, kInside}, ""}));

TEST_F(ButtonTest, SwallowsWhatItClaimsUnlessToldNot) {
    int behind = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Counts the touches that get past the button. It sits on the layer, an ancestor of the
    // button, so the button is asked first.
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++behind;
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    // Inside and swallowing, nothing reaches the layer. Outside, the button does not claim the
    // touch, so swallowing has no effect on it. With swallowing off, both react to the same touch.
    struct {
        bool swallow;
        Vec2 at;
        int behindCalls;
    } cases[] = {{true, kInside, 0}, {true, kOutside, 1}, {false, kInside, 1}};
    for (const auto& c : cases) {
        behind = 0;
        button->setSwallowTouches(c.swallow);
        tap(c.at);
        EXPECT_EQ(behind, c.behindCalls) << "swallow " << c.swallow << " at " << c.at.x;
    }
    EXPECT_TRUE(button->isSwallowTouches() == false);
}

TEST_F(ButtonTest, ShowsThePictureOfItsState) {
    EXPECT_EQ(button->getContentSize(), Size(100, 40));
    EXPECT_EQ(shownRect(), Rect(0, 0, 100, 40));
    touchDown(kInside);
    EXPECT_EQ(shownRect(), Rect(100, 0, 110, 44)) << "pressed";
    // The quad keeps the 110 x 44 size of the pressed picture, while its corners span only the
    // button's 100 x 40. Pressing therefore does not change the area the button covers.
    EXPECT_EQ(renderer.quads.back().size, Size(110, 44));
    EXPECT_EQ(renderer.quads.back().corner - renderer.quads.back().origin, Vec2(100, 40)) << "stretched to the button";
    // The touch is still held here; moving back in would continue it, but the pressed picture goes
    // as soon as it is outside.
    touchMove(kOutside);
    EXPECT_EQ(shownRect(), Rect(0, 0, 100, 40)) << "not pressed while outside";
    touchUp(kOutside);
    button->setEnabled(false);
    EXPECT_EQ(shownRect(), Rect(0, 40, 100, 20)) << "disabled";
    button->setEnabled(true);
    // The picture used for disabled is now loaded as the normal one, and the content size follows
    // it from 40 to 20 high.
    button->loadTextures("ok3.png", "", "", Widget::TextureResType::PLIST);
    EXPECT_EQ(button->getContentSize(), Size(100, 20)) << "loaded again";
    EXPECT_EQ(shownRect(), Rect(0, 40, 100, 20));
}

TEST_F(ButtonTest, CarriesChildrenColourAndTouchPositions) {
    Label* title = Label::createWithSystemFont("OK", "", 20);
    button->addChild(title);
    button->setColor(Color3B(255, 0, 0));
    button->setOpacity(100);
    button->setTag(7);
    draw();
    // The label is recorded as text, so the button's picture is the only quad.
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_EQ(renderer.quads[0].tint, Color4B(255, 0, 0, 100));
    ASSERT_EQ(renderer.texts.size(), 1u) << "children are drawn over the picture";
    EXPECT_EQ(renderer.texts[0].opacity, 100) << "opacity cascades to the children";
    EXPECT_EQ(holder->getChildByTag(7), button);

    touchDown(kInside);
    // Lifts at another point inside the button, so the begin and end positions cannot be mixed up.
    touchUp(Vec2(340, 470));
    EXPECT_EQ(button->getTouchBeganPosition(), kInside);
    EXPECT_EQ(button->getTouchEndPosition(), Vec2(340, 470));
}

TEST_F(ButtonTest, MayRemoveItselfInsideItsCallback) {
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
        // The handler acts on the release alone, since removing the button at BEGAN would end the
        // touch before a click could follow.
        if (type != Widget::TouchEventType::ENDED) return;
        auto* self = static_cast<Button*>(sender);
        self->setEnabled(false);
        // The holder lets go of the button while its own callback is still running. The click
        // callback is expected after that, so the dispatch cannot depend on the tree to keep the
        // button alive.
        self->removeFromParentAndCleanup(true);
        events = "removed";
    });
    tap(kInside);
    EXPECT_EQ(events, "removed,click");
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    frame();
    // Tapping the same spot again must add nothing to the log, which shows that the removed button
    // no longer listens.
    tap(kInside);
    EXPECT_EQ(events, "removed,click");
}

TEST_F(ButtonTest, FilePicturesAndMissingOnes) {
    writePicture("img/ui/back.png", 60, 30);
    Button* files = Button::create("img/ui/back.png");
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->getContentSize(), Size(60, 30));
    // A missing picture does not make create() fail: the caller gets a button without a renderer,
    // and only the log tells of the missing name.
    Button* missing = Button::create("nothing.png", "", "", Widget::TextureResType::PLIST);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(logged("nothing.png"));
    EXPECT_EQ(missing->getVirtualRenderer(), nullptr);
}

TEST_F(ButtonTest, CleanupStopsActionsAndTimersButKeepsListeners) {
    // The node's own listener and its child button both answer after cleanup() in the tree.
    int heard = 0;
    auto* own = EventListenerTouchOneByOne::create();
    // Counts and claims in one expression: the count is above 0 once raised, so the result is
    // true.
    own->onTouchBegan = [&heard](Touch*, Event*) { return ++heard > 0; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(own, holder);
    bool ticked = false;
    button->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    button->schedule([&ticked](float) { ticked = true; }, 0, "tick");
    // Gives the holder an action of its own, so the checks below cover both the node being cleaned
    // and its descendants.
    holder->runAction(DelayTime::create(5));

    // Called directly, with the holder still in the running scene. Touches can therefore still
    // arrive, unlike after a removal.
    holder->cleanup();
    EXPECT_EQ(holder->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(button->isScheduled("tick"));
    // One step gives anything that survived a chance to show: the timer would set its flag and the
    // rotation would leave 0.
    frame();
    EXPECT_FALSE(ticked);
    EXPECT_EQ(button->getRotation(), 0);

    tap(Vec2(320, 480));  // the button swallows its touch
    EXPECT_EQ(events, "BEGAN,ENDED,click");
    EXPECT_EQ(heard, 0);
    tap(Vec2(20, 20));  // elsewhere: the holder's own listener
    EXPECT_EQ(heard, 1);
}

}  // namespace visuals_test
