/*
 * Changes the player's values and stores them through PlayerStateSaveDao. Most changing methods
 * set a field and then call save(), while the NonSave ones leave that to the caller. Registration
 * runs from createSaveData() through createPlayer() to onCreatePlayerResponse(), which announces
 * the result as a custom event. The gush methods share _game_play_time as their clock and
 * _next_gush_time as the moment it must reach.
 */
#include "PlayerState.h"

#include <cstdio>

#include "CryptUtils.h"
#include "DatabaseUtils.h"
#include "MathUtils.h"
#include "PlayerStateSaveDao.h"
#include "SocialUtils.h"
#include "SystemUtils.h"
#include "UrlParam.h"
#include "WebUtils.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace {

void dispatch(const std::string& eventName) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

}  // namespace

void PlayerState::init() { load(); }

void PlayerState::load() {
    PlayerStateSaveDao dao;
    dao.select(*this);
}

void PlayerState::save() {
    PlayerStateSaveDao dao;
    dao.update(*this);
}

bool PlayerState::firstInitializeIsSucceed() {
    if (!Qel::DatabaseUtils::isExistPlayerStateSaveData()) return false;
    load();
    // -1 is the id before registration, so a row whose registration did not finish is loaded but
    // still gives false.
    return _id != -1;
}

void PlayerState::createSaveData() {
    // The uuid must be set before the insert, as later saves leave that column out. Inserting
    // before the request also means the row is there for save() to update when the id arrives.
    set_uuid(Qel::CryptUtils::generateUuid());
    {
        PlayerStateSaveDao dao;
        dao.insert(*this);
    }
    createPlayer();
}

void PlayerState::createPlayer() {
    if (_uuid.empty()) {
        // The row could not be read: a registration now would give the server a player we
        // could never name again.
        engine::log("[PlayerState::createPlayer()] no uuid, registration not sent");
        Qel::Response failed;
        failed.message = Qel::WebUtils::EMPTY_RESPONSE_MESSAGE;
        // Reported on a later frame, as a reply would be.
        engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [this, failed] { onCreatePlayerResponse(failed); });
        return;
    }
    // Each value is encoded on its own; a raw & or = inside one would break the pairs apart.
    const std::string body = "uuid=" + Qel::WebUtils::encodeFormValue(_uuid) +
                             "&version=" + Qel::WebUtils::encodeFormValue(Qel::SystemUtils::getAppVersionn()) +
                             "&os=" + Qel::WebUtils::encodeFormValue(Qel::SystemUtils::getPlatform()) +
                             "&lang=" + Qel::WebUtils::encodeFormValue(Qel::SystemUtils::getLanguage());
    Qel::WebUtils::post(UrlParam::CREATE_PLAYER, body,
                        [this](const Qel::Response& response) { onCreatePlayerResponse(response); });
}

void PlayerState::onCreatePlayerResponse(const Qel::Response& response) {
    // Stored before any event goes out, so a listener can read the message through
    // get_create_player_response().
    _create_player_response = response;
    if (response.is_success) {
        // The parser accepts only digits within 64 bits, blanks around them aside.
        set_id(std::stoll(response.body));
        // Saved before the success event, so listeners find the id already in place.
        save();
        dispatch(NOTICE_CREATE_PLAYER_SUCCESS);
    } else {
        dispatch(NOTICE_CREATE_PLAYER_FAIL);
    }
}

void PlayerState::addWomenPower(int64_t d) {
    addWomenPowerNonSave(d);
    save();
}

void PlayerState::addVirtualMoney(int64_t d) {
    addVirtualMoneyNonSave(d);
    save();
}

void PlayerState::subtractVirtualMoney(int64_t d) {
    // Uses the same helper as the add methods with the amount negated, so d is given as a positive
    // number.
    _virtual_money = Qel::MathUtils::sumAndMinusToZero<int64_t>(_virtual_money, -d);
    save();
}

void PlayerState::addBringUpCount(int n) {
    _bring_up_count += n;
    save();
}

void PlayerState::addEvolutionCount(int n) {
    _evolution_count += n;
    save();
}

void PlayerState::bringUpStart() {
    // Set before addBringUpCount(), whose save() then writes the flag and the count together. In
    // the opposite order the flag would stay unsaved.
    _bring_up_now = 1;
    addBringUpCount(1);
}

// Clears the points, the rank and the hajime evolution state in one write. Money, girl, stage,
// counters and times are kept.
void PlayerState::resetByDecisiveBattle() {
    _vitality = 0;
    _intelligence = 0;
    _beauty = 0;
    _women_power = 0;
    _rank = 0;
    _women_power_at_hajime_evolution = 0;
    _already_hajime_evolution = 0;
    save();
}

void PlayerState::updateRecoverLifeTime(int64_t t) {
    _recover_life_time = t;
    save();
}

void PlayerState::updateCurrentTime(int64_t t) {
    _game_play_time = t;
    save();
}

void PlayerState::updateDisplayAdsDialogTime(int64_t t) {
    _display_ads_dialog_time = t;
    save();
}

void PlayerState::updateShareAndGetRiceTime(int64_t t) {
    _share_and_getrice_time = t;
    save();
}

