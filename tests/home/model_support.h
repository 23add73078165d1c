#pragma once
// Shared set-up of the home model tests: the harness, small content and save databases where
// the game opens them, the game's player and girl re-read, the game clock set from a loopback
// time server, a fixed seed for every random draw, and stand-ins for the home scene's and the
// girl sprite's side of the events.
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "AlgorithmUtils.h"
#include "DatabaseUtils.h"
#include "DeployedMeat.h"
#include "EntityManager.h"
#include "FixtureDatabase.h"
#include "GameData.h"
#include "GameDirector.h"
#include "Girl.h"
#include "Harness.h"
#include "MainGameModel.h"
#include "PlayerState.h"
#include "TimeManager.h"
#include "time_server.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace home_tests {

// Records the custom events of the given names in the order they arrive; an optional reaction
// runs inside the dispatch, as a listener of the scene would.
class EventLog {
public:
    using Reaction = std::function<void(const std::string&)>;

    explicit EventLog(std::initializer_list<std::string> names, Reaction reaction = {})
        : EventLog(std::vector<std::string>(names), std::move(reaction)) {}
    explicit EventLog(const std::vector<std::string>& names, Reaction reaction = {}) : _reaction(std::move(reaction)) {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        for (const std::string& name : names) {
            _names.push_back(name);
            events->addCustomEventListener(name, [this, name](engine::EventCustom*) {
                _events.push_back(name);
                if (_reaction) _reaction(name);
            });
        }
    }
    ~EventLog() {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        for (const std::string& name : _names) events->removeCustomEventListeners(name);
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    const std::vector<std::string>& events() const { return _events; }
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& event : _events) n += event == name ? 1 : 0;
        return n;
    }
    void clear() { _events.clear(); }

private:
    std::vector<std::string> _names;
    std::vector<std::string> _events;
    Reaction _reaction;
};

inline const std::vector<std::string>& allModelEvents() {
    static const std::vector<std::string> names = {
        MainGameModel::NOTICE_LIFE_CNT_UPDATE, MainGameModel::NOTICE_GUSH_IS_RUN,
        MainGameModel::NOTICE_TAKING_IN_MEAT, MainGameModel::NOTICE_EVOLVE, MainGameModel::NOTICE_ADD_RICE,
        MainGameModel::NOTICE_ADD_AMAZING_RICE, MainGameModel::NOTICE_ADD_INCENTIVE_DIALOG_NORMAL,
        MainGameModel::NOTICE_ADD_INCENTIVE_DIALOG_AMAZING, MainGameModel::NOTICE_FEVER_START,
        MainGameModel::NOTICE_AMAZING_FEVER_START, MainGameModel::NOTICE_FEVER_END,
        MainGameModel::NOTICE_RUN_DECISIVE_BATTLE, MainGameModel::NOTICE_REPLACE_GRILL,
        MainGameModel::NOTICE_MOVE_GIRL_MID, MainGameModel::NOTICE_MOVE_GIRL_LEFT,
        MainGameModel::NOTICE_MOVE_GIRL_RIGHT, MainGameModel::NOTICE_VISIT_MEN, MainGameModel::NOTICE_ENABLE_TV,
        MainGameModel::NOTICE_THANKS_TV, MainGameModel::NOTICE_SHOW_VIDEO_ADS_DIALOG,
        MainGameModel::NOTICE_REFLECT_TIME_COURSE_TO_MEAT, MainGameModel::NOTICE_REVIEW_REQUEST};
    return names;
}

// Content: six meats of five categories (001 gives 10 vitality and 5 women power), five
// girls whose thresholds keep them out of reach until a case lowers them (005 is special),
// three stages that need 120 women power, three journeys, one man, the journey text.
inline const char* CONTENT_ROWS = R"SQL(
INSERT INTO meats (code, name, description, category, rank, vitality, intelligence, beauty, price, power) VALUES
  ('001', 'a', '', 'torvanel', 1, 10, 0, 0, 0, 5),
  ('002', 'b', '', 'torvanel', 2, 3, 0, 0, 500, 2),
  ('004', 'c', '', 'proc', 1, 0, 3, 0, 200, 2),
  ('010', 'd', '', 'odd', 1, 2, 2, 0, 200, 3),
  ('013', 'e', '', 'fantasy', 1, 0, 2, 2, 200, 3),
  ('016', 'f', '', 'steak', 1, 2, 0, 2, 300, 3);
INSERT INTO girls (code, name, description, rank, vitality, intelligence, beauty, evolution_destination) VALUES
  ('001', 'g1', '', 1, 0, 0, 0, ''),
  ('002', 'g2', '', 1, 999, 999, 999, '005'),
  ('003', 'g3', '', 1, 999, 999, 999, ''),
  ('004', 'g4', '', 1, 999, 999, 999, ''),
  ('005', 'g5', '', 2, 999, 999, 999, '');
INSERT INTO stages (code, next_stage_code, mens_code, required_level, success_fee) VALUES
  ('001', '002', '001', 120, 100), ('002', '003', '001', 120, 100), ('003', '004', '001', 120, 100);
INSERT INTO challenges (level, name) VALUES (1, 'j1'), (2, 'j2'), (3, 'j3');
INSERT INTO mens (code, name, description, job) VALUES ('001', 'm1', '', 'job');
INSERT INTO texts (code, collective, sequence, sentence) VALUES ('journey_description', '', 1, 'desc');
)SQL";

