/*
 * Keeps the game clock: a server reading is the base, and frame time is added to it while the
 * update is scheduled. Both kinds of request run through requestServerTime() and readResponse()
 * and end in an event for success or failure. A successful correction starts the clock itself;
 * after a first reading, start() still has to be called. Lives are not stored as a number but
 * worked out from recover_time, the moment when all of them are back, so time away counts without
 * extra work.
 */
#include "TimeManager.h"

#include <cmath>
#include <cstdlib>

#include "EntityManager.h"
#include "PlayerState.h"
#include "UrlParam.h"
#include "WebUtils.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"

namespace {

PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

void dispatch(const std::string& eventName) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

}  // namespace

TimeManager::~TimeManager() { engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

void TimeManager::initTimer() { requestServerTime(INIT_TIMER); }

void TimeManager::correctCurrentTime() { requestServerTime(CORRECT_TIMER); }

Qel::Response TimeManager::getServerResponse(int kind) const {
    return kind == CORRECT_TIMER ? correct_response : init_response;
}

void TimeManager::requestServerTime(int kind) {
    // The clock lives as long as its owner, that is until the process ends.
    Qel::WebUtils::post(UrlParam::GET_GMT_DATE, "", [this, kind](const Qel::Response& response) {
        onServerTime(kind, response);
    });
}

void TimeManager::onServerTime(int kind, const Qel::Response& response) {
    if (kind == CORRECT_TIMER) {
        handleCorrectTimer(response);
    } else {
        handleInitTimer(response);
    }
}

bool TimeManager::readResponse(int kind, const Qel::Response& response) {
    (kind == CORRECT_TIMER ? correct_response : init_response) = response;
    // The reply is stored before this test, so getServerResponse() can give the message of a
    // failure too. The clock keeps its old time then.
    if (!response.is_success) return false;
    // A usable reply is digits only, within 64 bits, blanks around them aside.
    now_time = static_cast<double>(std::strtoll(response.body.c_str(), nullptr, 10));
    // Set together with now_time, so that update() measures from the new base even when the
    // server's time is behind the old one.
    now_time_sec = static_cast<int64_t>(std::floor(now_time));
    time_set = true;
    return true;
}

void TimeManager::handleInitTimer(const Qel::Response& response) {
    if (!readResponse(INIT_TIMER, response)) {
        dispatch(NOTICE_INIT_TIMER_FAIL);
        return;
    }
    PlayerState* state = player();
    // Loaded before success is announced, so that listeners can count the lives at once.
    recover_time = state->get_recover_life_time();
    const auto now = static_cast<int64_t>(std::floor(now_time));
    state->updateCurrentTime(now);
    // A new player: the first meat is due at once.
    if (state->get_next_gush_time() == 0) state->updateNextGushTime(now);
    dispatch(NOTICE_INIT_TIMER_SUCCESS);
}

void TimeManager::handleCorrectTimer(const Qel::Response& response) {
    if (!readResponse(CORRECT_TIMER, response)) {
        dispatch(NOTICE_CORRECT_CURRENT_TIME_FAIL);
        return;
    }
    player()->updateCurrentTime(static_cast<int64_t>(std::floor(now_time)));
    // A correction always restarts the clock, even when the overlay that asked for it has
    // gone meanwhile (a scene change): otherwise no time would pass until the next trip to
    // the background.
    start();
    dispatch(NOTICE_CORRECT_CURRENT_TIME);
}

void TimeManager::start() {
    // Registered with this object as the target, by which stop(), isRunning() and the destructor
    // find the update again.
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                                    [this](float dt) { update(dt); });
}

