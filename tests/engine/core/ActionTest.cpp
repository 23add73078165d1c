// Actions: fixed-step timing, sequences and their instant parts, remove-self, tags, the action
// pass before updates, paused targets, spawns, repeats, easing and the action kinds' values.
#include "CoreTest.h"

#include <cmath>
#include <functional>

#include "engine/ActionEase.h"
#include "engine/ActionManager.h"
#include "engine/Actions.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Journal;

namespace {

// Pins down how actions behave by starting them on a node in a running layer, stepping frames of a
// chosen length and comparing the node's state with values worked out by hand. SetUp builds that
// layer and node for each test; frame and frames drive the action pass and the updates after it.
// Many tests are tables of cases that share one node, so they reset its position or stop its
// actions between rows. Where a result must be exact the checks use EXPECT_EQ, and a tolerance is
// given only where rounding may add up.
class ActionTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        layer = runLayer();
        node = Node::create();
        layer->addChild(node);
    }
    // Frames of dt until `done` holds; returns the number of the frame it first held on.
    static int frameWhen(const std::function<bool()>& done, float dt, int limit = 1000) {
        // A frame is run before the condition is looked at, so the smallest result is 1 even if it
        // already held.
        for (int i = 1; i <= limit; ++i) {
            frame(dt);
            if (done()) return i;
        }
        // No case expects -1, so running into the limit shows up as a failed comparison instead of
        // an endless loop.
        return -1;
    }
    // Plain pointers without ownership: the running scene keeps the layer and the layer keeps the
    // node. A test that removes the node must not use it once the frame is over.
    Layer* layer = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTest, ActionEndsOnTheFrameItsAccumulatedTimeReachesItsDuration) {
    struct Case {
        float duration, dt;
        int frame;
    };
    // The frame is duration / dt, such as 1.5 s at 1/30 s = 45. Since 1/30 and 1/60 have no exact
    // float value, a plain sum of steps may fall just short of the duration, yet the action must
    // not need one more frame.
    const Case cases[] = {
        {1.5f, 0.5f, 3}, {1.5f, 0.25f, 6}, {1.5f, 1.0f / 30, 45}, {1.0f, 1.0f / 60, 60}, {0.1f, 1.0f / 60, 6},
    };
    for (const Case& c : cases) {
        // A plain delay leaves the manager on that frame...
        node->runAction(DelayTime::create(c.duration));
        EXPECT_EQ(frameWhen([&] { return node->getNumberOfRunningActions() == 0; }, c.dt), c.frame)
            << c.duration << " at " << c.dt;
        // ...a call after it in a sequence runs on it, and a move is exactly at its end.
        bool called = false;
        node->setPosition(0, 0);
        // The callback refers to a local of this loop round, so the actions must be finished or
        // stopped before the round ends.
        node->runAction(Sequence::create(DelayTime::create(c.duration), CallFunc::create([&] { called = true; }), nullptr));
        node->runAction(MoveTo::create(c.duration, Vec2(100, 0)));
        EXPECT_EQ(frameWhen([&] { return called; }, c.dt), c.frame) << c.duration << " at " << c.dt;
        // Compared exactly: on its last frame a move must land on its target, not merely near it.
        EXPECT_EQ(node->getPositionX(), 100);
        node->stopAllActions();
    }
}

TEST_F(ActionTest, MovesAddUpWithOtherMovesAndWithCode) {
    struct Case {
        const char* name;
        std::function<void(Node*)> run;
        Vec2 expected;
    };
    // Every case starts at (900, 300) and runs for 5 s. The expected positions show that moves add
    // their change to wherever the node is, instead of writing a position computed from their
    // start.
    const Case cases[] = {
        // The rice's way across the home screen: a 5 s drift beside a repeated bob.
        {"drift and bob",
         [](Node* n) {
             // The drift gives 900 - 800 = 100. The bob lasts 1 s a round, so after five whole
             // rounds it is back at 300.
             n->runAction(MoveBy::create(5, Vec2(-800, 0)));
             n->runAction(RepeatForever::create(
                 Sequence::create(MoveBy::create(0.5f, Vec2(0, 50)), MoveBy::create(0.5f, Vec2(0, -50)), nullptr)));
         },
         Vec2(100, 300)},
        // A MoveTo fixes its way when it starts; a MoveBy beside it adds its own.
        {"move to beside move by",
         [](Node* n) {
             // The way is fixed as (-400, 0) at the start, so the 40 of the other move stays on
             // top: 300 + 40 = 340.
             n->runAction(MoveTo::create(2, Vec2(500, 300)));
             n->runAction(MoveBy::create(1, Vec2(0, 40)));
         },
         Vec2(500, 340)},
        // Code that moves the node half way shifts the rest of the move.
        {"code between steps",
         [](Node* n) {
             n->runAction(MoveBy::create(4, Vec2(-200, 0)));
             // At 2 s the height is set to 0. The move has no vertical part and must leave it
             // there; writing start plus progress would put the node back at 300.
             n->runAction(Sequence::create(DelayTime::create(2), CallFunc::create([n] { n->setPositionY(0); }), nullptr));
         },
         Vec2(700, 0)},
    };
    for (const Case& c : cases) {
        // The endless bob of the first case would otherwise go on into the next ones.
        node->stopAllActions();
        node->setPosition(900, 300);
        c.run(node);
        frames(150, 1.0f / 30);  // 5 s
        EXPECT_NEAR(node->getPositionX(), c.expected.x, 0.01f) << c.name;
        EXPECT_NEAR(node->getPositionY(), c.expected.y, 0.01f) << c.name;
    }
}

