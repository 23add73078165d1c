// Start-up and the trips to the background and back: the design size, what each handler
// stops and restarts, and the time-correction overlay with its failures and scene changes.
#include "clock_support.h"

#include "GameApplication.h"
#include "GameData.h"
#include "GameInitializeScene.h"
#include "HeldLock.h"
#include "SaveDataTransaction.h"
#include "SceneManager.h"
#include "SingleButtonDialog.h"
#include "SocialUtils.h"
#include "TimeCorrectionLayer.h"
#include "UserWaitingLayer.h"
#include "WebUtils.h"
#include "engine/Button.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

namespace shell_tests {
namespace {

// A fixed server time in whole seconds; the cases write later replies and expected clock readings
// as offsets from it, such as T + 2 or T + 180.
constexpr int64_t T = 1700000000;

// Puts the application under test and a tappable screen on top of ShellTest. The base's server and
// harness are constructed before app and destroyed after it, so app's handlers can rely on both
// for the whole of a case.
class LifecycleTest : public ShellTest {
protected:
    // A running screen: a scene whose main layer holds a button that counts its taps.
    engine::Scene* runScreen(const std::string& name = "Screen") {
        engine::Scene* scene = SceneManager::createStandInScene(name);
        auto* button = engine::ui::Button::create();
        // The button is given its size by hand, since it is created without an image. Its
        // position, (320, 480), is also the point that the failed-correction case taps by
        // coordinates, so the two must stay in step.
        button->setContentSize(engine::Size(200, 200));
        button->setPosition(engine::Vec2(320, 480));
        button->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED) ++screenTaps;
        });
        // Child 0 of a scene is its camera and child 1 the main layer, the same position that
        // mainLayerName() reads.
        scene->getChildren().at(1)->addChild(button, 0, 77);
        screenButton = button;
        engine::Director::getInstance()->runWithScene(scene);
        // One frame puts the scene on screen, so that shownScene() finds it when the case goes on.
        harness.frame();
        return scene;
    }
    // Looks in the incoming scene during a transition, so an overlay left on the outgoing scene is
    // not counted.
    static size_t overlays() { return nodesOf<TimeCorrectionLayer>(shownScene()).size(); }
    void registeredPlayer() {
        loadCommonSheets();
        makeDatabases("uuid, id, bring_up_now", "'u', 8, 1");
        // The pause fields are cleared after makeDatabases(), which replaces the player with a
        // fresh one and re-reads the row; cleared earlier, the values would be lost.
        player()->set_pause_aplication_time(0);
        player()->set_pause_aplication(false);
    }

    GameApplication app;
    int screenTaps = 0;
    // Points at the button of the latest runScreen() call and is not owned here, so it may be used
    // only while that scene lives. screenTaps, by contrast, keeps adding up across screens.
    engine::Node* screenButton = nullptr;
};

TEST_F(LifecycleTest, DesignSizeFollowsTheScreenRatio) {
    struct Case { float width, height, designHeight; };
    // The height is 640 x height / width, kept between 960 and 1136. For 800 x 1280 that is 640 x
    // 1.6 = 1024, used as it is; 768 x 1024 gives 853.3 and 1280 x 720 gives 360, both raised to
    // 960.
    const Case cases[] = {
        {720, 1280, 1136},   // 1.777...: 640 x ratio would be 1137.7
        {800, 1280, 1024},   // 1.6
        {768, 1024, 960},    // 1.333...
        {640, 960, 960},     // exactly 1.5
        {1080, 2400, 1136},  // taller still: capped
        {1280, 720, 960},    // wider than tall
    };
    auto* view = engine::Director::getInstance()->getOpenGLView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        view->setFrameSize(engine::Size(c.width, c.height));
        app.initScreenSize();
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 640);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, c.designHeight);
        EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::SHOW_ALL);
    }
}

TEST_F(LifecycleTest, LaunchSetsTheSurfaceAndFrameRateAndRunsTheBootScene) {
    app.initGLContextAttrs();
    const engine::GLContextAttrs attrs = engine::Application::getGLContextAttrs();
    // Checks the sum of the four channels, so a different split of the 32 bits would still pass.
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);

    auto* director = engine::Director::getInstance();
    // With the view taken away first, the one found after launch must have been put there by the
    // launch itself.
    director->setOpenGLView(nullptr);
    makeDatabases();
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "My Game");
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    harness.frame();
    EXPECT_NE(firstNodeOf<GameInitializeScene>(shownScene()), nullptr);
    EXPECT_TRUE(harness.hostCalls("configureVideoAds").empty());  // set-up hooks do nothing here
}

