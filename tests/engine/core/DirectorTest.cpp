// The director: the show-all policy, scene replacement timing, virtual time, reset.
#include "CoreTest.h"

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"

using namespace engine;
using coretest::CoreTest;
using coretest::RecordingRenderer;

namespace {

using DirectorTest = CoreTest;

// Drives the director and its view by hand: the tests set frame sizes, queue scenes and advance
// time with chosen steps, then read the state back. Scene changes and time move only when a frame
// runs, so the checks sit on both sides of a frame call. A reset clears scene, view, renderer,
// counters and queued work but keeps the service objects, and the view has to be set up again
// before a layer is run.
TEST_F(DirectorTest, ShowAllFitsTheWholeDesignAreaKeepingProportions) {
    struct Case {
        Size frame;
        float scale;
        Rect viewPort;
    };
    // The scale is the smaller of the two frame-to-design ratios, and the spare space is split
    // evenly. For 1080x1920 the ratios are 1.6875 and about 1.69, so 1.6875 wins; the height
    // becomes 1136 * 1.6875 = 1917, and the 3 pixels left over put the viewport at y = 1.5.
    const Case cases[] = {
        {{640, 1136}, 1, {0, 0, 640, 1136}},
        {{1280, 2272}, 2, {0, 0, 1280, 2272}},
        {{1080, 1920}, 1080.0f / 640, {0, (1920 - 1136 * (1080.0f / 640)) / 2, 1080, 1136 * (1080.0f / 640)}},
        {{768, 1024}, 1024.0f / 1136, {(768 - 640 * (1024.0f / 1136)) / 2, 0, 640 * (1024.0f / 1136), 1024}},
        {{720, 1136}, 1, {40, 0, 640, 1136}},
        {{640, 1500}, 1, {0, 182, 640, 1136}},
        {{1136, 640}, 640.0f / 1136, {(1136 - 640 * (640.0f / 1136)) / 2, 0, 640 * (640.0f / 1136), 640}},
    };
    for (const Case& c : cases) {
        GLView* view = director()->getOpenGLView();
        // The design resolution set by the fixture stays in force, so a new frame size alone is
        // enough to recompute scale and viewport.
        view->setFrameSize(c.frame);
        const std::string what = std::to_string(int(c.frame.width)) + "x" + std::to_string(int(c.frame.height));
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale) << what;
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale) << what;
        const Rect vp = view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.viewPort.origin.x, 1e-3) << what;
        EXPECT_NEAR(vp.origin.y, c.viewPort.origin.y, 1e-3) << what;
        EXPECT_NEAR(vp.size.width, c.viewPort.size.width, 1e-3) << what;
        EXPECT_NEAR(vp.size.height, c.viewPort.size.height, 1e-3) << what;
        // Under show-all the whole design area is visible.
        EXPECT_EQ(director()->getVisibleSize(), Size(640, 1136)) << what;
        EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0)) << what;
        EXPECT_EQ(director()->getWinSize(), Size(640, 1136)) << what;
    }
}

TEST_F(DirectorTest, FramePointsMapToDesignCoordinates) {
    GLView* view = director()->getOpenGLView();
    view->setFrameSize(Size(720, 1136));  // 40 px bars left and right
    EXPECT_EQ(view->getViewName(), "test");
    // Frame y grows downwards and design y upwards. At scale 1 with a 40 pixel bar, x becomes x -
    // 40 and y becomes 1136 - y, so (680, 0) maps to (640, 1136).
    const struct {
        Vec2 frame, design;
    } cases[] = {
        {{40, 1136}, {0, 0}},       // bottom-left of the design area
        {{680, 0}, {640, 1136}},    // top-right
        {{360, 568}, {320, 568}},   // centre
        {{0, 0}, {-40, 1136}},      // in the bar: outside the design area
    };
    for (const auto& c : cases) EXPECT_EQ(view->frameToDesign(c.frame), c.design);
}

TEST_F(DirectorTest, SceneReplacementAndTimeRunOnFrames) {
    Scene* first = Scene::create();
    director()->runWithScene(first);
    // Running a scene only queues it; the next frame makes it current.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    frame(0.25f);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());
    Scene* second = Scene::create();
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first);
    frame(0.5f);
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(director()->getTotalFrames(), 2u);
    // The total is the sum of the steps passed in, 0.25 + 0.5, and not wall-clock time. Both steps
    // are exact in binary.
    EXPECT_DOUBLE_EQ(director()->getTotalTime(), 0.75);
}

TEST_F(DirectorTest, ResetStartsFresh) {
    Layer* layer = runLayer();
    // Ten seconds is long enough for the action to be still running when the reset comes.
    layer->runAction(MoveBy::create(10, Vec2(1, 0)));
    layer->scheduleUpdate();
    director()->getEventDispatcher()->addCustomEventListener("e", [](EventCustom*) {});
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    // Stopped on purpose, so that the check for a running animation after the reset proves it was
    // restored.
    director()->stopAnimation();
    director()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(director()->getRenderer(), nullptr);
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director()->getEventDispatcher()->getCustomListenerCount("e"), 0u);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
    // The fresh director still runs actions.
    SetUp();
    Layer* again = runLayer();
    again->runAction(MoveBy::create(1, Vec2(10, 0)));
    frame(0.5f);
    // Half of the one-second move has passed, so x is half of 10.
    EXPECT_EQ(again->getPositionX(), 5);
}

TEST_F(DirectorTest, ResetKeepsTheServicesButDropsWhatWasQueued) {
    // The pointers are taken before the reset to show that the same objects serve afterwards, so
    // code that holds them need not fetch them again.
    Scheduler* scheduler = director()->getScheduler();
    EventDispatcher* events = director()->getEventDispatcher();
    ActionManager* actions = director()->getActionManager();
    bool ran = false;
    // Queued work waits for a frame. None runs before the reset, and the frame at the end shows
    // that the function was dropped and not merely delayed.
    scheduler->performFunctionInMainThread([&] { ran = true; });
    events->dispatchTouchBegan(Vec2(1, 1));
    events->setTouchEnabled(false);
    director()->reset();
    EXPECT_EQ(director()->getScheduler(), scheduler);
    EXPECT_EQ(director()->getEventDispatcher(), events);
    EXPECT_EQ(director()->getActionManager(), actions);
    EXPECT_FALSE(events->isTouchInProgress());
    EXPECT_TRUE(events->isTouchEnabled());
    SetUp();
    frame();
    EXPECT_FALSE(ran);
}

TEST_F(DirectorTest, DrawSceneWithoutASceneStillFramesTheCapture) {
    RecordingRenderer renderer;
    // The renderer is passed in directly, so nothing has to be attached to the director. The frame
    // is begun even though there is no scene to visit.
    director()->drawScene(&renderer);
    EXPECT_EQ(renderer.frames, 1);
    EXPECT_TRUE(renderer.fills.empty());
}

}  // namespace
