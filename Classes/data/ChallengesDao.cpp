/*
 * Fills the content half of challenges that already carry a level, one by a direct lookup or a
 * whole vector through a single query. Progress fields are not touched here, so values read
 * earlier from the save table survive.
 */
#include "ChallengesDao.h"

#include "ContentRowPairing.h"

// setAllValue reads these columns by position, so both must change together. The level must stay
// first because pairByKey takes its key from column 0.
const std::string ChallengesDao::BASE_QUERY =
    "SELECT level,name,message_try,message_success,message_fail,price,success_fee_money,success_fee_power FROM "
    "challenges";

void ChallengesDao::setAllValue(Challenge& challenge, SQLite::Statement& statement) {
    challenge.set_level(statement.getColumn(0).getInt());
    challenge.set_name(statement.getColumn(1).getString());
    challenge.set_message_try(statement.getColumn(2).getString());
    challenge.set_message_success(statement.getColumn(3).getString());
    challenge.set_message_fail(statement.getColumn(4).getString());
    challenge.set_price(statement.getColumn(5).getInt());
    challenge.set_success_fee_money(statement.getColumn(6).getInt());
    challenge.set_success_fee_power(statement.getColumn(7).getInt());
}

void ChallengesDao::selectBySaveData(Challenge& challenge) {
    selectOne(challenge, BASE_QUERY + " WHERE level = ?", challenge.get_level());
}

void ChallengesDao::selectBySaveData(std::vector<Challenge>& challenges) {
    guarded([&](SQLite::Database& db) {
        // An empty vector produces "IN ()", which SQLite accepts and which matches no row.
        ContentRowPairing::pairByKey(
            db, BASE_QUERY, "level", challenges, [](const Challenge& e) { return e.get_level(); },
            [this](Challenge& e, SQLite::Statement& s) { setAllValue(e, s); }, "ChallengesDao::selectBySaveData");
    });
}