TEST_F(LifecycleTest, BeforeRegistrationTheHandlersOnlyStopAndRestartDrawingAndMusic) {
    makeDatabases();  // no player row
    runScreen();
    auto* director = engine::Director::getInstance();
    harness.backend().audio().playBackgroundMusic("sound/bgm/main.mp3", true);
    // Starts from a known 0, so that the check after the handler shows that no pause time was
    // remembered.
    player()->set_pause_aplication_time(0);

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(harness.backend().audio().isMusicPaused());
    EXPECT_EQ(player()->get_pause_aplication_time(), 0);

    app.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(harness.backend().audio().isMusicPaused());
    EXPECT_EQ(overlays(), 0u);
    EXPECT_FALSE(player()->get_correcting_time());
    // Runs a few frames before counting, to give a time request the chance to show up.
    harness.frames(3);
    EXPECT_EQ(server.count(StubServer::DATE), 0);
}

TEST_F(LifecycleTest, ForegroundPermitsAPendingShareRewardEvenWithoutAnOverlay) {
    makeDatabases();
    runScreen();
    // Both the reward type and the jump to the share page are saved before the return to the
    // foreground, which is what turns them into a permitted reward. There is no player row here,
    // so this cannot depend on a time correction.
    Qel::SocialUtils::saveIncentiveType(Qel::INCENTIVE_TYPE_AMAZING_RICE);
    Qel::SocialUtils::saveIncentiveJumpSns();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(Qel::SocialUtils::canGivingIncentive());
    EXPECT_EQ(overlays(), 0u);
}

TEST_F(LifecycleTest, BackgroundStopsTheClockOfARegisteredPlayerAndRemembersThePause) {
    registeredPlayer();
    runScreen();
    TimeManager* clock = EntityManager::getInstance().get_time_manager();
    setClock(*clock, T);
    clock->start();
    // 2.5 seconds after T the clock reads T + 2: it counts whole seconds, and the half is not
    // rounded up.
    harness.advance(2.5);
    player()->set_game_play_time(0);  // unsaved: the handler re-reads the row
    app.applicationDidEnterBackground();
    EXPECT_FALSE(clock->isRunning());
    EXPECT_EQ(player()->get_pause_aplication_time(), T + 2);
    EXPECT_EQ(player()->get_game_play_time(), T + 2);
}

// Saves kept back for another program's lock are written on the way to the background, where
// no frame runs the retry, once the lock is free; then the row is re-read as ever.
TEST_F(LifecycleTest, BackgroundWritesTheSavesKeptBackForALockThatIsFree) {
    registeredPlayer();
    runScreen();
    {
        // The lock lives only to the end of this block. The save made under it has to be kept
        // back, and the background handler below then finds the database free.
        testing_support::HeldLock lock(testing_support::HeldLock::WRITER);
        player()->set_virtual_money(77);
        player()->save();
        EXPECT_TRUE(app.getSaveData().hasKeptSaves());
    }
    // No frame runs between the lock's release and this call, so the write must come from the
    // handler. It must also precede the re-reading of the row, or the old amount would replace 77
    // in memory.
    app.applicationDidEnterBackground();
    EXPECT_FALSE(app.getSaveData().hasKeptSaves());
    EXPECT_EQ(testing_support::savedInt("SELECT virtual_money FROM player_state"), 77);
    EXPECT_EQ(player()->get_virtual_money(), 77);
}

