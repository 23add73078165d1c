#pragma once
// The game clock in server seconds: the only source of "now" for saved times. It is set from
// the game server's time, advanced with the frame times while it runs, and copies every new
// whole second into the player state. It also keeps the journey-life rules, the interval of
// the video-advertisement offer and the once-a-day tests. Owned by EntityManager.
#include <cstdint>
#include <string>

#include "Response.h"
#include "engine/Ref.h"

class TimeManager : public engine::Ref {
public:
    // Which request a reply belongs to.
    enum UseServerTime : int {
        INIT_TIMER = 0,     // the first setting of the clock at start-up
        CORRECT_TIMER = 1,  // the correction after returning to the foreground
    };

    inline static const std::string NOTICE_INIT_TIMER_SUCCESS = "init_timer_success";
    inline static const std::string NOTICE_INIT_TIMER_FAIL = "notice_init_timer_fail";
    inline static const std::string NOTICE_CORRECT_CURRENT_TIME = "correct_current_time";
    inline static const std::string NOTICE_CORRECT_CURRENT_TIME_FAIL = "notice_correct_current_time_fail";
    inline static const std::string NOTICE_TIME_SEC_UPDATE = "time_sec_update";

    static constexpr int64_t MAX_LIFE = 3;
    static constexpr int64_t LIFE_RECOVER_SEC = 3600;
    static constexpr int64_t VIDEO_ADS_INTERVAL_SEC = 1800;
    static constexpr int64_t DAY_SEC = 86400;

    TimeManager() = default;
    ~TimeManager() override;

    // Server time. The reply arrives on the main thread on a later frame and ends in the
    // success or failure event of its kind.
    void initTimer();
    void correctCurrentTime();
    Qel::Response getServerResponse(int kind) const;

    // Running.
    void start();
    void stop();
    bool isRunning() const;
    // Whether a usable reply has set the clock at least once.
    bool isTimeSet() const { return time_set; }
    // Puts the clock's whole seconds into the player state's pause time; nothing while the
    // clock has never been set (a pause time of 0 would make up the time since 1970).
    void backupPauseTime();

    // Journey lives.
    int64_t getLifeCount() const;
    bool canRunOtosu() const;
    int64_t obtainTimeSecRequiredToRecover() const;
    static int64_t secToMin(int64_t seconds) { return seconds / 60; }
    void consumeOneLife();
    void addOneLife();

    // Video-advertisement offer.
    int64_t getDisplayVideoAdsTimeInterval() const;
    bool displayVideoAdsDialogPermitOk() const;
    void updateDisplayVideoAdsTimeInterval();

    // Once-a-day tests on UTC day numbers (seconds / 86400).
    int64_t differenceOfDate(int64_t t) const;
    bool isDifferenceOfDateByShare() const;
    void saveShareAndGetriceTime();
    bool isDifferenceOfDateByJourney() const;
    void saveWatchVideoadsAndJourneyTime();

    double get_now_time() const { return now_time; }
    int64_t get_now_time_sec() const { return now_time_sec; }
    int64_t get_recover_time() const { return recover_time; }

    // The per-frame step.
    void update(float dt);

private:
    void requestServerTime(int kind);
    void onServerTime(int kind, const Qel::Response& response);
    // Stores the reply of its kind; sets the clock when it is usable.
    bool readResponse(int kind, const Qel::Response& response);
    void handleInitTimer(const Qel::Response& response);
    void handleCorrectTimer(const Qel::Response& response);
    void saveRecoverTime(int64_t t);

    int64_t recover_time = 0;
    double now_time = 0;
    int64_t now_time_sec = 0;
    Qel::Response init_response;
    Qel::Response correct_response;
    bool time_set = false;
};