TEST_F(ActionTest, InstantPartsOfASequenceRunInTheFrameTheirTurnComes) {
    int frameNo = 0;
    std::vector<std::pair<std::string, int>> calls;
    // The name is captured by value because the parameter is gone by the time the call runs. The
    // frame number is captured by reference so that each call records the frame it runs in.
    auto mark = [&](const char* name) { return CallFunc::create([&, name] { calls.push_back({name, frameNo}); }); };
    node->runAction(Sequence::create(mark("a"), mark("b"), DelayTime::create(0.5f), mark("c"), Hide::create(), mark("d"),
                                     nullptr));
    // The loop counts in the variable that the callbacks read. The 0.5 s delay ends in frame 2,
    // and two more frames show that nothing is called twice.
    for (frameNo = 1; frameNo <= 4; ++frameNo) frame(0.25f);
    const std::vector<std::pair<std::string, int>> expected = {{"a", 1}, {"b", 1}, {"c", 2}, {"d", 2}};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, LeftoverTimeGoesToTheNextPart) {
    // 0.3 s frames over two 0.5 s moves: the sequence ends with its total, on the 4th frame (1.2 s).
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)), nullptr));
    frame(0.3f);
    frame(0.3f);
    // At 0.6 s the first move is over and must have been completed exactly before the second
    // receives the remaining 0.1 s.
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_NEAR(node->getPositionY(), 2, 1e-4);  // 0.1 s into the second move
    frame(0.3f);
    // At 0.9 s the second move is 0.4 s into its 0.5 s: 10 * 0.4 / 0.5 = 8.
    EXPECT_NEAR(node->getPositionY(), 8, 1e-4);
    frame(0.3f);
    EXPECT_EQ(node->getPositionY(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The check of the removed node sits on the layer because the removal also cleans up what is
// scheduled on the node itself. It reads the node within the same frame, so the object has to
// survive its removal until then.
TEST_F(ActionTest, RemoveSelfInsideASequence) {
    bool before = false, after = false, aliveInTheFrame = false;
    node->runAction(Sequence::create(CallFunc::create([&] { before = true; }), DelayTime::create(0.25f),
                                     RemoveSelf::create(), CallFunc::create([&] { after = true; }), nullptr));
    // An update scheduled on the layer runs after the action pass of the same frame.
    layer->scheduleOnce([&](float) { aliveInTheFrame = node->getParent() == nullptr && !node->isRunning(); }, 0.25f, "k");
    frame(0.25f);
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);  // removal with cleanup stopped the rest
    EXPECT_TRUE(aliveInTheFrame);
    // From here on only the layer is asked, since the node may be gone after the frame.
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    frame(0.25f);
    EXPECT_FALSE(after);
}

TEST_F(ActionTest, CallFuncRemovingItsOwnNodeAndParent) {
    Node* child = Node::create();
    node->addChild(child);
    bool stillUsable = false;
    // The callback removes the parent of the node whose action is running, so the child and the
    // running sequence must outlive the call. The child keeps its parent but is no longer running
    // and has lost its actions. The result goes into a flag because both nodes may be gone after
    // the frame.
    child->runAction(Sequence::create(CallFunc::create([&] {
                                          node->removeFromParent();
                                          stillUsable = child->getParent() == node && !child->isRunning() &&
                                                        child->getNumberOfRunningActions() == 0;
                                      }),
                                      nullptr));
    frame();
    EXPECT_TRUE(stillUsable);
}

TEST_F(ActionTest, ActionStartedDuringTheActionPassStepsFromTheNextFrame) {
    Node* other = Node::create();
    layer->addChild(other);
    // Both moves are started from inside the action pass, one on the node being stepped and one on
    // another node. Neither may take a step in that pass, or it would already be at 5 after the
    // second frame.
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                         other->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
                                         node->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
                                     }),
                                     nullptr));
    frames(2, 0.25f);  // the call runs in the second frame: both moves start at 0.5 s
    EXPECT_EQ(other->getPositionX(), 0);
    EXPECT_EQ(node->getPositionX(), 0);
    frame(0.25f);
    // The third frame is the first step of both moves: 0.25 s of 0.5 s is half of 10.
    EXPECT_EQ(other->getPositionX(), 5);
    EXPECT_EQ(node->getPositionX(), 5);
    frame(0.25f);
    EXPECT_EQ(other->getPositionX(), 10);  // ends at 1.0 s
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    Action* move = node->runAction(MoveBy::create(1, Vec2(10, 0)));
    move->setTag(7);
    Action* fade = node->runAction(FadeOut::create(1));
    fade->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(99), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // Stopping by tag must leave the fade running. The move's pointer is not used after this, as
    // nothing here keeps the action alive.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    frame(0.5f);
    // The move was stopped before its first step, so the node has not moved at all.
    EXPECT_EQ(node->getPositionX(), 0);
    node->stopAction(fade);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->stopActionByTag(99);  // nothing to stop
}

