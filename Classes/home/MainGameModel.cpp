/*
 * Holds the state of the home screen, advances it once per frame and reports changes as named
 * custom events that listeners turn into pictures and dialogs. init() loads the state and leaves
 * it stopped, startGameLogic() schedules update(), and resume() lets it run. A tapped meat goes
 * through prey(), which saves its gains at once and queues it; update() then works off the queue
 * one meat at a time. Several steps are handshakes: after the event the model waits for
 * takeFinished(), moveGirlFinished(), evolveFinished() or replaceGrillFinish() before it goes on.
 */
#include "MainGameModel.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "AdsUtils.h"
#include "AlgorithmUtils.h"
#include "ChallengeList.h"
#include "DebugParam.h"
#include "DeployedMeatsList.h"
#include "EntityManager.h"
#include "EvolutionResultDialog.h"
#include "GirlsList.h"
#include "GrowthBeatManager.h"
#include "GrowthBeatSupportUtils.h"
#include "MeatCategory.h"
#include "MeatsList.h"
#include "PlayerState.h"
#include "SaveDataTransaction.h"
#include "SnsShareDialog.h"
#include "SocialUtils.h"
#include "StringUtils.h"
#include "TimeManager.h"
#include "UiUtils.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

// Bounds for the place of a new meat, as fractions: x from 0.1 up to but not including 0.9, y from
// 0.15 up to but not including 0.85.
const engine::Vec2 MainGameModel::REL_POSITION_MIN(0.1f, 0.15f);
const engine::Vec2 MainGameModel::REL_POSITION_MAX(0.9f, 0.85f);