TEST_F(LifecycleTest, OverlayGoesOnTheMainLayerOrTheSceneItselfOrTheIncomingScene) {
    registeredPlayer();
    // The 100 ms delay keeps the overlay up long enough to check its parent and order before the
    // reply removes it.
    server.answer(StubServer::DATE, std::to_string(T), 200, "text/plain", std::chrono::milliseconds(100));
    struct Case { const char* what; int shape; };
    for (const Case& c : {Case{"main layer", 0}, Case{"bare scene", 1}, Case{"transition", 2}}) {
        SCOPED_TRACE(c.what);
        // Cleared in each round, so that the true seen further down was set by this round's
        // overlay.
        player()->set_correcting_time(false);
        engine::Scene* expectedScene = nullptr;
        engine::Node* expectedParent = nullptr;
        if (c.shape == 0) {
            expectedScene = runScreen();
            expectedParent = expectedScene->getChildren().at(1);
        } else if (c.shape == 1) {
            // With the camera as its sole child, this scene has no main layer, and the overlay
            // falls back to the scene itself.
            expectedScene = engine::Scene::create();  // its camera only
            engine::Director::getInstance()->replaceScene(expectedScene);
            harness.frame();
            expectedParent = expectedScene;
        } else {
            runScreen("Old");
            expectedScene = SceneManager::createStandInScene("New");
            engine::Director::getInstance()->replaceScene(
                engine::TransitionSlideInL::create(0.5f, expectedScene));
            // Starts the slide without finishing it, so the running scene is the transition and
            // the overlay has to be placed in the scene coming in.
            harness.frame();
            expectedParent = expectedScene->getChildren().at(1);
        }
        ASSERT_TRUE(GameApplication::addTimeCorrectionLayer());
        auto* overlay = firstNodeOf<TimeCorrectionLayer>(expectedScene);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getParent(), expectedParent);
        EXPECT_EQ(overlay->getLocalZOrder(), GameApplication::TIME_CORRECTION_LAYER_ORDER);
        EXPECT_TRUE(player()->get_correcting_time());
        ASSERT_TRUE(harness.runUntil([&] { return nodesOf<TimeCorrectionLayer>(expectedScene).empty(); }));
        // Outlasts the 0.5 second slide, so the transition is over before the case ends.
        harness.advance(0.6);
    }
}

TEST_F(LifecycleTest, NoScreenMeansNoOverlayAndNoCorrectionUnderWay) {
    registeredPlayer();
    player()->set_correcting_time(false);
    // No scene is running, so there is nothing to attach the overlay to: the call reports false
    // and leaves the correcting flag down.
    EXPECT_FALSE(GameApplication::addTimeCorrectionLayer());
    EXPECT_FALSE(player()->get_correcting_time());
}

TEST_F(LifecycleTest, SuccessfulCorrectionRestartsTheClockAndLetsTheHomeScreenMakeUpTheTime) {
    registeredPlayer();
    runScreen();
    TimeManager* clock = EntityManager::getInstance().get_time_manager();
    setClock(*clock, T);
    app.applicationDidEnterBackground();
    ASSERT_EQ(player()->get_pause_aplication_time(), T);

    server.answer(StubServer::DATE, std::to_string(T + 180));
    app.applicationWillEnterForeground();
    // A second return while the first correction is still waiting must add neither an overlay nor
    // a request; the counts of 1 and 2 below depend on it.
    app.applicationWillEnterForeground();
    EXPECT_EQ(overlays(), 1u);
    // Nothing under the overlay can be touched.
    ASSERT_TRUE(harness.tap(screenButton));
    EXPECT_EQ(screenTaps, 0);
    ASSERT_TRUE(harness.runUntil([] { return overlays() == 0; }));
    EXPECT_EQ(server.count(StubServer::DATE), 2);  // the clock's setting, then one correction
    EXPECT_TRUE(clock->isRunning());
    EXPECT_TRUE(player()->get_pause_aplication());
    EXPECT_FALSE(player()->get_correcting_time());
    // The same tap now gets through, which shows that the overlay was what stopped the earlier
    // one.
    ASSERT_TRUE(harness.tap(screenButton));
    EXPECT_EQ(screenTaps, 1);
}

TEST_F(LifecycleTest, WithoutARememberedPauseTheCorrectionMakesUpNothing) {
    registeredPlayer();
    runScreen();
    server.answer(StubServer::DATE, std::to_string(T));
    // registeredPlayer() left the pause time at 0 and the background handler was not called, so
    // the correction succeeds without raising the flag that asks for lost time to be made up.
    app.applicationWillEnterForeground();
    ASSERT_TRUE(harness.runUntil([] { return overlays() == 0; }));
    EXPECT_FALSE(player()->get_pause_aplication());
}