TEST_F(ActionTest, ActionsAdvanceBeforeTheFramesUpdates) {
    // Records, once per update, where the watched node is at that moment, which tells whether the
    // actions of the frame have already been applied.
    struct Watcher : Node {
        Node* watched = nullptr;
        std::vector<float> seen;
        void update(float) override { seen.push_back(watched->getPositionX()); }
    };
    auto* w = new Watcher();
    // The pool gives up the reference from new, and the layer takes its own in addChild, so the
    // test has nothing to release.
    w->autorelease();
    w->watched = node;
    layer->addChild(w);
    w->scheduleUpdateWithPriority(-1000);  // even a very early update comes after the actions
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    frame(0.5f);
    frame(0.5f);
    // Had the update come before the actions, it would have seen the positions of the frame
    // before: 0 and 50.
    EXPECT_EQ(w->seen, (std::vector<float>{50, 100}));
}

TEST_F(ActionTest, PausedAndNotRunningTargetsWait) {
    struct Case {
        const char* name;
        std::function<Node*(Node* layer)> prepare;  // returns the target, set up to wait
        std::function<void(Node* layer, Node* target)> release;
    };
    // The second target has no parent to hold it, so it is retained by hand while it waits and
    // released once the layer has taken it.
    const Case cases[] = {
        {"paused before the action", [](Node* l) { Node* n = Node::create(); l->addChild(n); n->pause(); return n; },
         [](Node*, Node* n) { n->resume(); }},
        {"not in a running tree", [](Node*) { Node* n = Node::create(); n->retain(); return n; },
         [](Node* l, Node* n) { l->addChild(n); n->release(); }},
    };
    for (const Case& c : cases) {
        Node* target = c.prepare(layer);
        target->runAction(MoveBy::create(1, Vec2(100, 0)));
        frames(3, 0.25f);
        EXPECT_EQ(target->getPositionX(), 0) << c.name;
        c.release(layer, target);
        frame(0.25f);
        // One quarter of the way, 25, means that the three waiting frames were not counted.
        // Otherwise the move would have used its full 1 s by now and stand at 100.
        EXPECT_EQ(target->getPositionX(), 25) << c.name;
        target->removeFromParent();
    }
    // Pausing mid-way keeps the state; resuming continues from it.
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    frame(0.25f);
    node->pause();
    // These 0.5 s pass while the node is paused and must not be made up after resuming.
    frames(2, 0.25f);
    EXPECT_EQ(node->getPositionX(), 25);
    node->resume();
    frame(0.25f);
    EXPECT_EQ(node->getPositionX(), 50);
}

