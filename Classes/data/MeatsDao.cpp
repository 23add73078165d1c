/*
 * Fills Meat objects with their content columns, by code, for a whole vector, or by category and
 * rank. The object passed in both carries the key and receives the row, so its key fields must be
 * set before the call.
 */
#include "MeatsDao.h"

#include "ContentRowPairing.h"

const std::string MeatsDao::BASE_QUERY =
    "SELECT code,name,description,category,rank,vitality,intelligence,beauty,price,power FROM meats";

// Indexes follow BASE_QUERY. No setter for enable or the counts is called here, which lets a meat
// already read by MeatsSaveDao be completed afterwards.
void MeatsDao::setAllValue(Meat& meat, SQLite::Statement& statement) {
    meat.set_code(statement.getColumn(0).getString());
    meat.set_name(statement.getColumn(1).getString());
    meat.set_description(statement.getColumn(2).getString());
    meat.set_category(statement.getColumn(3).getString());
    meat.set_rank(statement.getColumn(4).getInt());
    meat.set_vitality(statement.getColumn(5).getInt64());
    meat.set_intelligence(statement.getColumn(6).getInt64());
    meat.set_beauty(statement.getColumn(7).getInt64());
    meat.set_price(statement.getColumn(8).getInt());
    meat.set_power(statement.getColumn(9).getInt());
}

void MeatsDao::selectBySaveData(Meat& meat) { selectOne(meat, BASE_QUERY + " WHERE code = ?", meat.get_code()); }

void MeatsDao::selectBySaveData(std::vector<Meat>& meats) {
    guarded([&](SQLite::Database& db) {
        ContentRowPairing::pairByKey(
            db, BASE_QUERY, "code", meats, [](const Meat& e) { return e.get_code(); },
            [this](Meat& e, SQLite::Statement& s) { setAllValue(e, s); }, "MeatsDao::selectBySaveData");
    });
}

// Searches with the category and rank already in the object; a found row also sets its code.
void MeatsDao::selectByCategoryAndRank(Meat& meat) {
    selectOne(meat, BASE_QUERY + " WHERE category = ? AND rank = ?", meat.get_category(), meat.get_rank());
}
