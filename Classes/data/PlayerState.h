/*
 * Keeps the player's values in memory and hands itself to PlayerStateSaveDao to read or write
 * them. createSaveData() starts a new player and ends in onCreatePlayerResponse() once the outcome
 * is known; firstInitializeIsSucceed() picks up an existing one. The plain setters also change
 * memory only, so a value set that way is stored by whichever operation saves next. Saved flags
 * are ints used as 0 or 1, while the run-time switches are bools.
 */
#pragma once
// The player's progress: the one row of the save database's player_state table (34 columns)
// plus run-time fields that carry state between screens and are never saved.
//
// Operations whose names end in NonSave change memory only; every other changing operation
// rewrites the whole row at once (every column but uuid, which only the first insert writes).
#include <cstdint>
#include <string>
#include <utility>

#include "Response.h"

class PlayerState {
public:
    // The two starting codes and the meat limit initialise the fields below, so a fresh object
    // already holds a new player's values.
    inline static const std::string INITIAL_GIRL_CODE = "001";
    inline static const std::string INITIAL_STAGE_CODE = "001";
    static constexpr int INITIAL_MEAT_MAX_NUM = 6;

    // Custom event names for the registration result; a listener has to register under the same
    // strings.
    inline static const std::string NOTICE_CREATE_PLAYER_SUCCESS = "notice_create_player_success";
    inline static const std::string NOTICE_CREATE_PLAYER_FAIL = "notice_create_player_fail";

    PlayerState() = default;

