#pragma once
// For suites that link the game: fixture databases where the game opens them (the given rows
// after the schema), the game's player and girl read again from them, and values read back
// from the save database.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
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

// The first column of the first row the query finds in the save database; -1 for none.
inline int64_t savedInt(const std::string& sql) {
    SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
    SQLite::Statement statement(db, sql);
    return statement.executeStep() ? statement.getColumn(0).getInt64() : -1;
}
// The same as text; "<none>" for none.
inline std::string savedText(const std::string& sql) {
    SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
    SQLite::Statement statement(db, sql);
    return statement.executeStep() ? statement.getColumn(0).getString() : std::string("<none>");
}

}  // namespace testing_support