// Progress: only meat 001 and journey 1 unlocked; the player on stage 003 as girl 001 at
// server second 100000, the next meat a long way off, the last video reward just given.
// A trigger counts every write of a player row and of a meat row.
inline const char* SAVE_ROWS = R"SQL(
INSERT INTO meats (code, enable) VALUES ('001', 1), ('002', 0), ('004', 0), ('010', 0), ('013', 0), ('016', 0);
INSERT INTO girls (code) VALUES ('001'), ('002'), ('003'), ('004'), ('005');
INSERT INTO stages (code) VALUES ('001'), ('002'), ('003');
INSERT INTO challenges (level, enable) VALUES (1, 1), (2, 0), (3, 0);
INSERT INTO mens (code) VALUES ('001');
INSERT INTO player_state (uuid, id, bring_up_now, current_stage, girl_code, game_play_time, next_gush_time,
                          display_ads_dialog_time, meat_max_number)
  VALUES ('u', 1, 1, '003', '001', 100000, 900000, 100000, 6);
CREATE TABLE saves (tbl TEXT NOT NULL);
CREATE TRIGGER player_saved AFTER UPDATE ON player_state BEGIN INSERT INTO saves VALUES ('player_state'); END;
CREATE TRIGGER meat_saved AFTER UPDATE ON meats BEGIN INSERT INTO saves VALUES ('meats'); END;
)SQL";

inline constexpr int64_t START_TIME = 100000;
inline constexpr uint32_t SEED = 20240611u;

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Qel::AlgorithmUtils::setSeedSource([] { return SEED; });
    }
    void TearDown() override { Qel::AlgorithmUtils::setSeedSource(nullptr); }

    // Builds the databases (with the case's SQL run after the base rows), re-reads the
    // game's player and girl, sets the clock to the player's game time and runs the model's
    // init (the model is then stopped).
    void prepare(const std::string& saveSql = "", const std::string& contentSql = "") {
        testing_support::placeGameData(std::string(CONTENT_ROWS) + contentSql, std::string(SAVE_ROWS) + saveSql);
        setClock(player()->get_game_play_time());
        model()->init();
        clearSaves();
    }

    // The game clock at `serverTime` (not running), its lives from the player's recovery time.
    void setClock(int64_t serverTime) { ASSERT_TRUE(time_server.setGameClock(harness, serverTime)); }

    // The home scene's start of play.
    void start() {
        model()->startGameLogic();
        model()->resume();
    }

    // Frames of dt seconds for `seconds` of play; the player's game time follows the frames
    // (whole seconds), as the running clock would set it.
    void play(double seconds, float dt) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            played += dt;
            player()->set_game_play_time(START_TIME + static_cast<int64_t>(std::floor(played)));
            harness.frame(dt);
        }
    }
    int64_t now() const { return player()->get_game_play_time(); }

    static MainGameModel* model() { return GameDirector::getInstance().get_main_game_model(); }
    static PlayerState* player() { return EntityManager::getInstance().get_player_state(); }
    // A custom event, as the game's other side would send it.
    static void send(const std::string& eventName) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
    }

    // Saved values.
    static int64_t savedInt(const std::string& sql) {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        SQLite::Statement statement(db, sql);
        return statement.executeStep() ? statement.getColumn(0).getInt64() : -1;
    }
    static std::string savedText(const std::string& sql) {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        SQLite::Statement statement(db, sql);
        return statement.executeStep() ? statement.getColumn(0).getString() : std::string("<none>");
    }
    static int64_t savedPlayer(const std::string& column) { return savedInt("SELECT " + column + " FROM player_state"); }
    static int64_t grillRows() { return savedInt("SELECT count(*) FROM deployed_meats"); }
    static int64_t saves(const std::string& table) {
        return savedInt("SELECT count(*) FROM saves WHERE tbl = '" + table + "'");
    }
    static void clearSaves() {
        testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(), "DELETE FROM saves;");
    }
    static void runSave(const std::string& sql) {
        testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(), sql);
    }
    static void runContent(const std::string& sql) {
        testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedStaticDataPath(), sql);
    }

    testing_support::Harness harness;
    TimeServer time_server;
    double played = 0;
};

// The home scene's side of an appearance: the meat asked for, then the next time set. With
// `takeAway` the meat leaves the grill at once, so the grill never fills.
class GrillStandIn {
public:
    explicit GrillStandIn(MainGameModel* model, PlayerState* player, bool takeAway = false)
        : _log({MainGameModel::NOTICE_GUSH_IS_RUN}, [this, model, player, takeAway](const std::string&) {
              DeployedMeat meat = model->getAddedMeat();
              times.push_back(player->get_game_play_time());
              meats.push_back(meat);
              model->setNextGushTime();
              if (takeAway) model->removeTargetData(meat);
          }) {}

    // Seconds between consecutive appearances.
    std::vector<int64_t> gaps() const {
        std::vector<int64_t> result;
        for (size_t i = 1; i < times.size(); ++i) result.push_back(times[i] - times[i - 1]);
        return result;
    }

    std::vector<int64_t> times;
    std::vector<DeployedMeat> meats;

private:
    EventLog _log;
};

}  // namespace home_tests