TEST_F(ActionTest, SpawnRunsPartsTogetherAndEndsWithTheLongest) {
    int calls = 0;
    // The parts last 0.5 s, 1 s and no time at all. The spawn counts as one running action and
    // takes the longest length, 1 s.
    node->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), FadeTo::create(1.0f, 55),
                                  CallFunc::create([&] { ++calls; }), nullptr));
    frame(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPositionX(), 5);
    frame(0.25f);
    EXPECT_EQ(node->getPositionX(), 10);
    frame(0.25f);
    // The finished move holds its end value while the fade goes on; it neither overshoots nor
    // starts again.
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frame(0.25f);
    EXPECT_EQ(node->getOpacity(), 55);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatAndRepeatForeverKeepTheBeat) {
    struct Case {
        const char* name;
        bool forever;
        float dt;
        int frames;
        std::vector<int> expected;
    };
    // With rounds of 0.5 s the call is due at 0.5, 1.0, 1.5 and 2.0 s, and runs in the first frame
    // that reaches each. At 0.2 s a frame, dropping the leftover of each round would give 3, 6 and
    // 9 instead of 3, 5, 8 and 10.
    const Case cases[] = {
        {"three times at 0.25", false, 0.25f, 10, {2, 4, 6}},
        {"forever at 1/30", true, 1.0f / 30, 61, {15, 30, 45, 60}},
        {"forever at 0.2", true, 0.2f, 10, {3, 5, 8, 10}},  // 0.6, 1.0, 1.6, 2.0: leftovers carried
    };
    for (const Case& c : cases) {
        std::vector<int> fired;
        int frameNo = 0;
        auto* round = Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { fired.push_back(frameNo); }), nullptr);
        if (c.forever)
            node->runAction(RepeatForever::create(round));
        else
            node->runAction(Repeat::create(round, 3));
        for (frameNo = 1; frameNo <= c.frames; ++frameNo) frame(c.dt);
        EXPECT_EQ(fired, c.expected) << c.name;
        // An endless repeat never finishes by itself, while the counted one has left the manager
        // after its third round.
        EXPECT_EQ(node->getNumberOfRunningActions(), c.forever ? 1u : 0u) << c.name;
        // Ends the endless repeat before the locals its callback refers to go out of scope.
        node->stopAllActions();
    }
}

TEST_F(ActionTest, RepeatForeverOfAZeroLengthRoundRunsOnceAFrame) {
    int calls = 0;
    // A round without length uses up no time, so carrying on until the frame's time is spent would
    // never end. One round a frame is the rule: three frames, three calls.
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }), nullptr)));
    frames(3);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionTest, EasingReshapesProgressAndEndsExactly) {
    struct Case {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> wrap;
        float atHalf;  // position after half the time, of a move from 0 to 100
    };
    // At half time, easing in with rate 2 gives 0.5 squared = 0.25, and easing out gives the
    // square root of 0.5, about 0.707. The two-sided curves are symmetric and pass through the
    // middle.
    const Case cases[] = {
        {"in", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 25},
        {"out", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 100 * std::sqrt(0.5f)},
        {"in-out", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 50},
        {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); }, 100 * std::sin(3.14159265f / 4)},
        {"back in-out", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 50},
    };
    for (const Case& c : cases) {
        node->setPosition(0, 0);
        node->runAction(c.wrap(MoveTo::create(1, Vec2(100, 0))));
        frame(0.5f);
        EXPECT_NEAR(node->getPositionX(), c.atHalf, 1e-3) << c.name;
        frame(0.5f);
        // Whatever the curve, the end is compared exactly, so rounding in the easing must not
        // remain in the final position.
        EXPECT_EQ(node->getPositionX(), 100) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
    }
    // The back curve pulls back first.
    node->setPosition(0, 0);
    node->runAction(EaseBackInOut::create(MoveTo::create(1, Vec2(100, 0))));
    frame(0.1f);
    // Progress is below 0 early on, and a move follows it to the other side of its start.
    EXPECT_LT(node->getPositionX(), 0);
}