    virtual std::string get_uuid() const { return _uuid; }
    // Has a lasting effect only before the first insert, because save() does not write the uuid.
    virtual void set_uuid(std::string value) { _uuid = std::move(value); }
    virtual int64_t get_id() const { return _id; }
    virtual void set_id(int64_t value) { _id = value; }
    virtual std::string get_name() const { return _name; }
    virtual void set_name(std::string value) { _name = std::move(value); }
    virtual int64_t get_women_power() const { return _women_power; }
    // Stores the value as given; the add methods instead work on the current total and go through
    // a helper.
    virtual void set_women_power(int64_t value) { _women_power = value; }
    virtual int64_t get_vitality() const { return _vitality; }
    virtual void set_vitality(int64_t value) { _vitality = value; }
    virtual int64_t get_intelligence() const { return _intelligence; }
    virtual void set_intelligence(int64_t value) { _intelligence = value; }
    virtual int64_t get_beauty() const { return _beauty; }
    virtual void set_beauty(int64_t value) { _beauty = value; }
    virtual int get_rank() const { return _rank; }
    virtual void set_rank(int value) { _rank = value; }
    virtual int64_t get_virtual_money() const { return _virtual_money; }
    virtual void set_virtual_money(int64_t value) { _virtual_money = value; }
    virtual std::string get_girl_code() const { return _girl_code; }
    virtual void set_girl_code(std::string value) { _girl_code = std::move(value); }
    virtual std::string get_current_stage() const { return _current_stage; }
    virtual void set_current_stage(std::string value) { _current_stage = std::move(value); }
    virtual int get_meat_max_number() const { return _meat_max_number; }
    virtual void set_meat_max_number(int value) { _meat_max_number = value; }
    virtual int64_t get_prey_count() const { return _prey_count; }
    virtual void set_prey_count(int64_t value) { _prey_count = value; }
    virtual int64_t get_bring_up_count() const { return _bring_up_count; }
    virtual void set_bring_up_count(int64_t value) { _bring_up_count = value; }
    virtual int64_t get_women_power_at_hajime_evolution() const { return _women_power_at_hajime_evolution; }
    virtual void set_women_power_at_hajime_evolution(int64_t value) { _women_power_at_hajime_evolution = value; }
    virtual int64_t get_evolution_count() const { return _evolution_count; }
    virtual void set_evolution_count(int64_t value) { _evolution_count = value; }
    virtual int get_bring_up_now() const { return _bring_up_now; }
    virtual void set_bring_up_now(int value) { _bring_up_now = value; }
    virtual int get_revenge_now() const { return _revenge_now; }
    virtual void set_revenge_now(int value) { _revenge_now = value; }
    virtual int get_sound_on() const { return _sound_on; }
    virtual void set_sound_on(int value) { _sound_on = value; }
    virtual int get_reviewed() const { return _reviewed; }
    virtual void set_reviewed(int value) { _reviewed = value; }
    virtual int get_deny_review() const { return _deny_review; }
    virtual void set_deny_review(int value) { _deny_review = value; }
    virtual int get_tutorial_unlock_done() const { return _tutorial_unlock_done; }
    virtual void set_tutorial_unlock_done(int value) { _tutorial_unlock_done = value; }
    virtual int get_tutorial_grill_done() const { return _tutorial_grill_done; }
    virtual void set_tutorial_grill_done(int value) { _tutorial_grill_done = value; }
    virtual int get_tutorial_journey_done() const { return _tutorial_journey_done; }
    virtual void set_tutorial_journey_done(int value) { _tutorial_journey_done = value; }
    virtual int get_already_hajime_evolution() const { return _already_hajime_evolution; }
    virtual void set_already_hajime_evolution(int value) { _already_hajime_evolution = value; }
    virtual int get_tutorial_tv_done() const { return _tutorial_tv_done; }
    virtual void set_tutorial_tv_done(int value) { _tutorial_tv_done = value; }
    virtual int64_t get_recover_life_time() const { return _recover_life_time; }
    virtual void set_recover_life_time(int64_t value) { _recover_life_time = value; }
    virtual int64_t get_game_play_time() const { return _game_play_time; }
    // Sets the clock without saving; updateCurrentTime() sets and saves it.
    virtual void set_game_play_time(int64_t value) { _game_play_time = value; }
    virtual int64_t get_display_ads_dialog_time() const { return _display_ads_dialog_time; }
    virtual void set_display_ads_dialog_time(int64_t value) { _display_ads_dialog_time = value; }
    virtual int64_t get_share_and_getrice_time() const { return _share_and_getrice_time; }
    virtual void set_share_and_getrice_time(int64_t value) { _share_and_getrice_time = value; }
    virtual int64_t get_watch_videoads_and_getjourney_time() const { return _watch_videoads_and_getjourney_time; }
    virtual void set_watch_videoads_and_getjourney_time(int64_t value) { _watch_videoads_and_getjourney_time = value; }
    virtual int64_t get_next_gush_time() const { return _next_gush_time; }
    virtual void set_next_gush_time(int64_t value) { _next_gush_time = value; }
    virtual int64_t get_gush_meat_counter_tmp() const { return _gush_meat_counter_tmp; }
    virtual void set_gush_meat_counter_tmp(int64_t value) { _gush_meat_counter_tmp = value; }
    virtual int64_t get_next_visit_men_time() const { return _next_visit_men_time; }
    virtual void set_next_visit_men_time(int64_t value) { _next_visit_men_time = value; }

    // Run-time fields: never saved, never loaded.
    virtual int get_challenge_level() const { return _challenge_level; }
    // Not part of the row, so the level is back at its initial 1 in a new object.
    virtual void set_challenge_level(int value) { _challenge_level = value; }
    virtual bool get_pause_aplication() const { return _pause_aplication; }
    virtual void set_pause_aplication(bool value) { _pause_aplication = value; }
    virtual int64_t get_pause_aplication_time() const { return _pause_aplication_time; }
    virtual void set_pause_aplication_time(int64_t value) { _pause_aplication_time = value; }
    virtual bool get_correcting_time() const { return _correcting_time; }
    virtual void set_correcting_time(bool value) { _correcting_time = value; }
    virtual bool get_is_pause_gush() const { return _is_pause_gush; }
    virtual void set_is_pause_gush(bool value) { _is_pause_gush = value; }
    virtual int64_t get_pause_gush_time() const { return _pause_gush_time; }
    virtual void set_pause_gush_time(int64_t value) { _pause_gush_time = value; }
    virtual bool get_has_updated_men_information() const { return _has_updated_men_information; }
    virtual void set_has_updated_men_information(bool value) { _has_updated_men_information = value; }
    virtual bool get_is_replacing_to_journey() const { return _is_replacing_to_journey; }
    virtual void set_is_replacing_to_journey(bool value) { _is_replacing_to_journey = value; }
    virtual bool get_has_send_event_id_main_game_start() const { return _has_send_event_id_main_game_start; }
    virtual void set_has_send_event_id_main_game_start(bool value) { _has_send_event_id_main_game_start = value; }
    Qel::Response get_create_player_response() const { return _create_player_response; }

