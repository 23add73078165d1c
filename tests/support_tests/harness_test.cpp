// The harness itself: what every game test relies on.
#include <gtest/gtest.h>

#include <fstream>

#include "Harness.h"
#include "TestPictures.h"
#include "engine/Button.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/ScrollView.h"
#include "engine/UserDefault.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Builds layer 1 holding button 7 holding label 8, the tags behind paths such as {1, 7, 8} in the
// tests. The listener keeps the raw pointer, so the counter must still exist whenever a touch is
// delivered.
Scene* sceneWithButton(int* endedCount) {
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    layer->setTag(1);
    scene->addChild(layer);
    auto* button = ui::Button::create();
    button->setContentSize(Size(100, 50));
    // The centre of the harness's default 640 x 960 design size; tests that touch by coordinates
    // rely on this point.
    button->setPosition(Vec2(320, 480));
    button->setTag(7);
    button->addTouchEventListener([endedCount](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) ++*endedCount;
    });
    layer->addChild(button);
    auto* label = Label::createWithSystemFont("ラベル", "", 24);
    label->setTag(8);
    button->addChild(label);
    return scene;
}

}  // namespace

// Walks through lookup, tapping and label reading on one scene.
TEST(Harness, FindsTapsAndReadsLabels) {
    Harness h;
    int ended = 0;
    Director::getInstance()->runWithScene(sceneWithButton(&ended));
    h.frame();
    Node* button = h.find({1, 7});
    ASSERT_NE(button, nullptr);
    // The layer is found but has no child 99; a path that breaks off gives null.
    EXPECT_EQ(h.find({1, 99}), nullptr);
    EXPECT_TRUE(h.tap(button));
    // No frame runs between the tap and this check, so the touch must be delivered within tap()
    // itself.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(h.tap(nullptr));
    EXPECT_EQ(Harness::labelText(h.find({1, 7, 8})), "ラベル");
    EXPECT_EQ(h.allLabelTexts(), std::vector<std::string>{"ラベル"});
    // A drag that leaves the button ends outside it: no press.
    h.touch({Vec2(320, 480), Vec2(600, 900)});
    // Still the 1 from the tap above.
    EXPECT_EQ(ended, 1);
}

TEST(Harness, TagPathsGoThroughScrollViews) {
    Harness h;
    int ended = 0;
    Scene* scene = sceneWithButton(&ended);
    auto* view = ui::ScrollView::create();
    view->setContentSize(Size(640, 400));
    auto* panel = Node::create();
    // The last argument is the tag, here 3; the view itself gets tag 2 below.
    view->addChild(panel, 0, 3);
    scene->getChildByTag(1)->addChild(view, 0, 2);
    Director::getInstance()->runWithScene(scene);
    h.frame();
    // The path goes straight from the view to the panel, with no step for whatever node holds the
    // view's content.
    EXPECT_EQ(h.find({1, 2, 3}), panel);
}

TEST(Harness, HeldTouchSpansFrames) {
    Harness h;
    int ended = 0;
    Director::getInstance()->runWithScene(sceneWithButton(&ended));
    h.frame();
    auto* button = static_cast<ui::Button*>(h.find({1, 7}));
    h.touchDown(Vec2(320, 480));
    EXPECT_TRUE(button->isHighlighted());
    h.advance(2);  // the finger stays down while the clock runs
    // Ten points sideways stays on the button, which is 100 wide, so lifting the finger there
    // still counts as a press.
    h.touchMove(Vec2(330, 480));
    EXPECT_EQ(ended, 0);
    h.touchUp(Vec2(330, 480));
    EXPECT_EQ(ended, 1);
}