namespace {

const std::string STAGE_FIRST = "001";
const std::string STAGE_SECOND = "002";
const std::string STAGE_REVIEW = "003";

constexpr int64_t HAJIME_EVOLUTION_MIN_POWER = 100;
constexpr int64_t NEXT_VISIT_MEN_INTERVAL_SEC = 3600;

PlayerState* player() { return EntityManager::getInstance().get_player_state(); }
TimeManager* gameClock() { return EntityManager::getInstance().get_time_manager(); }

// Listeners can call back into the model, so callers here set their flags before they dispatch.
void dispatch(const std::string& eventName) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

// A float drawn from [low, high): the draw can round up to `high` itself, which stays outside.
float drawHalfOpen(std::mt19937& engine, float low, float high) {
    const float value = std::uniform_real_distribution<float>(low, high)(engine);
    // nextafter() gives the largest float below `high`, the closest value still inside the range.
    return value < high ? value : std::nextafter(high, low);
}

// Both ends can be drawn: a `last` of 2 gives 0, 1 or 2. `last` must not be negative, as the
// distribution needs its lower bound to be no greater than its upper one.
int16_t drawIndex(std::mt19937& engine, int16_t last) {
    return std::uniform_int_distribution<int16_t>(0, last)(engine);
}

// Pads to at least two digits and cuts nothing off: 5 gives "05", 123 gives "123". The buffer
// holds the longest 64-bit number with its sign and the closing zero.
std::string twoDigits(int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

}  // namespace

// The random engine begins with the default seed of std::mt19937, which gives the same sequence in
// each run, until randSetting() reseeds it.
MainGameModel::MainGameModel()
    : random_engine(5489u),
      taking_in_counter(0),
      otosu_life_counter(0),
      fever_elapsed(0),
      girl_stop_elapsed(0),
      next_girl_move_time(0),
      stay_elapsed(0),
      old_vitality_rank(0),
      old_intelligence_rank(0),
      old_beauty_rank(0),
      is_stopped(false),
      is_eating(false),
      is_meat_touch_enabled(false),
      is_update_scheduled(false),
      can_move_girl(true),
      is_replacing_grill(false),
      is_scenario_mode(false),
      is_television_touch_enabled(false),
      is_decisive_battle_pending(false),
      fever_mode(0),
      deployed_meats_list(std::make_unique<DeployedMeatsList>()),
      meats_list(std::make_unique<MeatsList>()) {}

// The scheduled lambda captures `this`, so it must be gone from the scheduler before the object
// is.
MainGameModel::~MainGameModel() { engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

// ---------------------------------------------------------------------------------------------
// Life cycle

void MainGameModel::init() {
    deployed_meats_list->init();
    meats_list->init();
    // A copy, not a pointer: it keeps the girl as she is now when recordEvolution() loads another
    // one into the shared object.
    previous_girl = *EntityManager::getInstance().get_girl();
    // Starting from the present count keeps the first frame from announcing a change that did not
    // happen.
    otosu_life_counter = static_cast<int16_t>(gameClock()->getLifeCount());
    stage.init(player()->get_current_stage());
    is_eating = false;
    is_replacing_grill = false;
    is_update_scheduled = false;
    can_move_girl = true;
    // update() does nothing until resume() or evolveFinished() clears this; startGameLogic() alone
    // does not.
    is_stopped = true;
    is_decisive_battle_pending = false;
    taking_in_counter = 0;
    girl_stop_elapsed = 0;
    evaluteNextGirlMoveJudgeTime();
    stay_elapsed = 0;
    is_television_touch_enabled = false;
    // Sets the ranks that canEvolution() compares with, so only rank changes after this point can
    // lead to an evolution.
    updateOldRank();
    randSetting();
}

void MainGameModel::randSetting() { random_engine.seed(Qel::AlgorithmUtils::randomSeed()); }

void MainGameModel::initStart() {
    PlayerState* p = player();
    if (p->get_bring_up_now() == 0) {
        p->bringUpStart();
        is_scenario_mode = true;
    } else {
        // The stage of the last init: the grill tutorial opens the second stage.
        is_scenario_mode = stage.get_code() == STAGE_SECOND && p->get_tutorial_unlock_done() != 0 &&
                           p->get_tutorial_grill_done() == 0;
    }
    // Comes last because it loads the stage anew, and the test above needs the old one. It leaves
    // is_scenario_mode as just set.
    init();
}

void MainGameModel::startGameLogic() {
    // Judged first because it may set is_decisive_battle_pending, which is read further down
    // before meats become touchable.
    judgeDecisiveBattle();
    // Calling this again after endGameLogic() keeps the existing schedule, since that method stops
    // the step by flag and does not unschedule it.
    if (!is_update_scheduled) {
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                                        [this](float dt) { update(dt); });
        is_update_scheduled = true;
    }
    PlayerState* p = player();
    // The review request goes ahead of the start event. In that case the event stays unsent and
    // its flag unset, so a later start without a request sends it.
    if (isReviewRequest()) {
        dispatch(NOTICE_REVIEW_REQUEST);
    } else if (!p->get_has_send_event_id_main_game_start()) {
        GrowthBeatManager::sendEventId(GrowthBeatSupportUtils::EVENT_ID_MAIN_GAME_START);
        p->set_has_send_event_id_main_game_start(true);
    }
    // Once the battle is announced the screen is on its way out: meats stay untouchable.
    if (!is_decisive_battle_pending) enableMeatTouch();
    is_eating = false;
    fever_mode = 0;
}

void MainGameModel::endGameLogic() {
    disableMeatTouch();
    is_stopped = true;
    PlayerState* p = player();
    // The time and the flag belong together: the first update() that is not stopped finds the flag
    // and makes up for the absence from this moment.
    p->set_pause_gush_time(p->get_game_play_time());
    p->set_is_pause_gush(true);
}

void MainGameModel::judgeDecisiveBattle() {
    if (canDoDecisiveBattle()) runDecisiveBattle();
}

void MainGameModel::runDecisiveBattle() {
    disableMeatTouch();
    is_stopped = true;
    // Makes the stop lasting: resume() returns early while this is set, and init() clears it.
    is_decisive_battle_pending = true;
    dispatch(NOTICE_RUN_DECISIVE_BATTLE);
}

void MainGameModel::pause() { is_stopped = true; }

void MainGameModel::resume() {
    if (is_decisive_battle_pending) return;
    is_stopped = false;
}

void MainGameModel::endScenarioMode() { is_scenario_mode = false; }

bool MainGameModel::isScenarioMode() const { return is_scenario_mode; }

void MainGameModel::enableMeatTouch() { is_meat_touch_enabled = true; }

void MainGameModel::disableMeatTouch() { is_meat_touch_enabled = false; }

bool MainGameModel::isDisableMeatTouch() const { return !is_meat_touch_enabled; }

// ---------------------------------------------------------------------------------------------
// The per-frame step: each check sees what the ones before it (and their listeners) left.

void MainGameModel::update(float dt) {
    // Checked once per frame. A step or listener that stops the model further down does not end
    // the frame; the remaining checks still run, and isVisitMen() therefore looks at the flag
    // again.
    if (is_stopped) return;
    PlayerState* p = player();
    // Must come before the next line, because it clears the flag tested there as well.
    if (p->get_is_pause_gush()) reflectTimeCourseByPauseMainGame();
    if (p->get_pause_aplication()) reflectTimeCourseByResumeApp();
    if (doingFever()) countFeverTime(dt);
    if (can_move_girl) countGirlStopTime(dt);
    if (canGush()) gush();
    if (isUpdateLifeCounter()) updateLifeCounter();
    if (canTakingInTarget()) takingInTarget();
    if (Qel::SocialUtils::canGivingIncentive()) noticeGivingInsentive();
    if (canDisplayVideoAdsDialog()) enableTelevisionTouch();
    countStayStateTime(dt);
    if (isVisitMen()) visitMen();
}

// ---------------------------------------------------------------------------------------------
// Meat appearance

DeployedMeat MainGameModel::getAddedMeat() {
    DeployedMeat meat;
    // With nothing to draw from, the default DeployedMeat goes back to the caller and the grill
    // stays as it is.
    if (meats_list->get_gush_targets().empty()) {
        engine::log("[MainGameModel::getAddedMeat()] no meat to add");
        return meat;
    }
    // Drawn in this order: which meat, then x, then y.
    meat.set_code(getObjectCodeAtRandom());
    meat.set_relative_percentage_x(getRelativeDeployedPositionPersentageX());
    meat.set_relative_percentage_y(getRelativeDeployedPositionPersentageY());
    deployed_meats_list->add(meat);
    return meat;
}

void MainGameModel::setNextGushTime() {
    PlayerState* p = player();
    // A full counter is reset in place of being counted up, so the call that ends a run does not
    // count towards the next one.
    if (p->isMaxGushMeatCounterTmp()) {
        p->resetGushMeatCounterTmp();
        // A run of appearances is followed by a pause of a minute, except in a fever and on
        // the first two stages.
        const std::string code = stage.get_code();
        if (fever_mode == 0 && code != STAGE_FIRST && code != STAGE_SECOND) {
            p->addOneMinutesToNextGushTime();
            // Returning here makes the minute replace the usual interval instead of adding to it.
            return;
        }
    } else {
        p->countUpGushMeat();
    }
    p->addAnySecToNextGushTime(getNextGushSec());
}

void MainGameModel::gushMeatToMax() {
    // The whole fill is one save: a crash leaves the old grill or the full one.
    const Qel::SaveDataTransaction fill;
    // Destroyed in reverse order of declaration, so `together` ends while the transaction is still
    // open.
    const DeployedMeatsList::SaveTogether together;
    deployed_meats_list->init();
    if (isMaxAnObject()) return;
    // Worked out before the loop because getAddedMeat() makes the list longer: with a maximum of
    // 20 and 5 on the grill, 15 are added.
    const int64_t count = player()->get_meat_max_number() - static_cast<int64_t>(deployed_meats_list->size());
    for (int64_t i = 0; i < count; ++i) getAddedMeat();
}

std::deque<DeployedMeat> MainGameModel::getDeployedMeatsList() const { return deployed_meats_list->get_deployed_meats(); }

bool MainGameModel::canGush() const {
    // The last test keeps the event from being sent on each frame when getAddedMeat() would have
    // nothing to draw.
    return !isMaxAnObject() && player()->canGushMeat() && !meats_list->get_gush_targets().empty();
}

bool MainGameModel::isMaxAnObject() const {
    return static_cast<int64_t>(deployed_meats_list->size()) >= player()->get_meat_max_number();
}

// Only announces that a meat is due. Putting one on the grill and moving the next time are left to
// getAddedMeat() and setNextGushTime().
void MainGameModel::gush() { dispatch(NOTICE_GUSH_IS_RUN); }

int64_t MainGameModel::getNextGushSec() const {
    // The speed correction shortens only the normal interval; the fever interval is used as it
    // stands.
    return doingFever() ? FEVER_GUSH_INTERVAL_SEC : GUSH_INTERVAL_SEC / DebugParam::GUSH_SPEED_CORRECT;
}

std::string MainGameModel::getObjectCodeAtRandom() {
    const std::vector<Meat>& targets = meats_list->get_gush_targets();
    if (targets.empty()) return std::string();
    return targets[static_cast<size_t>(drawIndex(random_engine, getObjectMaxSubscript()))].get_code();
}

int16_t MainGameModel::getObjectMaxSubscript() const {
    // An empty list would give -1, which drawIndex() cannot take, so getObjectCodeAtRandom() tests
    // for that first. The narrow type holds up to 32768 targets.
    return static_cast<int16_t>(meats_list->get_gush_targets().size() - 1);
}

float MainGameModel::getRelativeDeployedPositionPersentageX() {
    return drawHalfOpen(random_engine, REL_POSITION_MIN.x, REL_POSITION_MAX.x);
}

float MainGameModel::getRelativeDeployedPositionPersentageY() {
    return drawHalfOpen(random_engine, REL_POSITION_MIN.y, REL_POSITION_MAX.y);
}

// ---------------------------------------------------------------------------------------------
// Time away

void MainGameModel::reflectTimeCourseByPauseMainGame() {
    PlayerState* p = player();
    // Both cleared: a trip to the background while the home screen was left is made up once,
    // from the moment the home screen was left.
    p->set_is_pause_gush(false);
    p->set_pause_aplication(false);
    deployed_meats_list->reflectTimeCourse(p->get_pause_gush_time());
    dispatch(NOTICE_REFLECT_TIME_COURSE_TO_MEAT);
}

void MainGameModel::reflectTimeCourseByResumeApp() {
    PlayerState* p = player();
    // Cleared so that the next frame does not apply the same absence again. Here the time runs
    // from when the application was paused, not from when the home screen was left.
    p->set_pause_aplication(false);
    deployed_meats_list->reflectTimeCourse(p->get_pause_aplication_time());
    dispatch(NOTICE_REFLECT_TIME_COURSE_TO_MEAT);
}

// ---------------------------------------------------------------------------------------------
// Girl movement

void MainGameModel::evaluteNextGirlMoveJudgeTime() {
    // The wait is spread 30 percent either way around the base: a base of 10 would give a wait
    // between about 7 and 13. The factors are floats widened to double, so they differ slightly
    // from 0.7 and 1.3 as doubles.
    const double low = static_cast<double>(0.7f) * GIRL_MOVE_JUDGE_TIME_BASE;
    const double high = static_cast<double>(1.3f) * GIRL_MOVE_JUDGE_TIME_BASE;
    next_girl_move_time = std::uniform_real_distribution<double>(low, high)(random_engine);
}

void MainGameModel::countGirlStopTime(float dt) {
    // Tested before dt is added, so the move starts on the frame after the limit was passed. While
    // a move is under way update() does not count here at all.
    if (girl_stop_elapsed > next_girl_move_time) {
        // Cleared before moveGirl() dispatches: a listener that finishes the move at once calls
        // moveGirlFinished(), and its `true` must not be overwritten.
        can_move_girl = false;
        evaluteNextGirlMoveJudgeTime();
        girl_stop_elapsed = 0;
        moveGirl();
    } else {
        girl_stop_elapsed += dt;
    }
}

void MainGameModel::moveGirl() {
    // Each direction has a chance of one in three. The model does not know where she stands, so
    // the same event can come twice in a row.
    switch (drawIndex(random_engine, 2)) {
        case 0:
            dispatch(NOTICE_MOVE_GIRL_MID);
            break;
        case 1:
            dispatch(NOTICE_MOVE_GIRL_LEFT);
            break;
        default:
            dispatch(NOTICE_MOVE_GIRL_RIGHT);
            break;
    }
}

void MainGameModel::moveGirlFinished() { can_move_girl = true; }

// ---------------------------------------------------------------------------------------------
// Journey lives, idle time and visits, the television offer

bool MainGameModel::isUpdateLifeCounter() const {
    return static_cast<int64_t>(otosu_life_counter) != gameClock()->getLifeCount();
}

void MainGameModel::updateLifeCounter() {
    // Brought level before the event; otherwise isUpdateLifeCounter() would stay true and the
    // change would be announced on each frame.
    otosu_life_counter = static_cast<int16_t>(gameClock()->getLifeCount());
    dispatch(NOTICE_LIFE_CNT_UPDATE);
}

void MainGameModel::countStayStateTime(float dt) {
    // Idle time grows only while no meat is queued or being eaten; a single queued meat sets it
    // back to zero.
    if (taking_in_counter <= 0) {
        stay_elapsed += dt;
    } else if (stay_elapsed > 0) {
        stay_elapsed = 0;
    }
}

bool MainGameModel::isVisitMen() {
    if (doingFever() || is_stopped) return false;
    if (stay_elapsed < REQUIRED_TIME_BY_VISIT_MEN_JUDGE) return false;
    if (player()->get_game_play_time() < player()->get_next_visit_men_time()) return false;
    // Not a plain test: a true answer restarts the idle time, so asking again at once gives false.
    // The next visit time is not moved here; that is the work of updateNextVisitMenTime().
    stay_elapsed = 0;
    return true;
}

void MainGameModel::visitMen() { dispatch(NOTICE_VISIT_MEN); }

bool MainGameModel::canDisplayVideoAdsDialog() const {
    // Keeps the offer from being announced on each frame: enableTelevisionTouch() sets the flag,
    // and init() or watchVideoAdsComplete() clears it.
    if (is_television_touch_enabled) return false;
    if (deployed_meats_list->size() != 0) return false;
    const TimeManager* time = gameClock();
    if (time->getLifeCount() > 0) return false;
    return time->displayVideoAdsDialogPermitOk();
}

// ---------------------------------------------------------------------------------------------
// Taking and eating

void MainGameModel::prey(Meat meat, DeployedMeat deployed) {
    bool evolved = false;
    {
        // The kind's count, the player's gains, the grill and the evolution they earn are saved
        // together: a crash in between must not leave the eaten meat on the grill to be eaten
        // again, nor lose the evolution (the rank change it is judged by is not seen again
        // after a restart).
        const Qel::SaveDataTransaction take;
        takingInTargetParameters(meat);
        removeTargetData(deployed);
        // The gains are already booked by now; this only queues the meat for the eating steps that
        // update() starts.
        taking_in_counter += 1;
        if (canHajimeEvolution()) {
            recordEvolution(Girl(Girl::INITIAL_GIRL_CODE));
            evolved = true;
        } else if (canEvolution()) {
            // canEvolution() has just levelled the old ranks, so it must run after the gains are
            // added and only once per meat.
            recordEvolution(getEvoltionTarget());
            evolved = true;
        }
    }
    // Events go out after the block so that the transaction has ended before any listener runs. An
    // evolution goes ahead of the battle, which evolveFinished() then judges again.
    if (evolved) {
        disableMeatTouch();
        dispatch(NOTICE_EVOLVE);
    } else if (canDoDecisiveBattle()) {
        runDecisiveBattle();
    }
}

void MainGameModel::takingInTargetParameters(Meat& meat) {
    // A meat without a code brings no gains, though prey() still takes it off the grill and queues
    // it.
    if (meat.get_code().empty()) return;
    // The caller's copy may be older than the saved count (another meat of the kind was
    // taken since it was read), and the count is written whole: read it again first.
    meat.reload();
    meat.addPreyCount(1);
    addStatusByMeat(meat);
}

void MainGameModel::addStatusByMeat(const Meat& meat) {
    PlayerState* p = player();
    // The NonSave additions are written by the one save() at the end, so a further gain has to go
    // above that call.
    p->addWomenPowerNonSave(meat.getCorrectedPower());
    p->addBeautyPointNonSave(meat.getCorrectedBeauty());
    p->addVitalityPointNonSave(meat.getCorrectedVitality());
    p->addIntelligencePointNonSave(meat.getCorrectedIntelligence());
    p->addPreyCountNonSave(1);
    const std::string category = meat.get_category();
    // Meats of these two categories feed a separate sum, the one canHajimeEvolution() tests.
    if (category == CATEGORY_ODD || category == CATEGORY_FANTASY) {
        p->addWomenPowerAtHajimeEvolutionNonSave(meat.getCorrectedPower());
    }
    if (fever_mode == 2) p->addVirtualMoneyNonSave(AMAZING_FEVEER_PREY_MONEY);
    // Read after this meat was added, so the count is posted at 10, 20, 30 and so on.
    if (p->get_prey_count() % 10 == 0) p->postCountPreyMeat();
    p->save();
}

void MainGameModel::removeTargetData(DeployedMeat deployed) { deployed_meats_list->remove(deployed); }

bool MainGameModel::isTargetExist() const { return taking_in_counter > 0; }

// One meat is eaten at a time; the others wait in the counter.
bool MainGameModel::canTakingInTarget() const { return !is_eating && isTargetExist(); }

void MainGameModel::takingInTarget() {
    // Set before the event, because a listener may call takeFinished() straight away and its
    // `false` has to stand.
    is_eating = true;
    dispatch(NOTICE_TAKING_IN_MEAT);
}

void MainGameModel::takeFinished() {
    // Expects one call for each NOTICE_TAKING_IN_MEAT; the next frame then starts on the next
    // queued meat, if there is one.
    taking_in_counter -= 1;
    is_eating = false;
}

// The counter includes the meat being eaten, since it falls only in takeFinished(). One meat alone
// goes at normal speed; with another waiting, the high speed applies.
float MainGameModel::getPreySpeed() const { return taking_in_counter < 2 ? PREY_SPEED_NOMAL : PREY_SPEED_HIGH; }

// ---------------------------------------------------------------------------------------------
// Ranks, gauges and texts

int64_t MainGameModel::getStatusRank(const int64_t& value) const {
    // The steps are widths, not limits, so they add up. With steps of 100 and 200, a value of 99
    // is rank 1, 100 to 299 is rank 2, and 300 is rank 3.
    const double x = static_cast<double>(value);
    if (x < STATUS_STEP_1_TO_2) return 1;
    if (x < STATUS_STEP_1_TO_2 + STATUS_STEP_2_TO_3) return 2;
    return 3;
}

int64_t MainGameModel::getVitalityRank() const { return getStatusRank(player()->get_vitality()); }

int64_t MainGameModel::getIntelligenceRank() const { return getStatusRank(player()->get_intelligence()); }

int64_t MainGameModel::getBeautyRank() const { return getStatusRank(player()->get_beauty()); }

double MainGameModel::getStatusPercentage(const double& value) const {
    // The gauge starts again at each rank. With steps of 100 and 200, a value of 150 is (150 -
    // 100) / 200, a quarter of the full gauge; 100 itself shows empty. From rank 3 on it stays
    // full.
    if (value < STATUS_STEP_1_TO_2) return value / STATUS_STEP_1_TO_2 * PROGRESS_CORRECTION_VALUE;
    if (value < STATUS_STEP_1_TO_2 + STATUS_STEP_2_TO_3) {
        return (value - STATUS_STEP_1_TO_2) / STATUS_STEP_2_TO_3 * PROGRESS_CORRECTION_VALUE;
    }
    return PROGRESS_CORRECTION_VALUE;
}

float MainGameModel::getVitalityPercentage() const {
    return static_cast<float>(getStatusPercentage(static_cast<double>(player()->get_vitality())));
}

float MainGameModel::getIntelligencePercentage() const {
    return static_cast<float>(getStatusPercentage(static_cast<double>(player()->get_intelligence())));
}

float MainGameModel::getBeautyPercentage() const {
    return static_cast<float>(getStatusPercentage(static_cast<double>(player()->get_beauty())));
}

float MainGameModel::getWomensPowerPercentage() const {
    const int32_t required = stage.get_required_level();
    // Avoids a division by zero for a stage without a required level. The result below is not
    // capped: 300 of a required 200 gives 150.
    if (required <= 0) return 0.0f;
    return static_cast<float>(player()->get_women_power()) / static_cast<float>(required) * 100.0f;
}

std::string MainGameModel::getRankString(const int64_t& rank) const {
    if (rank == 3) return "Lv.Max";
    return "Lv." + Qel::StringUtils::toString(static_cast<long long>(rank));
}

std::string MainGameModel::getVitalityRankString() const { return getRankString(getVitalityRank()); }

std::string MainGameModel::getIntelligenceRankString() const { return getRankString(getIntelligenceRank()); }

std::string MainGameModel::getBeautyRankString() const { return getRankString(getBeautyRank()); }

std::string MainGameModel::getWomenPowerString() const {
    // The figures are shown only below the required level: 80 of 200 gives "80/200", while 200
    // gives "MAX".
    if (canDoDecisiveBattle()) return "MAX";
    return Qel::StringUtils::toString(static_cast<long long>(player()->get_women_power())) + "/" +
           Qel::StringUtils::toString(static_cast<int>(stage.get_required_level()));
}

void MainGameModel::updateOldRank() {
    old_vitality_rank = getVitalityRank();
    old_intelligence_rank = getIntelligenceRank();
    old_beauty_rank = getBeautyRank();
}

// ---------------------------------------------------------------------------------------------
// Evolution and battle

bool MainGameModel::canDoDecisiveBattle() const {
    // Reaching the level exactly is enough. The answer is worked out anew from the player and the
    // stage on each call.
    return player()->get_women_power() >= static_cast<int64_t>(stage.get_required_level());
}

bool MainGameModel::canHajimeEvolution() const {
    const PlayerState* p = player();
    if (p->get_already_hajime_evolution() != 0) return false;
    if (EntityManager::getInstance().get_girl()->get_code() == Girl::INITIAL_GIRL_CODE) return false;
    const int64_t power = p->get_women_power_at_hajime_evolution();
    // Both limits must be met. A required level of 500 asks for 500 * 2 / 5 = 200; one of 200 asks
    // for 80, so the minimum of 100 decides. The cast comes before the multiplication, which is
    // thus done in 64 bits, and the division drops the fraction: 333 gives 133.
    return power >= HAJIME_EVOLUTION_MIN_POWER && power >= static_cast<int64_t>(stage.get_required_level()) * 2 / 5;
}

bool MainGameModel::canEvolution() {
    if (player()->get_already_hajime_evolution() != 0) return false;
    const bool changed = getVitalityRank() != old_vitality_rank || getIntelligenceRank() != old_intelligence_rank ||
                         getBeautyRank() != old_beauty_rank;
    // Levelled after the comparison and before the girls are looked up, so a rank change is used
    // up even when no girl can be evolved into.
    updateOldRank();
    if (!changed) return false;
    GirlsList girls;
    return girls.isEvolvableGirlsExist();
}

bool MainGameModel::canSpecialEvolution() const {
    // A girl without a destination needs no look at the list.
    if (EntityManager::getInstance().get_girl()->get_evolve_destination().empty()) return false;
    GirlsList girls;
    return girls.isSpecialEvolvableGirlsExist();
}

Girl MainGameModel::getEvoltionTarget() {
    // A special evolution takes precedence; the normal one is chosen only when there is none.
    return canSpecialEvolution() ? getSpecialEvolutionTarget() : getNormalEvolutionTarget();
}

Girl MainGameModel::getSpecialEvolutionTarget() {
    GirlsList girls;
    const std::vector<Girl> candidates = girls.getSpecialEvolvableGirls();
    // The count said there was one; a query that fails in between finds none.
    if (candidates.empty()) return getNormalEvolutionTarget();
    if (candidates.size() == 1) return candidates.front();
    // Each candidate is equally likely: three of them give a draw from 0 to 2.
    return candidates[static_cast<size_t>(drawIndex(random_engine, static_cast<int16_t>(candidates.size() - 1)))];
}

Girl MainGameModel::getNormalEvolutionTarget() {
    GirlsList girls;
    const std::vector<Girl> candidates = girls.getNormalEvolvableGirls();
    // A single candidate is taken without comparing ranks, even if none of them match.
    if (candidates.size() == 1) return candidates.front();
    // The candidate matching most of the player's three ranks; the first (lowest code) among
    // equals; none matching leaves the initial girl.
    Girl best;
    int bestMatches = 0;
    const int64_t vitality = getVitalityRank();
    const int64_t intelligence = getIntelligenceRank();
    const int64_t beauty = getBeautyRank();
    for (const Girl& girl : candidates) {
        // The candidate's points pass through the same thresholds as the player's. Player ranks 2,
        // 1, 3 against a candidate's 2, 1, 1 count as two matches.
        const int matches = (vitality == getStatusRank(girl.get_vitality()) ? 1 : 0) +
                            (intelligence == getStatusRank(girl.get_intelligence()) ? 1 : 0) +
                            (beauty == getStatusRank(girl.get_beauty()) ? 1 : 0);
        if (matches > bestMatches) {
            best = girl;
            bestMatches = matches;
        }
    }
    return best;
}

void MainGameModel::evolve(Girl girl) {
    // Leaves the model stopped, so evolveFinished() has to follow before update() runs again.
    recordEvolution(girl);
    dispatch(NOTICE_EVOLVE);
}

void MainGameModel::recordEvolution(const Girl& girl) {
    is_stopped = true;
    Girl* current = EntityManager::getInstance().get_girl();
    // Copied before load() puts the new girl into the shared object; afterwards the old one could
    // no longer be read from it.
    previous_girl = *current;
    const std::string code = girl.get_code();
    current->load(code);
    {
        // Her count and the player's girl and count are saved together, so that a crash in
        // between cannot count the evolution twice or half.
        const Qel::SaveDataTransaction evolution;
        current->addEvolutionCount(1);
        PlayerState* p = player();
        p->updateGirl(code);
        p->addEvolutionCount(1);
        // Decided by the code and not by the path that led here, so the initial girl returned as a
        // fallback by getNormalEvolutionTarget() completes it too.
        if (code == Girl::INITIAL_GIRL_CODE) p->completeHajimeEvolution();
    }
}

void MainGameModel::evolveFinished() {
    // The battle leaves the model stopped and the meats untouchable, hence the return before both
    // are released below.
    if (canDoDecisiveBattle()) {
        runDecisiveBattle();
        return;
    }
    is_stopped = false;
    // taking_in_counter is kept, so meats still queued are taken on the following frames.
    is_eating = false;
    enableMeatTouch();
}

Girl MainGameModel::getCurrentGirl() const { return *EntityManager::getInstance().get_girl(); }

Girl MainGameModel::getPreviousGirl() const { return previous_girl; }

bool MainGameModel::equalCurrentAndPreviousGirl() const {
    // Equal after init() and until recordEvolution() loads a girl with another code.
    return EntityManager::getInstance().get_girl()->get_code() == previous_girl.get_code();
}

// ---------------------------------------------------------------------------------------------
// Fever and rice

void MainGameModel::touchedOnRice() { startFever(1, NOTICE_FEVER_START); }

void MainGameModel::touchedOnAmazingRice() { startFever(2, NOTICE_AMAZING_FEVER_START); }

void MainGameModel::startFever(int16_t mode, const std::string& eventName) {
    // A rice tapped during a fever is spent without effect.
    if (doingFever()) return;
    fever_mode = mode;
    fever_elapsed = 0;
    // A time set before the fever can lie a whole minute ahead and would hold back its first meat.
    player()->resetNextGushTime();
    dispatch(eventName);
}

bool MainGameModel::doingFever() const { return fever_mode == 1 || fever_mode == 2; }

bool MainGameModel::doingAmazingFever() const { return fever_mode == 2; }

void MainGameModel::countFeverTime(float dt) {
    if (fever_elapsed > FEVER_TIME) {
        // Cleared before the event so that listeners find doingFever() false. As the limit is
        // tested before dt is added, the fever ends on the frame after it was passed.
        fever_mode = 0;
        fever_elapsed = 0;
        dispatch(NOTICE_FEVER_END);
    } else {
        fever_elapsed += dt;
    }
}

void MainGameModel::addRice() { dispatch(NOTICE_ADD_RICE); }

// ---------------------------------------------------------------------------------------------
// Television and video advertisement

void MainGameModel::enableTelevisionTouch() {
    is_television_touch_enabled = true;
    dispatch(NOTICE_ENABLE_TV);
}

bool MainGameModel::isTelevisionTouchEnabled() const { return is_television_touch_enabled; }

void MainGameModel::touchTelevisionSprite() { dispatch(NOTICE_SHOW_VIDEO_ADS_DIALOG); }

// Only starts playback; the reward is given by watchVideoAdsComplete().
void MainGameModel::watchVideoAds() { Qel::AdsUtils::getInstance().playVideoAds(0); }

void MainGameModel::watchVideoAdsComplete() {
    gameClock()->updateDisplayVideoAdsTimeInterval();
    // Lets canDisplayVideoAdsDialog() judge a new offer, now that the clock's interval has been
    // renewed.
    is_television_touch_enabled = false;
    dispatch(NOTICE_ADD_AMAZING_RICE);
    dispatch(NOTICE_THANKS_TV);
}

// ---------------------------------------------------------------------------------------------
// Share rewards

void MainGameModel::noticeGivingInsentive() {
    // Has to be read before the next call clears it.
    const int kind = Qel::SocialUtils::getIncentiveType();
    // Cleared first, so the reward is granted once.
    Qel::SocialUtils::initSnsIncentiveUserDefault();
    dispatch(SnsShareDialog::NOTICE_CLOSE_SNS_SHARE_DIALOG);
    dispatch(EvolutionResultDialog::NOTICE_CLOSE_EVOLUTION_RESULT_DIALOG);
    // The events ask only for a dialog announcing the present. Any other kind closes the two open
    // dialogs and gives nothing.
    if (kind == Qel::INCENTIVE_TYPE_RICE) {
        dispatch(NOTICE_ADD_INCENTIVE_DIALOG_NORMAL);
    } else if (kind == Qel::INCENTIVE_TYPE_AMAZING_RICE) {
        dispatch(NOTICE_ADD_INCENTIVE_DIALOG_AMAZING);
    }
}

void MainGameModel::insentiveSnsShareComplete() {
    // This path also has the clock save the time of the reward, which addRice() does not.
    gameClock()->saveShareAndGetriceTime();
    dispatch(NOTICE_ADD_AMAZING_RICE);
}

bool MainGameModel::canAddInsentiveByEvolve() const {
    // With the battle about to start, no reward is offered.
    if (canDoDecisiveBattle()) return false;
    // The count includes the evolution just made: the first, third, ... evolution offers it.
    return player()->get_evolution_count() % 2 != 0;
}

// ---------------------------------------------------------------------------------------------
// Journeys

bool MainGameModel::canChallenge() const { return gameClock()->canRunOtosu(); }

std::string MainGameModel::obtainTimeRequiredToRecover() const {
    const int64_t seconds = gameClock()->obtainTimeSecRequiredToRecover();
    // 605 seconds give 605 / 60 % 60 = 10 and 605 % 60 = 5, shown as 10:05.
    return "あと " + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60) + "で回復";
}

