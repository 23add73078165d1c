/*
 * Runs the start-up of the game's data in two phases around the server-time request. initGameData
 * loads the entities, sets up paths, prices and login reports, and ends with the timer's
 * initialisation; initFinished then starts the clock and the home model, updates the grill and
 * sends one of two events. previous_play_time carries the loaded play time from the first phase to
 * the second.
 */
#include "DataManipulationModel.h"

#include "DeployedMeatsList.h"
#include "EntityManager.h"
#include "GameDirector.h"
#include "GrowthBeatManager.h"
#include "MainGameModel.h"
#include "PurchaseUtils.h"
#include "SocialUtils.h"
#include "SoundUtils.h"
#include "TimeManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"

namespace {

// The shared player that EntityManager loads, a different object from the model's player_state
// member.
PlayerState* gamePlayer() { return EntityManager::getInstance().get_player_state(); }

}  // namespace

void DataManipulationModel::firstInitGameData() {
    player_state.createSaveData();
    Qel::SocialUtils::initSnsIncentiveUserDefault();
}

void DataManipulationModel::firstInitGameDataAtRetry() {
    player_state.init();
    player_state.createPlayer();
}

void DataManipulationModel::initGameData() {
    // Has to come first: the login report and the play time below read the player loaded here.
    EntityManager::getInstance().init();
    Qel::SoundUtils::getInstance().preloadCommonEffects();
    addSearchPath();
    fetchGameItemPrice();
    intGwowthBeat();
    if (Qel::SocialUtils::canGivingIncentivePermit()) Qel::SocialUtils::givingIncentivePermit();
    // Read before the clock is started, so reflectCorrectionTime works from the play time as it
    // was loaded.
    previous_play_time = gamePlayer()->get_game_play_time();
    EntityManager::getInstance().get_time_manager()->initTimer();
}

void DataManipulationModel::initFinished() {
    EntityManager::getInstance().get_time_manager()->start();
    GameDirector::getInstance().get_main_game_model()->init();
    gamePlayer()->resetGushMeatCounterTmp();
    // Comes before the event, so the grill is up to date when the next scene is chosen.
    reflectCorrectionTime();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchCustomEvent(isScenarioPart() ? NOTICE_INIT_FINISHED_AND_SCENARIO_START
                                                 : NOTICE_INIT_FINISHED_AND_GAME_START);
}

void DataManipulationModel::addSearchPath() { engine::FileUtils::getInstance()->setSearchPaths({"res"}); }

void DataManipulationModel::fetchGameItemPrice() {
    // The list holds pointers to the product names, which avoids copying the strings.
    for (const std::string* key : {&Qel::PurchaseUtils::PRODUCT_1500PT, &Qel::PurchaseUtils::PRODUCT_5000PT,
                                   &Qel::PurchaseUtils::PRODUCT_10000PT, &Qel::PurchaseUtils::PRODUCT_20000PT}) {
        Qel::PurchaseUtils::setItemPriceToUserDefault(*key);
    }
}

void DataManipulationModel::intGwowthBeat() {
    GrowthBeatManager::sendUserId(static_cast<int>(gamePlayer()->get_id()));
    GrowthBeatManager::sendLoginCnt(5);
    GrowthBeatManager::sendLoginCnt(20);
}

void DataManipulationModel::reflectCorrectionTime() {
    DeployedMeatsList list;
    list.init();
    list.reflectTimeCourse(previous_play_time);
}

// Zero selects the story scene and any other value the home screen, so 0 sends the scenario event
// and 3 the game event.
bool DataManipulationModel::isScenarioPart() const { return gamePlayer()->get_bring_up_now() == 0; }
