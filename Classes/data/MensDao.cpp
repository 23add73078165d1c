/*
 * Completes Men objects with name, description and job, looked up by the code each one already
 * holds.
 */
#include "MensDao.h"

#include "ContentRowPairing.h"

const std::string MensDao::BASE_QUERY = "SELECT code,name,description,job FROM mens";

// Description comes before job, as in BASE_QUERY; swapping only one side would exchange the two
// texts. The battle counts are not touched.
void MensDao::setAllValue(Men& man, SQLite::Statement& statement) {
    man.set_code(statement.getColumn(0).getString());
    man.set_name(statement.getColumn(1).getString());
    man.set_description(statement.getColumn(2).getString());
    man.set_job(statement.getColumn(3).getString());
}

void MensDao::selectBySaveData(Men& man) { selectOne(man, BASE_QUERY + " WHERE code = ?", man.get_code()); }

void MensDao::selectBySaveData(std::vector<Men>& mens) {
    guarded([&](SQLite::Database& db) {
        ContentRowPairing::pairByKey(
            db, BASE_QUERY, "code", mens, [](const Men& e) { return e.get_code(); },
            [this](Men& e, SQLite::Statement& s) { setAllValue(e, s); }, "MensDao::selectBySaveData");
    });
}