bool MainGameModel::challengeInit() {
    ChallengeList list;
    list.init();
    const std::vector<Challenge> unlocked = list.get_enable_challenges();
    // Tested before the draw, which needs at least one entry. On false the earlier challenge and
    // the player's level stay as they were.
    if (unlocked.empty()) {
        engine::log("[MainGameModel::challengeInit()] no unlocked journey");
        return false;
    }
    challenge = Qel::AlgorithmUtils::randomSampling(unlocked);
    player()->set_challenge_level(challenge.get_level());
    return true;
}

std::string MainGameModel::getChallengeDescriptionString() const {
    return Qel::StringUtils::loadText("journey_description");
}

// ---------------------------------------------------------------------------------------------
// Visits and the stage's man

void MainGameModel::updateNextVisitMenTime() {
    PlayerState* p = player();
    // Counted in play time, the same measure isVisitMen() compares with: at a play time of 5000
    // the next visit is due from 8600.
    p->updateNextVisitMenTime(p->get_game_play_time() + NEXT_VISIT_MEN_INTERVAL_SEC);
}

std::string MainGameModel::getStageMenCode() const { return stage.get_mens_code(); }

Men MainGameModel::getStageMen() const { return Men(getStageMenCode()); }

// One failure with the stage's man is enough for 2; further ones change nothing.
int MainGameModel::getUnlockedMenInformationPriority() const { return getStageMen().get_fail_count() > 0 ? 2 : 1; }

