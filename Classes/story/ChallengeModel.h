#pragma once
// The meat journey's model. The outcome is drawn and written (counts, payment, the spent
// life) as soon as the journey scene is built, before the player sees anything; the talk
// then only shows it: the title veil, the try script, the win or lose animation, the result
// script and a dialog with the result.
#include <cstdint>
#include <string>

#include "Challenge.h"
#include "TalkModelBase.h"

class ChallengeModel : public TalkModelBase {
public:
    // 0 the title veil, 1 the try talk, 2 the win or lose animation, 3 the result talk, 4 the end.
    enum State : uint8_t { TITLE = 0, TRY = 1, TRY_EFFECT = 2, RESULT = 3, END = 4 };
    static constexpr int8_t RESULT_SUCCESS = 0;
    static constexpr int8_t RESULT_FAIL = 1;

    inline static const std::string NOTICE_CHANGE_STATE_TRY_EFFECT = "notice_change_state_try_effect";
    inline static const std::string NOTICE_CHANGE_STATE_END = "notice_change_state_end";
    inline static const std::string EFFECT_SUCCESS = "nikutabi-success.mp3";
    inline static const std::string EFFECT_FAIL = "nikutabi-failure.mp3";
    inline static const std::string ANIMATION_WIN = "res/win_lose/nikutabi_win";
    inline static const std::string ANIMATION_LOSE = "res/win_lose/nikutabi_lose";

    ChallengeModel();
    ~ChallengeModel() override;

    // The journey of the player's challenge_level: its try script, the draw, its writes and
    // one journey life spent.
    void init() override;
    void touchDisplay() override;
    void scenarioEnd() override;

    // One draw from a generator seeded by Qel::AlgorithmUtils::randomSeed().
    void judge();
    // A draw r against the rate: a success when r <= rate.
    static int8_t judgeDraw(double r, double rate);
    void updatePlayerStateByResult();
    void changeState(const State& next);
    void loadResultScenarios();

    std::string getLevelString() const;
    std::string getLevelNameString() const;
    std::string getChallengeTitleString() const;
    std::string getResultMessage() const;
    std::string getSuccessResult() const;
    std::string getFailResult() const;
    std::string getResultSoundFile() const;
    std::string getResultAnimationPath() const;

    State get_state() const { return state; }
    int8_t get_result() const { return result; }
    void set_result(int8_t value) { result = value; }
    const Challenge& get_challenge() const { return challenge; }
    double get_previous_success_rate() const { return previous_success_rate; }

private:
    State state = TITLE;
    int8_t result = RESULT_FAIL;
    Challenge challenge;
    double previous_success_rate = 0.0;
};
