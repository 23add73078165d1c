#pragma once
// The rules of the home screen, one object for the whole run (owned by GameDirector). Each
// frame its step places the meats for time spent away, runs the fever and the girl's
// stand-still timer, makes meats appear, follows the journey lives, starts the eating of
// taken meats, grants share rewards, lights the television offer and brings visiting men.
// It tells the home scene what happened through payload-free custom events and never
// touches a node. Main thread only; every event is dispatched synchronously, so a listener
// may call back into the model.
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>

#include "Challenge.h"
#include "DeployedMeat.h"
#include "Girl.h"
#include "Meat.h"
#include "Men.h"
#include "Stages.h"
#include "engine/Ref.h"
#include "engine/Types.h"

class DeployedMeatsList;
class MeatsList;

class MainGameModel : public engine::Ref {
public:
    // Meat appearance.
    static constexpr int64_t GUSH_INTERVAL_SEC = 6;
    static constexpr int64_t FEVER_GUSH_INTERVAL_SEC = 1;
    static constexpr int64_t GUSH_INTERVAL_AT_SLEEP_SEC = 60;  // one meat per this many seconds away
    static const engine::Vec2 REL_POSITION_MIN;                // (0.1, 0.15)
    static const engine::Vec2 REL_POSITION_MAX;                // (0.9, 0.85)
    static constexpr double GIRL_MOVE_JUDGE_TIME_BASE = 3.0;
    static constexpr double REQUIRED_TIME_BY_VISIT_MEN_JUDGE = 20.0;

    // Ranks and gauges of the three abilities: rank 1 below 15, rank 2 below 65, then rank 3.
    static constexpr double STATUS_STEP_1_TO_2 = 15.0;
    static constexpr double STATUS_STEP_2_TO_3 = 50.0;
    static constexpr double PROGRESS_CORRECTION_VALUE = 100.0;
    static constexpr int AMAZING_FEVEER_PREY_MONEY = 10;
    static constexpr float PREY_SPEED_NOMAL = 0.2f;
    static constexpr float PREY_SPEED_HIGH = 0.1f;

    static constexpr double FEVER_TIME = 15.0;

    inline static const std::string NOTICE_LIFE_CNT_UPDATE = "notice_life_cnt_update";
    inline static const std::string NOTICE_GUSH_IS_RUN = "notice_gush_is_run";
    inline static const std::string NOTICE_TAKING_IN_MEAT = "notice_taking_in_meat";
    inline static const std::string NOTICE_EVOLVE = "notice_evolve";
    inline static const std::string NOTICE_ADD_RICE = "notice_add_rice";
    inline static const std::string NOTICE_ADD_AMAZING_RICE = "notice_add_amazing_rice";
    inline static const std::string NOTICE_ADD_INCENTIVE_DIALOG_NORMAL = "notice_add_incentive_dialog_normal";
    inline static const std::string NOTICE_ADD_INCENTIVE_DIALOG_AMAZING = "notice_add_incentive_dialog_amazing";
    inline static const std::string NOTICE_FEVER_START = "notice_fever_start";
    inline static const std::string NOTICE_AMAZING_FEVER_START = "notice_amazing_fever_start";
    inline static const std::string NOTICE_FEVER_END = "notice_fever_end";
    inline static const std::string NOTICE_RUN_DECISIVE_BATTLE = "notice_run_decisive_battle";
    inline static const std::string NOTICE_REPLACE_GRILL = "notice_replace_grill";
    inline static const std::string NOTICE_REFLESH_PARAM = "notice_reflesh_param";
    inline static const std::string NOTICE_MOVE_GIRL_MID = "notice_move_girl_mid";
    inline static const std::string NOTICE_MOVE_GIRL_LEFT = "notice_move_girl_left";
    inline static const std::string NOTICE_MOVE_GIRL_RIGHT = "notice_move_girl_right";
    inline static const std::string NOTICE_RESUME_DISPLAY = "notice_resume_display";
    inline static const std::string NOTICE_VISIT_MEN = "notice_visit_men";
    inline static const std::string NOTICE_ENABLE_TV = "notice_enabele_tv";
    inline static const std::string NOTICE_THANKS_TV = "notice_thanks_tv";
    inline static const std::string NOTICE_SHOW_VIDEO_ADS_DIALOG = "show_video_ads_dialog";
    inline static const std::string NOTICE_REFLECT_TIME_COURSE_TO_MEAT = "notice_reflect_time_course_to_meat";
    inline static const std::string NOTICE_REVIEW_REQUEST = "notice_review_request";

    MainGameModel();
    ~MainGameModel() override;
    MainGameModel(const MainGameModel&) = delete;
    MainGameModel& operator=(const MainGameModel&) = delete;

    // Life cycle.
    void init();
    void initStart();
    void startGameLogic();
    void endGameLogic();
    void judgeDecisiveBattle();
    // pause() stops the per-frame step; resume() lets it run again, except while a decisive
    // battle has been announced (the home screen is being left for it).
    void pause();
    void resume();
    void endScenarioMode();
    bool isScenarioMode() const;
    void enableMeatTouch();
    void disableMeatTouch();
    bool isDisableMeatTouch() const;
    // Reseeds the model's random source (from Qel::AlgorithmUtils::randomSeed()).
    void randSetting();

    // The per-frame step; registered with the engine's scheduler by startGameLogic.
    void update(float dt);