    // The whole row.
    void init();
    // Replaces the saved fields with the row's values, so NonSave changes not yet stored are lost.
    void load();
    // Called once after several NonSave changes, it stores them all in one write.
    void save();
    // Whether a player row with a server id exists; loads the row when one exists.
    bool firstInitializeIsSucceed();
    // First launch: a new uuid, the row inserted, then the registration request.
    void createSaveData();

    // Registration with the game server. The reply arrives on the main thread on a later
    // frame and ends in NOTICE_CREATE_PLAYER_SUCCESS (the id saved) or
    // NOTICE_CREATE_PLAYER_FAIL (get_create_player_response() holds the message). Without a
    // uuid nothing is sent and the failure is reported the same way.
    void createPlayer();

    // Saving changes.
    void addWomenPower(int64_t d);
    // Writes the row even when d is 0.
    void addVirtualMoney(int64_t d);
    // Pass the price as a positive number. Nothing is returned to tell whether the money was
    // enough, so a caller that needs to know compares get_virtual_money() first.
    void subtractVirtualMoney(int64_t d);
    void addBringUpCount(int n);
    void addEvolutionCount(int n);
    // Marks a bring-up as running and counts it, with a single save. Only set_bring_up_now() or a
    // load changes the flag afterwards.
    void bringUpStart();
    // Keeps evolution_count and bring_up_count, which run on across battles, and clears
    // women_power_at_hajime_evolution together with its done flag.
    void resetByDecisiveBattle();
    // Like the other update methods for times, takes the new time itself, not an amount to add.
    void updateRecoverLifeTime(int64_t t);
    // Moves the clock used by canGushMeat() and the three relative gush methods. Call it before
    // them, or they work from the older time.
    void updateCurrentTime(int64_t t);
    void updateDisplayAdsDialogTime(int64_t t);
    void updateShareAndGetRiceTime(int64_t t);
    void updateWatchVideoadsAndGetJourneyTime(int64_t t);
    void updateNextVisitMenTime(int64_t t);
    // Sets the target directly; the three relative methods further down compute a time and end
    // here.
    void updateNextGushTime(int64_t t);
    // The code is stored unchecked, as in changeCurrentStage(), so the caller must pass one that
    // exists.
    void updateGirl(const std::string& code);
    void changeCurrentStage(const std::string& code);
    // n is the new limit, not an increase: 8 after the initial 6 gives 8, not 14. A smaller n
    // would lower the limit.
    void unlockMeatMaxNumber(int n);
    void changeSoundState();
    // Independent of denyReview(): setting one flag does not clear the other.
    void reviewed();
    void denyReview();
    // Each tutorial has its own flag, set to 1 and saved. A repeated call changes nothing but
    // still writes the row.
    void doneUnlockTutorial();
    void doneGrillTutorial();
    void doneJourneyTutorial();
    void doneTvTutorial();
    // The flag stays 1 until resetByDecisiveBattle() clears it, so it can be set anew after each
    // battle.
    void completeHajimeEvolution();
    // Raises the counter that isMaxGushMeatCounterTmp() compares with the meat limit. The limit is
    // not enforced here, so check it before calling.
    void countUpGushMeat();
    // Sets the counter back to 0, after which isMaxGushMeatCounterTmp() is false for any limit
    // above 0.
    void resetGushMeatCounterTmp();
    void resetNextGushTime();
    void addOneMinutesToNextGushTime();
    // Sets the target s seconds after the play clock; 0 or a negative s lets canGushMeat() succeed
    // at once.
    void addAnySecToNextGushTime(int64_t s);