void TimeManager::stop() { engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool TimeManager::isRunning() const {
    return engine::Director::getInstance()->getScheduler()->isUpdateScheduled(const_cast<TimeManager*>(this));
}

void TimeManager::backupPauseTime() {
    // Before the first server reading there is no real time to remember.
    if (!time_set) return;
    player()->set_pause_aplication_time(now_time_sec);
}

void TimeManager::update(float dt) {
    now_time += dt;
    const auto whole = static_cast<int64_t>(std::floor(now_time));
    // Work is done only when a new whole second is reached: 1000.4 plus 0.3 returns here, another
    // 0.4 gives 1001. A long frame may skip several seconds but sends one event, so listeners must
    // not count events as seconds.
    if (whole <= now_time_sec) return;
    now_time_sec = whole;
    player()->updateCurrentTime(now_time_sec);
    dispatch(NOTICE_TIME_SEC_UPDATE);
}

int64_t TimeManager::getLifeCount() const {
    if (now_time_sec >= recover_time) return MAX_LIFE;
    // Rounding down leaves out a life that is only partly recovered: with 1.5 times
    // LIFE_RECOVER_SEC to go, the count is MAX_LIFE - 2. It can fall below zero if recover_time
    // lies far enough ahead.
    return static_cast<int64_t>(
        std::floor(static_cast<double>(MAX_LIFE) -
                   static_cast<double>(recover_time - now_time_sec) / static_cast<double>(LIFE_RECOVER_SEC)));
}

bool TimeManager::canRunOtosu() const { return getLifeCount() > 0; }

int64_t TimeManager::obtainTimeSecRequiredToRecover() const {
    // This is the time until all lives are back, not until the next one.
    const int64_t left = recover_time - now_time_sec;
    return left > 0 ? left : 0;
}

void TimeManager::consumeOneLife() {
    // With lives missing, the end moves one span later and the progress already made is kept. With
    // all lives there, recover_time may be long past, so the span starts from now. Whether a life
    // is left is not asked here; canRunOtosu() tells that.
    saveRecoverTime(getLifeCount() < MAX_LIFE ? recover_time + LIFE_RECOVER_SEC : now_time_sec + LIFE_RECOVER_SEC);
}

void TimeManager::addOneLife() {
    // With at most one life missing, recovery ends now. Otherwise it ends one span earlier: 2.5
    // spans left become 1.5, which raises the count from MAX_LIFE - 3 to MAX_LIFE - 2.
    saveRecoverTime(getLifeCount() >= MAX_LIFE - 1 ? now_time_sec : recover_time - LIFE_RECOVER_SEC);
}

void TimeManager::saveRecoverTime(int64_t t) {
    recover_time = t;
    player()->updateRecoverLifeTime(t);
}

int64_t TimeManager::getDisplayVideoAdsTimeInterval() const {
    return now_time_sec - player()->get_display_ads_dialog_time();
}

bool TimeManager::displayVideoAdsDialogPermitOk() const {
    // In whole seconds this means at least VIDEO_ADS_INTERVAL_SEC.
    return getDisplayVideoAdsTimeInterval() > VIDEO_ADS_INTERVAL_SEC - 1;
}

void TimeManager::updateDisplayVideoAdsTimeInterval() {
    player()->updateDisplayAdsDialogTime(static_cast<int64_t>(std::floor(now_time)));
}

// Counts day boundaries, not elapsed time: from one second before a multiple of DAY_SEC to that
// multiple gives 1. A later t can give a negative result, which the checks below treat as no new
// day.
int64_t TimeManager::differenceOfDate(int64_t t) const { return now_time_sec / DAY_SEC - t / DAY_SEC; }

bool TimeManager::isDifferenceOfDateByShare() const {
    return differenceOfDate(player()->get_share_and_getrice_time()) > 0;
}

void TimeManager::saveShareAndGetriceTime() { player()->updateShareAndGetRiceTime(now_time_sec); }

bool TimeManager::isDifferenceOfDateByJourney() const {
    return differenceOfDate(player()->get_watch_videoads_and_getjourney_time()) > 0;
}

void TimeManager::saveWatchVideoadsAndJourneyTime() {
    player()->updateWatchVideoadsAndGetJourneyTime(now_time_sec);
}