void PlayerState::updateWatchVideoadsAndGetJourneyTime(int64_t t) {
    _watch_videoads_and_getjourney_time = t;
    save();
}

void PlayerState::updateNextVisitMenTime(int64_t t) {
    _next_visit_men_time = t;
    save();
}

void PlayerState::updateNextGushTime(int64_t t) {
    _next_gush_time = t;
    save();
}

void PlayerState::updateGirl(const std::string& code) {
    _girl_code = code;
    save();
}

void PlayerState::changeCurrentStage(const std::string& code) {
    _current_stage = code;
    save();
}

void PlayerState::unlockMeatMaxNumber(int n) {
    _meat_max_number = n;
    save();
}

void PlayerState::changeSoundState() {
    // 0 becomes 1, and every other value becomes 0.
    _sound_on = _sound_on == 0 ? 1 : 0;
    save();
}

void PlayerState::reviewed() {
    _reviewed = 1;
    save();
}

void PlayerState::denyReview() {
    _deny_review = 1;
    save();
}

void PlayerState::doneUnlockTutorial() {
    _tutorial_unlock_done = 1;
    save();
}

void PlayerState::doneGrillTutorial() {
    _tutorial_grill_done = 1;
    save();
}

void PlayerState::doneJourneyTutorial() {
    _tutorial_journey_done = 1;
    save();
}

void PlayerState::doneTvTutorial() {
    _tutorial_tv_done = 1;
    save();
}

void PlayerState::completeHajimeEvolution() {
    _already_hajime_evolution = 1;
    save();
}

void PlayerState::countUpGushMeat() {
    _gush_meat_counter_tmp += 1;
    save();
}

void PlayerState::resetGushMeatCounterTmp() {
    _gush_meat_counter_tmp = 0;
    save();
}

// Makes the next time equal to the clock, so canGushMeat() is true at once.
void PlayerState::resetNextGushTime() { updateNextGushTime(_game_play_time); }

// Counts from the clock, not from the earlier target: at play time 1000 the target is 1060,
// however often this is called.
void PlayerState::addOneMinutesToNextGushTime() { updateNextGushTime(_game_play_time + 60); }

void PlayerState::addAnySecToNextGushTime(int64_t s) { updateNextGushTime(_game_play_time + s); }

void PlayerState::addWomenPowerNonSave(int64_t d) {
    // A zero change leaves the total untouched, but addWomenPower() still saves afterwards.
    if (isPointZero(static_cast<double>(d))) return;
    _women_power = Qel::MathUtils::sumAndMinusToZero<int64_t>(_women_power, d);
}

void PlayerState::addVitalityPointNonSave(int64_t d) {
    if (isPointZero(static_cast<double>(d))) return;
    _vitality = Qel::MathUtils::sumAndMinusToZero<int64_t>(_vitality, d);
}

void PlayerState::addIntelligencePointNonSave(int64_t d) {
    if (isPointZero(static_cast<double>(d))) return;
    _intelligence = Qel::MathUtils::sumAndMinusToZero<int64_t>(_intelligence, d);
}

void PlayerState::addBeautyPointNonSave(int64_t d) {
    if (isPointZero(static_cast<double>(d))) return;
    _beauty = Qel::MathUtils::sumAndMinusToZero<int64_t>(_beauty, d);
}

void PlayerState::addWomenPowerAtHajimeEvolutionNonSave(int64_t d) {
    if (isPointZero(static_cast<double>(d))) return;
    _women_power_at_hajime_evolution = Qel::MathUtils::sumAndMinusToZero<int64_t>(_women_power_at_hajime_evolution, d);
}

// Has no zero check, unlike the point methods; the sum goes straight through the helper.
void PlayerState::addVirtualMoneyNonSave(int64_t d) {
    _virtual_money = Qel::MathUtils::sumAndMinusToZero<int64_t>(_virtual_money, d);
}

void PlayerState::addPreyCountNonSave(int n) { _prey_count += n; }

// A nonzero 64-bit integer does not turn into 0 as a double, so the exact comparison suits the
// whole-number changes passed here.
bool PlayerState::isPointZero(const double& value) const { return value == 0; }

bool PlayerState::canGushMeat() const { return _game_play_time >= _next_gush_time; }

// Uses >= so that a counter already past the limit also counts as full.
bool PlayerState::isMaxGushMeatCounterTmp() const { return _gush_meat_counter_tmp >= _meat_max_number; }

std::string PlayerState::getInquiryId() const {
    // Unsigned arithmetic gives the two's-complement form without overflowing.
    const unsigned long long inquiry = 1000000000ULL - static_cast<unsigned long long>(_id);
    // A 64-bit value needs at most 16 hex digits and the terminator, so 32 is enough.
    char text[32];
    std::snprintf(text, sizeof text, "%llx", inquiry);
    return text;
}

std::string PlayerState::getSoundStateFileName() const {
    return _sound_on != 0 ? "button_sound1.png" : "button_sound2.png";
}

void PlayerState::postCountPreyMeat() const { Qel::SocialUtils::postCountPreyMeat(_prey_count); }
