#pragma once
// The decisive battle's model: the stage's battle script, the judgement of the current girl
// against the stage's two winning girls, the outcome written when the battle talk ends (the
// girl back to the first one with her parameters reset; a win marks the stage, counts for the
// man, pays the clear bonus and moves to the next stage; a loss counts for the man), then the
// result script.
#include <cstdint>
#include <string>

#include "Stages.h"
#include "TalkModelBase.h"

class Men;

class DecisiveBattleModel : public TalkModelBase {
public:
    // 0 the cut-in, 1 the battle talk, 2 the win or lose animation, 3 the result talk, 4 the end.
    enum State : uint8_t { TITLE = 0, TRY = 1, TRY_EFFECT = 2, RESULT = 3, END = 4 };
    static constexpr int8_t RESULT_SUCCESS_1 = 0;
    static constexpr int8_t RESULT_SUCCESS_2 = 1;
    static constexpr int8_t RESULT_FAIL = 2;

    inline static const std::string NOTICE_CHANGE_STATE_TRY_EFFECT = "notice_change_state_try_effect";
    inline static const std::string NOTICE_CHANGE_STATE_END_SUCCESS = "notice_change_state_end_success";
    inline static const std::string NOTICE_CHANGE_STATE_END_FAIL = "notice_change_state_end_fail";
    inline static const std::string BGM_SUCCESS = "kokuhakubgm-success.mp3";
    inline static const std::string BGM_FAIL = "kokuhakubgm-failure.mp3";
    inline static const std::string EFFECT_SUCCESS = "kokuhaku-success.mp3";
    inline static const std::string EFFECT_FAIL = "kokuhaku-failure.mp3";
    inline static const std::string ANIMATION_WIN = "res/win_lose/kokuhaku_win";
    inline static const std::string ANIMATION_LOSE = "res/win_lose/kokuhaku_lose";
    inline static const std::string BATTLE_SUFFIX = "_battle";
    inline static const std::string SUCCESS_SUFFIX = "_battle_success";
    inline static const std::string FAIL_SUFFIX = "_battle_fail";
    inline static const std::string LAST_STAGE_CODE = "008";

    DecisiveBattleModel();
    ~DecisiveBattleModel() override;

    // The current stage, its battle script and the judgement of the current girl.
    void init() override;
    void touchDisplay() override;
    void scenarioEnd() override;

    void judge();
    void changeState(const State& next);
    void loadResultScenarios();
    void updatePlayerStateByResult();
    void resultNotification();
    bool isLastStage() const;
    std::string getStageTitlte() const;
    std::string getClearBonusString() const;
    std::string getResultAnimationPath() const;
    std::string getResultBgmFile() const;
    std::string getResultEffectFile() const;

    State get_state() const { return state; }
    int8_t get_result() const { return result; }
    void set_result(int8_t value) { result = value; }
    const Stages& get_stage() const { return stage; }

private:
    void commonUpdate();
    void commonUpdateBySuccess(Men& man);
    void commonUpdateByFail(Men& man);
    bool isSuccess() const { return result == RESULT_SUCCESS_1 || result == RESULT_SUCCESS_2; }

    Stages stage;
    State state = TITLE;
    int8_t result = RESULT_FAIL;
};
