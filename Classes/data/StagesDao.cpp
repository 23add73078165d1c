/*
 * Reads the fixed stage columns from the content database into Stages objects, either for one
 * stage looked up by its code or for a whole vector in one call. Both paths start from BASE_QUERY,
 * whose column order setAllValue depends on.
 */
#include "StagesDao.h"

#include "ContentRowPairing.h"

const std::string StagesDao::BASE_QUERY =
    "SELECT code,next_stage_code,mens_code,required_level,success_fee,name,battle_title,success_condition_1,"
    "success_condition_2 FROM stages";

// The indexes follow the SELECT list of BASE_QUERY: 0 is code, 3 is required_level, 8 is
// success_condition_2. A column inserted in the query shifts every index after it.
void StagesDao::setAllValue(Stages& stage, SQLite::Statement& statement) {
    stage.set_code(statement.getColumn(0).getString());
    stage.set_next_stage_code(statement.getColumn(1).getString());
    stage.set_mens_code(statement.getColumn(2).getString());
    stage.set_required_level(statement.getColumn(3).getInt());
    stage.set_success_fee(statement.getColumn(4).getInt());
    stage.set_name(statement.getColumn(5).getString());
    stage.set_battle_title(statement.getColumn(6).getString());
    stage.set_success_condition_1(statement.getColumn(7).getString());
    stage.set_success_condition_2(statement.getColumn(8).getString());
}

void StagesDao::selectByCode(Stages& stage) { selectOne(stage, BASE_QUERY + " WHERE code = ?", stage.get_code()); }

void StagesDao::selectBySaveData(std::vector<Stages>& stages) {
    guarded([&](SQLite::Database& db) {
        ContentRowPairing::pairByKey(
            db, BASE_QUERY, "code", stages, [](const Stages& e) { return e.get_code(); },
            [this](Stages& e, SQLite::Statement& s) { setAllValue(e, s); }, "StagesDao::selectBySaveData");
    });
}