    // Changes in memory only; the caller saves once afterwards.
    void addWomenPowerNonSave(int64_t d);
    // Changes vitality alone. women_power is a separate total and does not follow the three point
    // values, so the caller adds to it as well where needed.
    void addVitalityPointNonSave(int64_t d);
    void addIntelligencePointNonSave(int64_t d);
    void addBeautyPointNonSave(int64_t d);
    // Adds to its own total; women_power itself is not changed.
    void addWomenPowerAtHajimeEvolutionNonSave(int64_t d);
    void addVirtualMoneyNonSave(int64_t d);
    // Adds n directly, without a zero or sign check. The leaderboard learns of the new count only
    // through postCountPreyMeat().
    void addPreyCountNonSave(int n);

    // Queries.
    bool isPointZero(const double& value) const;
    // True from the exact moment on: a target of 1060 is met at play time 1060.
    bool canGushMeat() const;
    bool isMaxGushMeatCounterTmp() const;
    // Hex text of 1000000000 minus the id. Before registration the id is -1, which gives 3b9aca01.
    std::string getInquiryId() const;
    // Picks button_sound1.png for any nonzero sound_on and button_sound2.png for 0.
    std::string getSoundStateFileName() const;
    // Sends prey_count to the platform leaderboard through the host.
    void postCountPreyMeat() const;

private:
    // Common end of a server reply and of the missing uuid case. Both callbacks hold a plain
    // pointer to this object, so it must stay alive until the result has arrived.
    void onCreatePlayerResponse(const Qel::Response& response);

    std::string _uuid;
    // -1 means not registered; firstInitializeIsSucceed() tests for exactly this value.
    int64_t _id{-1};
    std::string _name;
    int64_t _women_power{0};
    int64_t _vitality{0};
    int64_t _intelligence{0};
    int64_t _beauty{0};
    int _rank{0};
    int64_t _virtual_money{0};
    std::string _girl_code{INITIAL_GIRL_CODE};
    std::string _current_stage{INITIAL_STAGE_CODE};
    // Upper bound for _gush_meat_counter_tmp, replaced by unlockMeatMaxNumber().
    int _meat_max_number{INITIAL_MEAT_MAX_NUM};
    int64_t _prey_count{0};
    int64_t _bring_up_count{0};
    int64_t _women_power_at_hajime_evolution{0};
    int64_t _evolution_count{0};
    // Set to 1 by bringUpStart(); resetByDecisiveBattle() leaves it alone.
    int _bring_up_now{0};
    int _revenge_now{0};
    // The one saved flag that starts at 1, so sound is on for a new player.
    int _sound_on{1};
    int _reviewed{0};
    int _deny_review{0};
    int _tutorial_unlock_done{0};
    int _tutorial_grill_done{0};
    int _tutorial_journey_done{0};
    int _already_hajime_evolution{0};
    int _tutorial_tv_done{0};
    int64_t _recover_life_time{0};
    // Counts in seconds, as the 60 added for one minute shows. It moves only when a caller updates
    // it.
    int64_t _game_play_time{0};
    int64_t _display_ads_dialog_time{0};
    int64_t _share_and_getrice_time{0};
    int64_t _watch_videoads_and_getjourney_time{0};
    // Starts level with the clock, so a new player can gush meat straight away.
    int64_t _next_gush_time{0};
    // Saved with the row in spite of its tmp ending, so the count survives a restart.
    int64_t _gush_meat_counter_tmp{0};
    int64_t _next_visit_men_time{0};
    // From here on the fields are run-time state, and these initial values apply to each new
    // object.
    int _challenge_level{1};
    bool _pause_aplication{false};
    int64_t _pause_aplication_time{0};
    bool _correcting_time{false};
    bool _is_pause_gush{false};
    int64_t _pause_gush_time{0};
    bool _has_updated_men_information{false};
    bool _is_replacing_to_journey{false};
    // The response beside this flag keeps the latest registration result, and is overwritten by
    // the next one.
    bool _has_send_event_id_main_game_start{false};    Qel::Response _create_player_response;
};
