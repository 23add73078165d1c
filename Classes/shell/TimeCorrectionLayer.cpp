#include "TimeCorrectionLayer.h"

#include "EntityManager.h"
#include "GameApplication.h"
#include "PlayerState.h"
#include "SingleButtonDialog.h"
#include "TimeManager.h"
#include "UiUtils.h"
#include "UserWaitingLayer.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"

namespace {

PlayerState* player() { return EntityManager::getInstance().get_player_state(); }
TimeManager* gameClock() { return EntityManager::getInstance().get_time_manager(); }

}  // namespace

TimeCorrectionLayer* TimeCorrectionLayer::create() { return engine::createHelper<TimeCorrectionLayer>(); }

TimeCorrectionLayer::~TimeCorrectionLayer() { removeListeners(); }

bool TimeCorrectionLayer::init() {
    if (!LayerColor::initWithColor(engine::Color4B(0, 0, 0, 255))) return false;
    Qel::UiUtils::modalSetting(this, -1, false);
    setOpacity(128);
    addWaitingLayer(0);
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    success_listener = events->addCustomEventListener(TimeManager::NOTICE_CORRECT_CURRENT_TIME,
                                                      [this](engine::EventCustom*) { succedCorrectTimer(); });
    success_listener->retain();
    fail_listener = events->addCustomEventListener(TimeManager::NOTICE_CORRECT_CURRENT_TIME_FAIL,
                                                   [this](engine::EventCustom*) { failedCorrectTimer(); });
    fail_listener->retain();
    gameClock()->correctCurrentTime();
    return true;
}

void TimeCorrectionLayer::addWaitingLayer(double minimumSeconds) {
    UserWaitingLayer* waiting = UserWaitingLayer::create(0, minimumSeconds);
    if (!waiting) return;
    waiting->setTag(WAITING_LAYER_TAG);
    addChild(waiting);  // keeps its own depth above everything on the overlay
    waiting->start();
}

// Only this overlay's own listeners go: one laid after it keeps its own.
void TimeCorrectionLayer::removeListeners() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    for (engine::EventListenerCustom** listener : {&success_listener, &fail_listener}) {
        if (!*listener) continue;
        events->removeEventListener(*listener);
        (*listener)->release();
        *listener = nullptr;
    }
}

void TimeCorrectionLayer::onExitTransitionDidStart() {
    LayerColor::onExitTransitionDidStart();
    player()->set_correcting_time(false);
    removeListeners();
    if (finished) return;
    // Gone before the time was read again (its scene was replaced): the screen that follows
    // gets an overlay of its own on the next frame.
    finished = true;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
        if (!player()->get_correcting_time()) GameApplication::addTimeCorrectionLayer();
    });
}

void TimeCorrectionLayer::succedCorrectTimer() {
    finished = true;
    gameClock()->start();
    // Time away is made up from the pause time; none was remembered while the clock had
    // never been set.
    if (player()->get_pause_aplication_time() > 0) player()->set_pause_aplication(true);
    player()->set_correcting_time(false);
    removeFromParentAndCleanup(true);
}

void TimeCorrectionLayer::failedCorrectTimer() {
    const Qel::Response response = gameClock()->getServerResponse(TimeManager::CORRECT_TIMER);
    SingleButtonDialog* dialog = SingleButtonDialog::create(response.message, 1, [this] {
        addWaitingLayer(RETRY_MINIMUM_SECONDS);
        gameClock()->correctCurrentTime();
    });
    if (dialog) addChild(dialog, z_order.getModalCurrent());
    if (auto* waiting = dynamic_cast<UserWaitingLayer*>(getChildByTag(WAITING_LAYER_TAG))) waiting->abort();
}