std::string MainGameModel::getMensIconFileName() const { return getStageMen().getIconFileName(); }

// ---------------------------------------------------------------------------------------------
// Stage tests

bool MainGameModel::isReviewRequest() const {
    return stage.get_code() == STAGE_REVIEW && Qel::UiUtils::canReviewRequest();
}

bool MainGameModel::isAlreadyStageCleared() const { return stage.isAlreadySucceed(); }

bool MainGameModel::isAlreadyStageFailed() const { return getStageMen().hasFailed(); }

bool MainGameModel::isFirstPlaythrough() const { return stage.get_success_1() == 0 && stage.get_success_2() == 0; }

// Hidden only when both hold: stage "001" and no success of either kind yet. On later stages it
// shows even in a first playthrough.
bool MainGameModel::isJourneyButtonVisible() const { return !(isFirstPlaythrough() && stage.get_code() == STAGE_FIRST); }

bool MainGameModel::isUnlockButtonVisible() const { return !(isFirstPlaythrough() && stage.get_code() == STAGE_FIRST); }

std::string MainGameModel::getGrillBaseFileName() const {
    // The base and the grill picture switch on the same test, so tables 1 and 2 appear together,
    // as do 3 and 4.
    return isAlreadyStageCleared() ? "p_table3.png" : "p_table1.png";
}

std::string MainGameModel::getGrillFileName() const { return isAlreadyStageCleared() ? "p_table4.png" : "p_table2.png"; }

// ---------------------------------------------------------------------------------------------
// Grill change

void MainGameModel::pushReplaceGrillButton() {
    // Refused while meats are queued or being eaten, while they cannot be touched, and during a
    // change already under way, which lasts until replaceGrillFinish().
    if (is_replacing_grill || isDisableMeatTouch() || is_eating || taking_in_counter > 0) return;
    is_replacing_grill = true;
    // Emptied before the event, so listeners find no meats left. New ones are not added here.
    deployed_meats_list->removeAll();
    dispatch(NOTICE_REPLACE_GRILL);
}

void MainGameModel::replaceGrillFinish() { is_replacing_grill = false; }