TEST_F(ActionTest, EasedFadeStaysWithinTheByteRange) {
    node->setOpacity(0);
    // The back curve goes below 0 at the start and above 1 near the end, so the opacity computed
    // from it would leave 0 to 255 on both sides.
    node->runAction(EaseBackInOut::create(FadeIn::create(1)));
    for (int i = 0; i < 10; ++i) {
        frame(0.1f);
        EXPECT_LE(node->getOpacity(), 255);  // no wrap-around from the overshoot
        // In the first frame the progress is negative. The opacity must stay at 0; a wrapped value
        // would show up as nearly opaque.
        if (i == 0) {
            EXPECT_EQ(node->getOpacity(), 0);
        }
    }
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ActionTest, KindsReachTheirValues) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        float seconds;
        std::function<bool(Node*)> check;
    };
    // The values start from a new node's defaults. Half way from white to black is 127.5, which
    // must round to 128. Two scale-by actions multiply, 2 * 3 = 6. Turning from 0 to 350 takes the
    // short way of -10 degrees, so half way is -5.
    const Case cases[] = {
        {"tint over 0 s", [] { return TintTo::create(0, 10, 20, 30); }, 0,
         [](Node* n) { return n->getColor() == Color3B(10, 20, 30); }},
        {"tint half way", [] { return TintTo::create(1, Color3B(0, 0, 0)); }, 0.5f,
         [](Node* n) { return n->getColor() == Color3B(128, 128, 128); }},
        {"fade out", [] { return FadeOut::create(0.5f); }, 0.5f, [](Node* n) { return n->getOpacity() == 0; }},
        {"fade to", [] { return FadeTo::create(0.5f, 100); }, 0.5f, [](Node* n) { return n->getOpacity() == 100; }},
        {"scale to", [] { return ScaleTo::create(0.5f, 2, 3); }, 0.5f,
         [](Node* n) { return n->getScaleX() == 2 && n->getScaleY() == 3; }},
        {"scale by", [] { return Sequence::create(ScaleBy::create(0.5f, 2), ScaleBy::create(0.5f, 3), nullptr); }, 1,
         [](Node* n) { return n->getScale() == 6; }},
        {"rotate to the short way", [] { return RotateTo::create(1, 350); }, 0.5f,
         [](Node* n) { return std::fabs(n->getRotation() - -5) < 1e-3; }},
        {"rotate by", [] { return RotateBy::create(1, 90); }, 1, [](Node* n) { return n->getRotation() == 90; }},
        {"move by twice", [] { return Sequence::create(MoveBy::create(0.5f, Vec2(1, 2)), MoveBy::create(0.5f, Vec2(1, 2)), nullptr); },
         1, [](Node* n) { return n->getPosition() == Vec2(2, 4); }},
        {"hide then show", [] { return Sequence::create(Hide::create(), Show::create(), nullptr); }, 0,
         [](Node* n) { return n->isVisible(); }},
        {"blink restores visibility", [] { return Blink::create(1, 3); }, 1, [](Node* n) { return n->isVisible(); }},
        {"blink hides in between", [] { return Blink::create(1, 1); }, 0.25f, [](Node* n) { return !n->isVisible(); }},
    };
    for (const Case& c : cases) {
        // Each row gets its own node, so no colour, scale or rotation carries over from the row
        // before.
        Node* n = Node::create();
        layer->addChild(n);
        n->runAction(c.make());
        // The time is split over two frames so that an action is also stepped on the way. For rows
        // of 0 s both frames are empty, and the action must still reach its end.
        frame(c.seconds / 2);
        frame(c.seconds / 2);
        EXPECT_TRUE(c.check(n)) << c.name;
        // Some rows stop before their action is over; removing the node ends what is left of it.
        n->removeFromParent();
    }
}

TEST_F(ActionTest, StoppingRestoresBlinkAndSkipsTheRestOfASequence) {
    bool later = false;
    // One blink in 1 s has the node hidden at 0.25 s. Stopping it there must not leave the node
    // invisible.
    node->runAction(Blink::create(1, 1));
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { later = true; }), nullptr));
    frame(0.25f);
    EXPECT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
    // Another 1 s goes well past the 0.5 s delay, so the call would have run by now if the
    // sequence were still alive.
    frames(4, 0.25f);
    EXPECT_FALSE(later);
}

TEST_F(ActionTest, CloneStartsAfreshOnAnotherNode) {
    auto* move = MoveBy::create(1, Vec2(10, 0));
    node->runAction(move);
    frame(0.5f);
    Node* other = Node::create();
    layer->addChild(other);
    // The original is half way when it is cloned. The clone takes over length and distance but not
    // the elapsed time, so after another 0.5 s it stands at 5 while the original has reached 10.
    other->runAction(move->clone());
    frame(0.5f);
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(other->getPositionX(), 5);
}

TEST_F(ActionTest, AnActionOutlivingItsTargetForgetsIt) {
    Node* n = Node::create();
    layer->addChild(n);
    auto* move = MoveBy::create(1, Vec2(10, 0));
    // The extra reference keeps the action valid after the node and its running actions are gone,
    // so that its pointers can be checked. It is given back at the end.
    move->retain();
    n->runAction(move);
    EXPECT_EQ(move->getTarget(), n);
    n->removeFromParentAndCleanup(false);  // no cleanup: the action only pauses
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frame();  // the node dies here
    // The node's end must clear both target pointers; otherwise an action held elsewhere would
    // point to a destroyed node.
    EXPECT_EQ(move->getTarget(), nullptr);
    EXPECT_EQ(move->getOriginalTarget(), nullptr);
    move->release();
}

}  // namespace