// Draws three cases in one frame: a tinted sprite, a sprite clipped by a scroll view, and a layer
// seen through a stencil.
TEST(Harness, RecordingRendererTellsWhatEachNodeDrew) {
    Harness::Options options;
    // A root of its own lets the test write girl.png itself and know its exact size and path.
    options.resourceRoot = "temp";
    options.recordDrawing = true;
    Harness h(options);
    // The picture must be on disk before the sprites below are created from it.
    ASSERT_TRUE(testing_support::writeSquareWithHole(h.resourceRoot() + "girl.png", 10, 4));
    auto* scene = Scene::create();
    auto* tinted = Sprite::create("girl.png");
    tinted->setPosition(100, 100);
    tinted->setColor(Color3B(255, 0, 0));
    scene->addChild(tinted);
    auto* view = ui::ScrollView::create();
    view->setContentSize(Size(200, 100));
    view->setPosition(0, 200);
    auto* panel = Sprite::create("girl.png");
    view->addChild(panel);
    scene->addChild(view);
    auto* clip = ClippingNode::create(Sprite::create("girl.png"));
    clip->setAlphaThreshold(0.5f);
    auto* white = LayerColor::create(Color4B(255, 255, 255, 255), 10, 10);
    clip->addChild(white);
    scene->addChild(clip);
    Director::getInstance()->runWithScene(scene);
    h.frame();
    // Only frame() has drawn so far; runWithScene() adds no frame of its own.
    EXPECT_EQ(h.drawing().frames(), 1);

    const auto* picture = h.drawing().firstDrawOf(tinted);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->picture, h.resourceRoot() + "girl.png");
    EXPECT_EQ(picture->color, Color4B(255, 0, 0, 255));
    // The 10 x 10 picture is centred on (100, 100), so it starts at 100 - 5 = 95 on both axes.
    EXPECT_EQ(picture->bounds(), Rect(95, 95, 10, 10));
    EXPECT_FALSE(picture->clipped);
    const auto* inView = h.drawing().firstDrawOf(panel);
    ASSERT_NE(inView, nullptr);
    ASSERT_TRUE(inView->clipped);
    // The clip is the view's own rectangle in world space, whatever the size of the panel inside
    // it.
    EXPECT_EQ(inView->clip, Rect(0, 200, 200, 100));
    const auto* silhouette = h.drawing().firstDrawOf(white);
    ASSERT_NE(silhouette, nullptr);
    ASSERT_EQ(silhouette->stencils.size(), 1u);
    EXPECT_FLOAT_EQ(silhouette->stencils[0].alphaThreshold, 0.5f);
    // The stencil's sprite shows up here by its path, because pictures drawn while a stencil is
    // being made are not recorded as draws.
    EXPECT_EQ(silhouette->stencils[0].pictures, std::vector<std::string>{h.resourceRoot() + "girl.png"});
    EXPECT_EQ(h.drawing().drawsOf(clip->getStencil()).size(), 0u) << "the stencil paints nothing";
    // Comparing addresses shows that drawNow() draws into the same recorder and returns it, not a
    // copy.
    EXPECT_EQ(&h.drawNow(), &h.drawing());
    // The second frame comes from drawNow() alone, without a step of the clock.
    EXPECT_EQ(h.drawing().frames(), 2);
}

TEST(Harness, AdvanceCountsWholeFramesOfTheVirtualClock) {
    Harness h;
    Director::getInstance()->runWithScene(Scene::create());
    // Taking the difference leaves out any frames counted before this point.
    const auto before = Director::getInstance()->getTotalFrames();
    h.advance(1.5);
    // 1.5 s at 30 frames a second is 45 frames.
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - before, 45u);
}

TEST(Harness, CapturesLogAndHostCalls) {
    Harness h;
    engine::log("hello %d", 42);
    EXPECT_TRUE(h.logContains("hello 42"));
    h.clearLog();
    EXPECT_FALSE(h.logContains("hello"));

    // Registers the answer first, so that the call below finds a method to run.
    h.answerHost("org/game/AppActivity", "getAppVersion", "()Ljava/lang/String;", Value("1.2.3"));
    EXPECT_EQ(NativeBridge::callStaticStringMethod("org/game/AppActivity", "getAppVersion", "()Ljava/lang/String;"),
              "1.2.3");
    // Nothing answers this one, yet the call is still recorded, with found set to false; that
    // makes two calls in all.
    NativeBridge::callStaticVoidMethod("org/game/AppActivity", "missing", "()V");
    ASSERT_EQ(h.hostCalls().size(), 2u);
    EXPECT_TRUE(h.hostCalls("getAppVersion").at(0).found);
    EXPECT_FALSE(h.hostCalls("missing").at(0).found);
}

// The inner block ends the first harness before the second is made, so its destructor has reset
// the singletons by then.
TEST(Harness, EachHarnessStartsFresh) {
    std::string firstDir;
    {
        Harness h;
        firstDir = h.writablePath();
        UserDefault::getInstance()->setIntegerForKey("k", 5);
        // Saves the value, so the check below covers stored settings as well as those in memory.
        UserDefault::getInstance()->flush();
        h.answerHost("C", "m", "()V");
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), firstDir);
    }
    Harness h;
    EXPECT_NE(h.writablePath(), firstDir);
    // 0 is what a key that was never set gives, so the 5 from the first harness has not carried
    // over.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("k"), 0);
    EXPECT_TRUE(h.hostCalls().empty());
    // The host method registered by the first harness must be gone too, not just its recorded
    // calls.
    EXPECT_FALSE(NativeBridge::getInstance()->getMethodInfo("C", "m", "()V"));
}

TEST(Harness, TemporaryResourceRootIsSearched) {
    Harness::Options options;
    options.resourceRoot = "temp";
    Harness h(options);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the lookup.
    std::ofstream(h.resourceRoot() + "a.txt") << "x";
    EXPECT_EQ(FileUtils::getInstance()->fullPathForFilename("a.txt"), h.resourceRoot() + "a.txt");
    EXPECT_NE(h.resourceRoot(), Harness::shippedResourceRoot());
}
