#pragma once
// The home screen that the frame benchmarks measure: the shipped databases with a registered
// player on stage "003" in the middle of a run, `meats` places on the grill, every category
// unlocked; the common sheets loaded; the home screen up with its grill full.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "FixtureDatabase.h"
#include "GameDirector.h"
#include "Harness.h"
#include "ImageUtils.h"
#include "MainGameModel.h"
#include "MainGameScene.h"
#include "engine/Director.h"
#include "time_server.h"

namespace bench_home {

// `tutorialsDone`: the four tutorials already seen, so that none of them covers the screen.
inline void openFullHome(testing_support::Harness& harness, home_tests::TimeServer& server, std::int64_t startTime,
                         int meats, bool tutorialsDone) {
    if (!Qel::DatabaseUtils::initDatabases()) throw std::runtime_error("databases");
    const std::string start = std::to_string(startTime);
    testing_support::FixtureDatabase::exec(
        Qel::DatabaseUtils::getMovedSaveDataPath(),
        "UPDATE meats SET enable = 1 WHERE code IN ('001', '004', '007', '010', '013', '016');"
        "INSERT INTO player_state (uuid, id, bring_up_now, current_stage, game_play_time, next_gush_time,"
        " display_ads_dialog_time, meat_max_number, reviewed, next_visit_men_time" +
            std::string(tutorialsDone ? ", tutorial_grill_done, tutorial_journey_done, tutorial_tv_done,"
                                        " tutorial_unlock_done"
                                      : "") +
            ") VALUES ('u', 1, 1, '003', " + start + ", " + start + ", " + start + ", " + std::to_string(meats) +
            ", 1, " + std::to_string(startTime + 86400) + (tutorialsDone ? ", 1, 1, 1, 1" : "") + ");");
    EntityManager::getInstance().init();
    if (!server.setGameClock(harness, startTime)) throw std::runtime_error("clock");
    for (const char* sheet : {"bg_01.plist", "meat_01.plist", "parts_01.plist", "parts_02.plist", "boys_01.plist",
                              "talk.plist", "success.plist"}) {
        Qel::ImageUtils::loadSpriteFrames(sheet);
    }
    MainGameModel* model = GameDirector::getInstance().get_main_game_model();
    model->init();
    model->gushMeatToMax();
    engine::Director::getInstance()->runWithScene(MainGameScene::createScene());
}

}  // namespace bench_home
