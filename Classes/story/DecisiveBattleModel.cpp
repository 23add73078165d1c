/*
 * Runs a battle from its script to the saved outcome. init() loads the current stage and judges
 * the girl at once; from then on the result picks the script, animation, music and closing notice.
 * scenarioEnd() closes both talks, moving TRY to TRY_EFFECT and later RESULT to END, while the
 * scene makes the steps to TRY and RESULT through changeState(). The stage held here stays the one
 * that was fought, even after a win has moved the player to the next.
 */
#include "DecisiveBattleModel.h"

#include "EntityManager.h"
#include "Girl.h"
#include "Men.h"
#include "PlayerState.h"
#include "SaveDataTransaction.h"
#include "StringUtils.h"
#include "engine/Log.h"

namespace {

PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

// A getter's answer for a result outside 0 to 2: logged, empty.
std::string unknownResult(const char* operation) {
    engine::log("[DecisiveBattleModel::%s()] unkown case!", operation);
    return "";
}

}  // namespace

DecisiveBattleModel::DecisiveBattleModel() = default;
DecisiveBattleModel::~DecisiveBattleModel() = default;

void DecisiveBattleModel::init() {
    TalkModelBase::init();
    const std::string code = player()->get_current_stage();
    scenarios_list.load(code + BATTLE_SUFFIX);
    stage.init(code);
    state = TITLE;
    result = RESULT_FAIL;
    // The verdict has to be taken before the outcome is written: commonUpdate() loads the first
    // girl again, and judging after that would compare her instead.
    judge();
}

void DecisiveBattleModel::judge() {
    const std::string girl = EntityManager::getInstance().get_girl()->get_code();
    // Condition 1 is tested first, so it decides when both conditions name the same girl.
    if (girl == stage.get_success_condition_1()) {
        result = RESULT_SUCCESS_1;
    } else if (girl == stage.get_success_condition_2()) {
        result = RESULT_SUCCESS_2;
    } else {
        result = RESULT_FAIL;
    }
}

void DecisiveBattleModel::touchDisplay() { touchDisplayWhileTalking(state, "DecisiveBattleModel"); }

void DecisiveBattleModel::scenarioEnd() {
    if (state == TRY) {
        // The state moves on first, so a repeated call no longer finds TRY and cannot write the
        // outcome twice. The result script is loaded before the notice goes out, ready for the
        // scene to ask for its first line.
        changeState(TRY_EFFECT);
        loadResultScenarios();
        updatePlayerStateByResult();
        dispatch(NOTICE_CHANGE_STATE_TRY_EFFECT);
    } else if (state == RESULT) {
        changeState(END);
        resultNotification();
    }
}

void DecisiveBattleModel::changeState(const State& next) { state = next; }

void DecisiveBattleModel::loadResultScenarios() {
    if (isSuccess()) {
        scenarios_list.load(stage.get_code() + SUCCESS_SUFFIX);
    } else if (result == RESULT_FAIL) {
        scenarios_list.load(stage.get_code() + FAIL_SUFFIX);
    } else {
        unknownResult("loadResultScenarios");
    }
}

void DecisiveBattleModel::updatePlayerStateByResult() {
    // The whole outcome is one save: a crash in the middle must not leave the run reset
    // without its result, or the stage won without its reward.
    const Qel::SaveDataTransaction outcome;
    // The reset is made whatever the result, and before it, so the values a win or a loss writes
    // below come after the reset.
    commonUpdate();
    Men man(stage.get_mens_code());
    switch (result) {
        case RESULT_SUCCESS_1:
            stage.successByConditionOne();
            commonUpdateBySuccess(man);
            break;
        case RESULT_SUCCESS_2:
            stage.successByConditionTwo();
            commonUpdateBySuccess(man);
            break;
        case RESULT_FAIL:
            commonUpdateByFail(man);
            break;
        default:
            // set_result() takes any int8_t, so a value such as 3 ends here: the reset above is
            // made, but no win or loss is counted.
            unknownResult("updatePlayerStateByResult");
            break;
    }
}

void DecisiveBattleModel::commonUpdate() {
    EntityManager::getInstance().get_girl()->load(Girl::INITIAL_GIRL_CODE);
    player()->updateGirl(Girl::INITIAL_GIRL_CODE);
    player()->resetByDecisiveBattle();
}

void DecisiveBattleModel::commonUpdateBySuccess(Men& man) {
    EntityManager::getInstance().get_girl()->load(Girl::INITIAL_GIRL_CODE);
    man.addSuccessCount(1);
    player()->set_bring_up_now(0);
    player()->addVirtualMoney(stage.get_success_fee());
    player()->changeCurrentStage(stage.get_next_stage_code());
    player()->set_has_updated_men_information(false);
}

void DecisiveBattleModel::commonUpdateByFail(Men& man) {
    // The first loss against him reveals his next information line on the home screen.
    if (man.get_fail_count() == 0) player()->set_has_updated_men_information(true);
    // Raised after the check above: the first loss finds 0, sets the flag and leaves 1, so the
    // second loss does not touch the flag.
    man.addFailCount(1);
}

void DecisiveBattleModel::resultNotification() {
    if (isSuccess()) {
        dispatch(NOTICE_CHANGE_STATE_END_SUCCESS);
    } else if (result == RESULT_FAIL) {
        dispatch(NOTICE_CHANGE_STATE_END_FAIL);
    } else {
        unknownResult("resultNotification");
    }
}

bool DecisiveBattleModel::isLastStage() const { return stage.get_code() == LAST_STAGE_CODE; }

std::string DecisiveBattleModel::getStageTitlte() const { return stage.get_name(); }

std::string DecisiveBattleModel::getClearBonusString() const {
    return "クリアボーナス\n" + Qel::StringUtils::toString(stage.get_success_fee()) + "pt手に入れた！";
}

std::string DecisiveBattleModel::getResultAnimationPath() const {
    if (isSuccess()) return ANIMATION_WIN;
    if (result == RESULT_FAIL) return ANIMATION_LOSE;
    return unknownResult("getResultAnimationPath");
}

std::string DecisiveBattleModel::getResultBgmFile() const {
    if (isSuccess()) return BGM_SUCCESS;
    if (result == RESULT_FAIL) return BGM_FAIL;
    return unknownResult("getResultBgmFile");
}

std::string DecisiveBattleModel::getResultEffectFile() const {
    if (isSuccess()) return EFFECT_SUCCESS;
    if (result == RESULT_FAIL) return EFFECT_FAIL;
    return unknownResult("getResultEffectFile");
}
