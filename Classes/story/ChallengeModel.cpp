/*
 * Decides a journey's outcome at once and then steps through the talk that reveals it. init()
 * loads the try script, draws, and writes the counts, payment and spent life. From then on the
 * stored result selects the script, message, sound and animation. The model moves itself from TRY
 * to TRY_EFFECT and from RESULT to END, sending a notice each time; the steps into TRY and RESULT
 * come from the scene through changeState().
 */
#include "ChallengeModel.h"

#include <cstdio>
#include <random>

#include "AlgorithmUtils.h"
#include "EntityManager.h"
#include "PlayerState.h"
#include "SaveDataTransaction.h"
#include "StringUtils.h"
#include "TimeManager.h"
#include "engine/Log.h"

namespace {

std::string percent(double rate) {
    char text[32];
    // Rounds to a whole percent: a rate of 0.256 gives "26".
    std::snprintf(text, sizeof(text), "%.0lf", rate * 100);
    return text;
}

PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

}  // namespace

ChallengeModel::ChallengeModel() = default;
ChallengeModel::~ChallengeModel() = default;

void ChallengeModel::init() {
    TalkModelBase::init();
    challenge = Challenge(player()->get_challenge_level());
    scenarios_list.load(challenge.get_message_try());
    state = TITLE;
    result = RESULT_FAIL;
    previous_success_rate = 0.0;
    // The draw has to come before the writes, which depend on its result and, on a failure, add to
    // the fail count.
    judge();
    // The outcome and the life it costs are one save.
    const Qel::SaveDataTransaction journey;
    // The transaction object lives to the end of init(), so both writes must stay below it in this
    // scope.
    updatePlayerStateByResult();
    EntityManager::getInstance().get_time_manager()->consumeOneLife();
}

void ChallengeModel::judge() {
    std::mt19937_64 generator(Qel::AlgorithmUtils::randomSeed());
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    // The draw lies in [0, 1): 1 itself does not come up.
    const double r = draw(generator);
    const double rate = challenge.getSuccessRate();
    engine::log("success rate = %lf", rate);
    result = judgeDraw(r, rate);
}

// Equality counts as success: with a rate of 0.25, a draw of 0.25 wins and 0.26 loses. A rate of 1
// wins with any draw judge() can make.
int8_t ChallengeModel::judgeDraw(double r, double rate) { return r <= rate ? RESULT_SUCCESS : RESULT_FAIL; }

void ChallengeModel::updatePlayerStateByResult() {
    switch (result) {
        case RESULT_SUCCESS:
            challenge.addSuccessCount(1);
            player()->addWomenPower(challenge.get_success_fee_power());
            player()->addVirtualMoney(challenge.get_success_fee_money());
            break;
        case RESULT_FAIL:
            // Taken before the failure is counted, so that getFailResult() can show the rate on
            // both sides of that count. After a success it stays at the 0.0 set by init().
            previous_success_rate = challenge.getSuccessRate();
            challenge.addFailCount(1);
            break;
        default:
            engine::log("[ChallengeModel::updatePlayerStateByResult()] unkown case!");
            break;
    }
}

void ChallengeModel::touchDisplay() { touchDisplayWhileTalking(state, "ChallengeModel"); }

// Handles the end of a script according to the state it ran in; in TITLE, TRY_EFFECT and END it
// does nothing.
void ChallengeModel::scenarioEnd() {
    if (state == TRY) {
        changeState(TRY_EFFECT);
        // The result script is loaded and the state changed before the notice goes out, because
        // the scene's listener starts the animation that leads into the result talk.
        loadResultScenarios();
        dispatch(NOTICE_CHANGE_STATE_TRY_EFFECT);
    } else if (state == RESULT) {
        changeState(END);
        dispatch(NOTICE_CHANGE_STATE_END);
    }
}

// Sends no notice; a caller that wants the scene to react dispatches one itself.
void ChallengeModel::changeState(const State& next) { state = next; }

void ChallengeModel::loadResultScenarios() {
    switch (result) {
        case RESULT_SUCCESS:
            scenarios_list.load(challenge.get_message_success());
            break;
        case RESULT_FAIL:
            scenarios_list.load(challenge.get_message_fail());
            break;
        default:
            engine::log("[ChallengeModel::loadResultScenarios()] unkown case!");
            break;
    }
}

std::string ChallengeModel::getLevelString() const { return "Lv." + Qel::StringUtils::toString(challenge.get_level()); }

std::string ChallengeModel::getLevelNameString() const { return challenge.get_name(); }

std::string ChallengeModel::getChallengeTitleString() const { return getLevelString() + " " + getLevelNameString(); }

// Meaningful after init() has written the outcome. The default branch covers a value put in
// through set_result() that is neither success nor failure.
std::string ChallengeModel::getResultMessage() const {
    switch (result) {
        case RESULT_SUCCESS:
            return getSuccessResult();
        case RESULT_FAIL:
            return getFailResult();
        default:
            engine::log("[ChallengeModel::getResultMessage()] unkown case!");
            return "";
    }
}

std::string ChallengeModel::getSuccessResult() const {
    return "女子力 : +" + Qel::StringUtils::toString(challenge.get_success_fee_power()) + "\nポイント : +" +
           Qel::StringUtils::toString(challenge.get_success_fee_money());
}

// Each number is formatted on its own: the text around them holds a '%'.
std::string ChallengeModel::getFailResult() const {
    // With a stored rate of 0.3 and a present rate of 0.35 the line reads 30% → 35%.
    return "肉の旅成功率 : " + percent(previous_success_rate) + "% → " + percent(challenge.getSuccessRate()) + "%\n";
}

std::string ChallengeModel::getResultSoundFile() const {
    switch (result) {
        case RESULT_SUCCESS:
            return EFFECT_SUCCESS;
        case RESULT_FAIL:
            return EFFECT_FAIL;
        default:
            engine::log("[ChallengeModel::getResultSoundFile()] unkown case!");
            return "";
    }
}

std::string ChallengeModel::getResultAnimationPath() const {
    switch (result) {
        case RESULT_SUCCESS:
            return ANIMATION_WIN;
        case RESULT_FAIL:
            return ANIMATION_LOSE;
        default:
            engine::log("[ChallengeModel::getResultAnimationPath()] unkown case!");
            return "";
    }
}