TEST_F(LifecycleTest, FailedCorrectionShowsTheMessageAndRetriesUntilItSucceeds) {
    registeredPlayer();
    runScreen();
    server.answer(StubServer::DATE, "-9999");
    app.applicationWillEnterForeground();
    ASSERT_TRUE(harness.runUntil([] { return firstNodeOf<SingleButtonDialog>(shownScene()) != nullptr; }));
    // The same overlay stays through the failures and retries, so this pointer holds until the
    // successful reply removes it.
    auto* overlay = firstNodeOf<TimeCorrectionLayer>(shownScene());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(harness.allLabelTexts(firstNodeOf<SingleButtonDialog>(overlay)),
              std::vector<std::string>{Qel::WebUtils::_errors.at("-9999")});
    EXPECT_EQ(firstNodeOf<UserWaitingLayer>(overlay), nullptr);
    harness.tapAt(engine::Vec2(320, 480));  // on the screen's button, under the overlay
    EXPECT_EQ(screenTaps, 0);

    // A retry that fails again: "LOADING..." while waiting, gone at once with the failure.
    ASSERT_TRUE(harness.tap(firstNodeOf<engine::ui::Button>(firstNodeOf<SingleButtonDialog>(overlay))));
    auto* waiting = firstNodeOf<UserWaitingLayer>(overlay);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(harness.allLabelTexts(waiting), std::vector<std::string>{"LOADING..."});
    // These frames carry no game time, so the waiting layer has to go with the reply itself and
    // not after some timed delay.
    ASSERT_TRUE(deliverUntil(harness, [&] { return firstNodeOf<SingleButtonDialog>(overlay) != nullptr; }));
    EXPECT_EQ(firstNodeOf<UserWaitingLayer>(overlay), nullptr);

    server.answer(StubServer::DATE, std::to_string(T));
    ASSERT_TRUE(harness.tap(firstNodeOf<engine::ui::Button>(firstNodeOf<SingleButtonDialog>(overlay))));
    ASSERT_TRUE(harness.runUntil([] { return overlays() == 0; }));
    // One request from the return to the foreground, one from the retry that failed and one from
    // the retry that succeeded.
    EXPECT_EQ(server.count(StubServer::DATE), 3);
    EXPECT_TRUE(EntityManager::getInstance().get_time_manager()->isRunning());
    EXPECT_FALSE(player()->get_correcting_time());
}

TEST_F(LifecycleTest, SceneChangeBeforeTheReplyLaysANewOverlayAndTheClockStillRestarts) {
    registeredPlayer();
    runScreen("MainGameScene");
    TimeManager* clock = EntityManager::getInstance().get_time_manager();
    setClock(*clock, T);
    app.applicationDidEnterBackground();
    // The 150 ms delay keeps the first request unanswered while the scene is being changed.
    server.answer(StubServer::DATE, std::to_string(T + 120), 200, "text/plain", std::chrono::milliseconds(150));
    app.applicationWillEnterForeground();
    ASSERT_EQ(overlays(), 1u);
    SceneManager::replaceToOption();
    harness.frame(0.0f);  // the transition starts: the old overlay leaves with its scene
    EXPECT_EQ(mainLayerName(), "OptionScene");
    // Kept in a variable so that the checks below follow this one scene, whether or not its
    // transition has ended.
    auto* incoming = shownScene();
    EXPECT_EQ(nodesOf<TimeCorrectionLayer>(incoming).size(), 1u);
    EXPECT_TRUE(player()->get_correcting_time());
    ASSERT_TRUE(harness.runUntil([&] { return nodesOf<TimeCorrectionLayer>(incoming).empty(); }));
    EXPECT_TRUE(clock->isRunning());
    EXPECT_TRUE(player()->get_pause_aplication());
    EXPECT_FALSE(player()->get_correcting_time());
    harness.advance(1);
    // The three requests are the clock's setting, the first overlay's and the replacement
    // overlay's.
    EXPECT_TRUE(harness.runUntil([&] { return server.count(StubServer::DATE) == 3; }));
    // Further frames make sure that no overlay comes back once all three requests have been
    // counted.
    harness.frames(10);
    EXPECT_EQ(overlays(), 0u);
}

}  // namespace
}  // namespace shell_tests
