#pragma once
// For suites that link the game: fixture databases where the game opens them (the given rows
// after the schema), and the game's player and girl read again from them.
#include <string>

#include "DatabaseUtils.h"
#include "EntityManager.h"
#include "FixtureDatabase.h"
#include "Girl.h"
#include "PlayerState.h"

namespace testing_support {

inline void placeGameData(const std::string& contentRows, const std::string& saveRows) {
    FixtureDatabase::create(Qel::DatabaseUtils::getMovedStaticDataPath(), "static", contentRows);
    FixtureDatabase::create(Qel::DatabaseUtils::getMovedSaveDataPath(), "save", saveRows);
    PlayerState* player = EntityManager::getInstance().get_player_state();
    *player = PlayerState();
    player->init();
    Girl* girl = EntityManager::getInstance().get_girl();
    *girl = Girl();
    girl->load(player->get_girl_code());
}

}  // namespace testing_support
