/*
 * Sets up the view, design size and boot scene at launch, then pairs each move to the background
 * with the return from it. The design size is worked out from the view's frame, so a view must
 * exist before initScreenSize runs. The clock is stopped, and the correction overlay added on
 * return, only for a player whose first initialisation has succeeded. The player's correcting flag
 * keeps a second overlay from being laid over a running correction.
 */
#include "GameApplication.h"

#include "AdsUtils.h"
#include "EntityManager.h"
#include "GameInitializeScene.h"
#include "PlayerState.h"
#include "SocialUtils.h"
#include "SoundUtils.h"
#include "TimeCorrectionLayer.h"
#include "TimeManager.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace {

// The frame of a view the game makes itself (a host normally hands over its own).
const engine::Size DEFAULT_FRAME_SIZE(720, 1280);

PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

}  // namespace

GameApplication::GameApplication() = default;
GameApplication::~GameApplication() = default;

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::Application::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    auto* director = engine::Director::getInstance();
    if (!director->getOpenGLView()) {
        director->setOpenGLView(engine::GLView::createWithFrameSize("My Game", DEFAULT_FRAME_SIZE));
    }
    initScreenSize();
    director->setAnimationInterval(FRAME_INTERVAL);
    Qel::AdsUtils::getInstance().configureVideoAds();
    Qel::SocialUtils::loginRankingSystem();
    Qel::SoundUtils::getInstance().init();
    // Without a boot scene nothing is run, yet the launch still reports success.
    if (engine::Scene* boot = GameInitializeScene::createScene()) director->runWithScene(boot);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    // The frames stop, and with them the retry of the saves the file refused: one more try
    // now, before the system may end the game in the background.
    _saveData.writeKeptSaves();
    engine::Director::getInstance()->stopAnimation();
    Qel::SoundUtils::getInstance().pauseBackgroundMusic();
    // During the first initialisation the clock is left alone; drawing and music have already been
    // paused by then.
    if (!player()->firstInitializeIsSucceed()) return;
    TimeManager* clock = EntityManager::getInstance().get_time_manager();
    clock->stop();
    clock->backupPauseTime();
}

void GameApplication::applicationWillEnterForeground() {
    // The overlay is attached before startAnimation below, so the first frame drawn after the
    // return already shows it.
    if (player()->firstInitializeIsSucceed() && !player()->get_correcting_time()) addTimeCorrectionLayer();
    if (Qel::SocialUtils::canGivingIncentivePermit()) Qel::SocialUtils::givingIncentivePermit();
    engine::Director::getInstance()->startAnimation();
    Qel::SoundUtils::getInstance().resumeBackgroundMusic();
}

bool GameApplication::addTimeCorrectionLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // While a transition runs, the running scene is the transition itself, which is gone when it
    // ends; the incoming scene is the one that stays.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) scene = transition->getInScene();
    if (!scene) return false;
    // The first child is the scene's camera, the second its main layer.
    engine::Node* parent = scene->getChildrenCount() > 1 ? scene->getChildren().at(1) : scene;
    TimeCorrectionLayer* overlay = TimeCorrectionLayer::create();
    if (!overlay) return false;
    parent->addChild(overlay, TIME_CORRECTION_LAYER_ORDER);
    if (overlay->getParent() != parent) return false;
    // Set only once the overlay is attached. Set earlier, a failed attempt would make later
    // returns skip the correction.
    player()->set_correcting_time(true);
    return true;
}

void GameApplication::initScreenSize() { initScreenSizeForAndroid(); }

void GameApplication::initScreenSizeForAndroid() {
    // A 768 x 1024 frame has ratio 1.33 and gets 640 x 960; a 1080 x 1728 frame has ratio 1.6 and
    // gets 640 x 1024. SHOW_ALL keeps the proportions and leaves bars where frame and design
    // differ.
    const float height = getAspectRatio() <= MAX_NORMAL_ASPECT_RATIO ? DESIGN_HEIGHT : getDisplayHeight();
    engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(DESIGN_WIDTH, height,
                                                                             engine::ResolutionPolicy::SHOW_ALL);
}

float GameApplication::getAspectRatio() {
    const engine::Size frame = engine::Director::getInstance()->getOpenGLView()->getFrameSize();
    return frame.height / frame.width;
}

float GameApplication::getDisplayHeight() {
    const float height = DESIGN_WIDTH * getAspectRatio();
    // A 1080 x 2400 frame would give 640 x 2.22 = 1422, which is cut to 1136, leaving bars above
    // and below.
    return height > MAX_DESIGN_HEIGHT ? MAX_DESIGN_HEIGHT : height;
}
