// Life-cycle callbacks: adding to and removing from running parents, scene replacement with
// and without transitions, and the scene's default camera.
#include "CoreTest.h"

#include <algorithm>
#include <functional>

#include "engine/EventDispatcher.h"
#include "engine/Transition.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Journal;
using coretest::Probe;
using coretest::ProbeScene;

namespace {

using LifeCycleTest = CoreTest;

// Follows nodes and scenes through entering, leaving and cleanup by comparing the journal that
// probe nodes write with an expected sequence. Additions and removals under a running parent
// report at once, while scene changes report only when a frame runs, so tests clear the journal
// just before the step they examine. Transitions spread a change over several frames: the incoming
// scene enters at the start, but its entry finishes only at the handover, after the outgoing scene
// has been cleaned up.
TEST_F(LifeCycleTest, ChildAddedToRunningParentEntersAtOnceWithItsChildren) {
    Layer* layer = runLayer();
    Journal& j = journal;
    Probe* a = Probe::create("a", &j);
    // Here a is not running yet, so attaching b records nothing; both enter when a joins the
    // layer.
    a->addChild(Probe::create("b", &j));
    layer->addChild(a);
    // The base propagates first, so a child reports before its parent.
    EXPECT_EQ(j, (Journal{"b:enter", "a:enter", "b:entered", "a:entered"}));
    EXPECT_TRUE(a->isRunning());
}

TEST_F(LifeCycleTest, ChildAddedToStoppedParentWaits) {
    Journal& j = journal;
    Node* parent = Node::create();
    parent->addChild(Probe::create("a", &j));
    EXPECT_TRUE(j.empty());
}

TEST_F(LifeCycleTest, RemovalOrderWithAndWithoutCleanup) {
    struct Case {
        bool cleanup;
        Journal expected;
    };
    const Case cases[] = {
        {true, {"a:exitStart", "a:exit", "a:cleanup"}},
        {false, {"a:exitStart", "a:exit"}},
    };
    for (const Case& c : cases) {
        Layer* layer = runLayer();
        Journal& j = journal;
        Probe* a = Probe::create("a", &j);
        layer->addChild(a);
        // Drops the enter events, leaving only what the removal itself causes.
        j.clear();
        // The flag decides only whether cleanup follows. The node leaves the running tree in both
        // cases.
        layer->removeChild(a, c.cleanup);
        EXPECT_EQ(j, c.expected) << "cleanup " << c.cleanup;
        restart();
    }
}

TEST_F(LifeCycleTest, RemoveAllChildrenExitsEachOnce) {
    Layer* layer = runLayer();
    Journal& j = journal;
    layer->addChild(Probe::create("a", &j));
    layer->addChild(Probe::create("b", &j));
    j.clear();
    layer->removeAllChildren();
    // One child goes through all of its leaving steps before the next begins, in child order.
    // Called without an argument, the removal includes cleanup.
    EXPECT_EQ(j, (Journal{"a:exitStart", "a:exit", "a:cleanup", "b:exitStart", "b:exit", "b:cleanup"}));
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(LifeCycleTest, SceneFirstChildIsItsDefaultCamera) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    ASSERT_EQ(scene->getChildrenCount(), 2u);
    // The scene adds the camera itself, so the first child a caller adds lands at index 1.
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
    EXPECT_EQ(scene->getChildren().at(1), layer);
    EXPECT_EQ(scene->getContentSize(), Size(coretest::kDesignWidth, coretest::kDesignHeight));
    EXPECT_EQ(layer->getContentSize(), Size(coretest::kDesignWidth, coretest::kDesignHeight));
}

TEST_F(LifeCycleTest, ReplacementWithoutTransitionTakesEffectNextFrame) {
    Journal& j = journal;
    ProbeScene* first = ProbeScene::create("old", &j);
    first->addChild(Probe::create("oldChild", &j));
    director()->runWithScene(first);
    EXPECT_TRUE(j.empty());  // not before the next frame
    frame();
    EXPECT_EQ(j, (Journal{"oldChild:enter", "old:enter", "oldChild:entered", "old:entered"}));
    j.clear();

    ProbeScene* second = ProbeScene::create("new", &j);
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_TRUE(j.empty());
    frame();
    EXPECT_EQ(director()->getRunningScene(), second);
    // Each phase covers the whole old scene before the next phase starts, children first, and the
    // new scene enters only after the old one has been cleaned up.
    EXPECT_EQ(j, (Journal{"oldChild:exitStart", "old:exitStart", "oldChild:exit", "old:exit", "oldChild:cleanup",
                          "old:cleanup", "new:enter", "new:entered"}));
}

// Runs a transition with frames of `dt`, journaling the two scenes from the frame the
// replacement takes effect; `framesUntilDone` gets the number of frames
// until the new scene's entry finished (counting the one that starts the transition).
void runTransition(const std::function<Scene*(Scene*)>& makeTransition, float dt, Journal& j, int* framesUntilDone) {
    ProbeScene* first = ProbeScene::create("old", &j);
    Director* d = Director::getInstance();
    d->runWithScene(first);
    d->mainLoop(dt);
    // Forgets the old scene's entry, so the journal starts with the replacement.
    j.clear();
    ProbeScene* second = ProbeScene::create("new", &j);
    d->replaceScene(makeTransition(second));
    int n = 0;
    // The limit of 1000 frames ends the loop if the entry never finishes; the journal and the
    // frame count would then fail the comparison.
    while (std::find(j.begin(), j.end(), "new:entered") == j.end() && n < 1000) {
        d->mainLoop(dt);
        ++n;
        // The marker is written after the first frame, so events before it belong to the start of
        // the transition and events after it to later frames.
        if (n == 1) j.push_back("-- started");
        // Until the handover the transition is the running scene, not the new one. The search
        // keeps the marker from being written twice.
        if (d->getRunningScene() == second && std::find(j.begin(), j.end(), "-- running new") == j.end())
            j.push_back("-- running new");
    }
    *framesUntilDone = n;
}

TEST_F(LifeCycleTest, ReplacementThroughTransitionsKeepsTheOrder) {
    struct Case {
        const char* name;
        std::function<Scene*(Scene*)> make;
        float dt;
        int frames;  // the transition's own frames, plus the one in which the handover takes effect
    };
    // One second at 1/30 takes 30 frames, and the handover takes one more, hence 31.
    const Case cases[] = {
        {"slide", [](Scene* s) { return TransitionSlideInL::create(TransitionSlideInL::DEFAULT_DURATION, s); }, 0.25f, 2 + 1},
        {"fade", [](Scene* s) { return TransitionFade::create(TransitionFade::DEFAULT_DURATION, s); }, 0.25f, 4 + 1},
        {"fade 1/30", [](Scene* s) { return TransitionFade::create(1.0f, s); }, 1.0f / 30, 30 + 1},
    };
    for (const Case& c : cases) {
        int n = 0;
        Journal& j = journal;
        runTransition(c.make, c.dt, j, &n);
        // The transition starts in the first frame: the old scene starts leaving and the new one
        // enters; when it is over, the old one leaves before the new one's entry finishes.
        EXPECT_EQ(j, (Journal{"old:exitStart", "new:enter", "-- started", "old:exit", "old:cleanup",
                              "new:entered", "-- running new"}))
            << c.name;
        EXPECT_EQ(n, c.frames) << c.name;
        restart();
    }
}

TEST_F(LifeCycleTest, ChildAddedToTheIncomingSceneWaitsForTheEntryToFinish) {
    Journal& j = journal;
    director()->runWithScene(Scene::create());
    frame();
    ProbeScene* next = ProbeScene::create("new", &j);
    director()->replaceScene(TransitionSlideInL::create(0.5f, next));
    frame(0.25f);
    // After the first frame the incoming scene is running but its entry is not finished, so the
    // late child gets its enter event at once and has to wait for the rest.
    next->addChild(Probe::create("late", &j));
    EXPECT_EQ(j, (Journal{"new:enter", "late:enter"}));
    // The first of these frames uses up the half second and the second hands over. The finishing
    // call then passes through the children first, so "late" reports before "new".
    frames(2, 0.25f);
    EXPECT_EQ(j, (Journal{"new:enter", "late:enter", "late:entered", "new:entered"}));
}

TEST_F(LifeCycleTest, TouchesAreIgnoredDuringATransition) {
    director()->runWithScene(Scene::create());
    frame();
    EventDispatcher* events = director()->getEventDispatcher();
    Scene* next = Scene::create();
    Layer* layer = Layer::create();
    next->addChild(layer);
    int touches = 0;
    auto* l = EventListenerTouchOneByOne::create();
    // Counts the touch and then returns true to claim it.
    l->onTouchBegan = [&](Touch*, Event*) { return ++touches, true; };
    events->addEventListenerWithSceneGraphPriority(l, layer);
    director()->replaceScene(TransitionFade::create(1.0f, next));
    for (int i = 0; i < 4; ++i) {  // the transition's own frames
        frame(0.25f);
        events->dispatchTouchBegan(Vec2(1, 1));
        // Each touch is ended again, so none is left in progress when the next one begins.
        events->dispatchTouchEnded(Vec2(1, 1));
    }
    EXPECT_EQ(touches, 0);
    frame(0.25f);  // the handover
    // The same touch now reaches the layer, which shows that the earlier silence came from the
    // transition and not from the listener.
    events->dispatchTouchBegan(Vec2(1, 1));
    EXPECT_EQ(touches, 1);
}

TEST_F(LifeCycleTest, ReplacementDuringATransitionLetsBothScenesLeave) {
    Journal& j = journal;
    director()->runWithScene(ProbeScene::create("a", &j));
    frame();
    director()->replaceScene(TransitionFade::create(1.0f, ProbeScene::create("b", &j)));
    frame(0.25f);
    // By now a has started leaving and b has entered, so those events are dropped and only the
    // effect of the second replacement is compared.
    j.clear();
    director()->replaceScene(ProbeScene::create("c", &j));
    frame(0.25f);
    // Scene a had already reported the start of its exit, so only exit and cleanup remain for it.
    // Scene b goes through the full departure without ever finishing its entry, and c enters once
    // both are gone.
    EXPECT_EQ(j, (Journal{"a:exit", "a:cleanup", "b:exitStart", "b:exit", "b:cleanup", "c:enter", "c:entered"}));
}

TEST_F(LifeCycleTest, EndLeavesTheRunningSceneOnTheNextFrame) {
    Journal& j = journal;
    director()->runWithScene(ProbeScene::create("a", &j));
    frame();
    j.clear();
    director()->end();
    // Ending is only a request at this point; the scene leaves, and the director counts as ended,
    // once the next frame has run.
    EXPECT_TRUE(j.empty());
    frame();
    EXPECT_EQ(j, (Journal{"a:exitStart", "a:exit", "a:cleanup"}));
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

}  // namespace