    // Meat appearance. With no appearance target (no unlocked meat) nothing appears:
    // canGush() is false and getAddedMeat() stores nothing and returns a meat with sequence 0
    // and an empty code.
    DeployedMeat getAddedMeat();
    void setNextGushTime();
    void gushMeatToMax();
    std::deque<DeployedMeat> getDeployedMeatsList() const;
    bool canGush() const;
    bool isMaxAnObject() const;
    void gush();
    int64_t getNextGushSec() const;
    std::string getObjectCodeAtRandom();
    int16_t getObjectMaxSubscript() const;
    float getRelativeDeployedPositionPersentageX();
    float getRelativeDeployedPositionPersentageY();

    // Time away.
    void reflectTimeCourseByPauseMainGame();
    void reflectTimeCourseByResumeApp();

    // Girl movement: one move request at a time, answered by moveGirlFinished().
    void countGirlStopTime(float dt);
    void moveGirl();
    void evaluteNextGirlMoveJudgeTime();
    void moveGirlFinished();

    // Journey lives.
    bool isUpdateLifeCounter() const;
    void updateLifeCounter();
    int16_t get_otosu_life_counter() const { return otosu_life_counter; }

    // Idle time and visits.
    void countStayStateTime(float dt);
    bool isVisitMen();
    void visitMen();

    bool canDisplayVideoAdsDialog() const;

    // Taking and eating.
    void prey(Meat meat, DeployedMeat deployed);
    void takingInTargetParameters(Meat& meat);
    void addStatusByMeat(const Meat& meat);
    void removeTargetData(DeployedMeat deployed);
    bool canTakingInTarget() const;
    bool isTargetExist() const;
    void takingInTarget();
    void takeFinished();
    float getPreySpeed() const;

    // Ranks, gauges and texts.
    int64_t getStatusRank(const int64_t& value) const;
    int64_t getVitalityRank() const;
    int64_t getIntelligenceRank() const;
    int64_t getBeautyRank() const;
    double getStatusPercentage(const double& value) const;
    float getVitalityPercentage() const;
    float getIntelligencePercentage() const;
    float getBeautyPercentage() const;
    // 0 when the stage has no required level (its row is missing).
    float getWomensPowerPercentage() const;
    std::string getRankString(const int64_t& rank) const;
    std::string getVitalityRankString() const;
    std::string getIntelligenceRankString() const;
    std::string getBeautyRankString() const;
    std::string getWomenPowerString() const;
    void updateOldRank();

    // Evolution and battle.
    bool canHajimeEvolution() const;
    bool canEvolution();
    bool canSpecialEvolution() const;
    bool canDoDecisiveBattle() const;
    Girl getEvoltionTarget();
    Girl getSpecialEvolutionTarget();
    Girl getNormalEvolutionTarget();
    void evolve(Girl girl);
    // The evolution's change to the girl and its saves, without its event.
    void recordEvolution(const Girl& girl);
    void evolveFinished();
    Girl getCurrentGirl() const;
    Girl getPreviousGirl() const;
    bool equalCurrentAndPreviousGirl() const;

    // Fever and rice.
    void touchedOnRice();
    void touchedOnAmazingRice();
    bool doingFever() const;
    bool doingAmazingFever() const;
    void countFeverTime(float dt);
    void addRice();

    // Television and video advertisement.
    void enableTelevisionTouch();
    bool isTelevisionTouchEnabled() const;
    void touchTelevisionSprite();
    void watchVideoAds();
    void watchVideoAdsComplete();

    // Share rewards.
    void noticeGivingInsentive();
    void insentiveSnsShareComplete();
    bool canAddInsentiveByEvolve() const;

    // Journeys. challengeInit() draws a journey among the unlocked ones; with none it keeps
    // the previous journey and answers false, so the journey dialog can refuse.
    bool canChallenge() const;
    std::string obtainTimeRequiredToRecover() const;
    bool challengeInit();
    std::string getChallengeDescriptionString() const;

    // Visits and the stage's man.
    void updateNextVisitMenTime();
    std::string getStageMenCode() const;
    Men getStageMen() const;
    int getUnlockedMenInformationPriority() const;
    std::string getMensIconFileName() const;

    // Stage tests.
    bool isReviewRequest() const;
    bool isAlreadyStageCleared() const;
    bool isAlreadyStageFailed() const;
    bool isFirstPlaythrough() const;
    bool isJourneyButtonVisible() const;
    bool isUnlockButtonVisible() const;
    std::string getGrillBaseFileName() const;
    std::string getGrillFileName() const;

    // Grill change.
    void pushReplaceGrillButton();
    void replaceGrillFinish();

private:
    // Announces the decisive battle: touch off, the step stopped until the next init.
    void runDecisiveBattle();
    // Fever mode 1 or 2 from now, the next meat at once; nothing during a fever.
    void startFever(int16_t mode, const std::string& eventName);

    std::mt19937 random_engine;
    int64_t taking_in_counter;
    int16_t otosu_life_counter;
    double fever_elapsed;
    double girl_stop_elapsed;
    double next_girl_move_time;
    double stay_elapsed;
    int64_t old_vitality_rank;
    int64_t old_intelligence_rank;
    int64_t old_beauty_rank;
    bool is_stopped;
    bool is_eating;
    bool is_meat_touch_enabled;
    bool is_update_scheduled;
    bool can_move_girl;
    bool is_replacing_grill;
    bool is_scenario_mode;
    bool is_television_touch_enabled;
    // The battle event went out; cleared by init (the next visit of the home screen).
    bool is_decisive_battle_pending;
    int16_t fever_mode;
    Girl previous_girl;
    Stages stage;
    Challenge challenge;
    std::unique_ptr<DeployedMeatsList> deployed_meats_list;
    std::unique_ptr<MeatsList> meats_list;
};
